/*
 * Checks the drawn game screen, the two number fields, the extent of the catch box and the way the
 * box moves. Expected characters come from a literal picture and expected colours from a grid
 * painted by region, both compared with a virtual console. The movement tests shift the box one
 * step at a time and compare the screen with the Board after a step. One test records screen
 * changes as they happen to fix the order of repainting, and another lets screen and Board differ
 * to show which of them a move reads.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/Keys.h"
#include "game/GameTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"

namespace triovang {
namespace {

using test::BoardCell;
using test::colours;

// One string per screen row, 25 in all. Trailing blanks are left out and empty rows are empty
// strings, the form in which screenText is compared with it.
const std::vector<std::string> startScreen = {
    "   TRIOVANG      * * *      * * *      * * *       (c) 2026 Triovang-team",
    "",
    "   * * *      ╔═══════════════════════════════════════════════╗      * * *",
    "   * * *      ║ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ║      * * *",
    "   * * *      ║ ░░ ┌─────────────────────────────────────┐ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ │                                     │ ░░ ║      * * *",
    "   * * *      ║ ░░ └─────────────────────────────────────┘ ░░ ║      * * *",
    "   * * *      ║ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ║      * * *",
    "   * * *      ╚═══════════════════════════════════════════════╝      * * *",
    "",
    "  ╔════════════════════════════════════╦══════════════════════════════════╗",
    "  ║         Sterren :         0        ║         Score :         0        ║",
    "  ╚════════════════════════════════════╩══════════════════════════════════╝",
    "",
    "",
};

// The expected colour of every cell, painted region by region.
class ColourGrid {
  public:
    ColourGrid() {
        for (auto& row : cells_) row.fill(colours(7, 0));
    }
    void paint(int firstRow, int lastRow, int firstColumn, int lastColumn, int fg, int bg) {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                cells_[row - 1][column - 1] = colours(fg, bg);
            }
        }
    }
    // Joins the 80 cells with single spaces, so that the result can be compared directly with
    // rowColours.
    std::string row(int row) const {
        std::string out;
        for (const std::string& cell : cells_[row - 1]) out += (out.empty() ? "" : " ") + cell;
        return out;
    }

  private:
    std::array<std::array<std::string, 80>, 25> cells_;
};

TEST(GameScreenTest, StartScreenShowsEveryPartInItsColoursWithTheBoxLitTopLeft) {
    VirtualConsole console;
    GameState game;
    // Values a new game does not start with, so the checks at the end prove that drawing resets
    // the box to (1,1) and the star count to 0.
    game.boxRow = 5;
    game.boxColumn = 7;
    game.starCount = 33;
    drawGameScreen(console, game);

    std::string expected;
    for (std::size_t i = 0; i < startScreen.size(); ++i) {
        expected += startScreen[i] + (i + 1 < startScreen.size() ? "\n" : "");
    }
    EXPECT_EQ(screenText(console.screen()), expected);

    ColourGrid grid;
    grid.paint(1, 1, 3, 75, 0, 7);
    grid.paint(3, 19, 4, 8, 10, 0);
    grid.paint(3, 19, 70, 74, 10, 0);
    grid.paint(21, 23, 3, 75, 12, 0);
    grid.paint(3, 19, 15, 63, 11, 0);
    // The box at Board (1,1) starts at screen row 5 + 1 = 6 and column 20 + 2 * 1 = 22, and is 3
    // rows high and 7 columns wide.
    grid.paint(6, 8, 22, 28, 0, 7);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(rowColours(console.screen(), row), grid.row(row)) << "row " << row;
    }
    EXPECT_EQ(game.boxRow, 1);
    EXPECT_EQ(game.boxColumn, 1);
    EXPECT_EQ(game.starCount, 0);
    EXPECT_FALSE(console.screen().cursorVisible());
}

TEST(GameScreenTest, KeysTypedAheadAreDiscardedAndDoNotMoveTheBox) {
    VirtualConsole console;
    GameState game;
    console.pushKey(keys::right);
    console.pushKey(keys::down);
    console.typeText("abc");
    drawGameScreen(console, game);
    EXPECT_EQ(console.pendingKeys(), 0);
    // Columns 21 and 29 are the plain neighbours of the lit columns 22 to 28. Had the typed arrow
    // keys been obeyed, the lit run would stand elsewhere.
    EXPECT_EQ(rowColours(console.screen(), 6, 21, 29),
              colours(11, 0) + " " + test::colourRun(0, 7, 7) + " " + colours(11, 0));
}

TEST(GameScreenTest, NumbersStandRightAlignedEndingInColumns31And66) {
    VirtualConsole console;
    GameState game;
    drawGameScreen(console, game);
    game.starCount = 170;
    game.playerScore[1] = 2;
    showStarCount(console, game);
    showScore(console, game);
    // The fields are five columns wide, so 170 gets two leading blanks and ends in column 31.
    EXPECT_EQ(test::cellsText(console.screen(), 22, 27, 31), "  170");
    EXPECT_EQ(test::cellsText(console.screen(), 22, 62, 66), "    2");
    EXPECT_EQ(rowColours(console.screen(), 22, 27, 31), test::colourRun(12, 0, 5));
    EXPECT_EQ(rowColours(console.screen(), 22, 62, 66), test::colourRun(12, 0, 5));
}

TEST(GameScreenTest, BoxCoversThreeRowsAndThreeColumnsFromItsCorner) {
    struct Case {
        int boxRow, boxColumn, row, column;
        bool inside;
    };
    // Corner (9,15) is the furthest the box can stand on a Board of 11 rows and 17 columns: it
    // reaches 9 + 2 = 11 and 15 + 2 = 17. The cells just past an edge of the box must be outside.
    const Case cases[] = {
        {1, 1, 1, 1, true},    {1, 1, 3, 3, true},     {1, 1, 4, 3, false},
        {1, 1, 3, 4, false},   {9, 15, 9, 15, true},   {9, 15, 11, 17, true},
        {9, 15, 8, 15, false}, {9, 15, 11, 14, false}, {5, 7, 6, 8, true},
    };
    for (const Case& c : cases) {
        GameState game;
        game.boxRow = static_cast<std::int16_t>(c.boxRow);
        game.boxColumn = static_cast<std::int16_t>(c.boxColumn);
        EXPECT_EQ(boxContains(game, c.row, c.column), c.inside)
            << c.boxRow << "," << c.boxColumn << " " << c.row << "," << c.column;
    }
}

// The fixture supplies a cleared Board and a fresh screen before a test, so the box starts at
// (1,1).
class CatchBoxMoveTest : public test::GameTest {};

TEST_F(CatchBoxMoveTest, EveryMoveToEveryEdgeKeepsTheStarsAndLightsOnlyTheBox) {
    stand({{1, 1},
           {1, 4},
           {2, 2},
           {3, 3},
           {4, 1},
           {1, 17},
           {2, 16},
           {3, 15},
           {6, 8},
           {9, 15},
           {11, 17},
           {10, 16},
           {11, 1},
           {9, 3},
           {10, 2},
           {5, 9},
           {4, 4}});
    // Moving the box may change colours but no characters, so this one snapshot serves for every
    // step of the path.
    const std::string characters = screenText(console.screen());
    ASSERT_TRUE(test::playfieldAgrees(console.screen(), game));

    struct Leg {
        Direction direction;
        int steps, row, column;  // the box after the leg
    };
    // The first four legs go round the Board through its corners: (1,15), (9,15), (9,1) and back
    // to (1,1). The last two end inside it at (5,8). No leg asks for a step beyond an edge.
    const Leg path[] = {
        {Direction::right, 14, 1, 15}, {Direction::down, 8, 9, 15}, {Direction::left, 14, 9, 1},
        {Direction::up, 8, 1, 1},      {Direction::down, 4, 5, 1},  {Direction::right, 7, 5, 8},
    };
    for (const Leg& leg : path) {
        for (int i = 0; i < leg.steps; ++i) {
            shiftCatchBox(console, game, leg.direction);
            ASSERT_EQ(screenText(console.screen()), characters);
            // Checked after a single step, because a cell left in the wrong colour could be
            // repainted by a later step and go unnoticed. The fatal check stops at the first wrong
            // position.
            ASSERT_TRUE(test::playfieldAgrees(console.screen(), game))
                << "box at " << game.boxRow << "," << game.boxColumn;
        }
        EXPECT_EQ(game.boxRow, leg.row);
        EXPECT_EQ(game.boxColumn, leg.column);
    }
    // Stars left behind turn white on black; stars reached turn black on light grey.
    EXPECT_EQ(
        rowColours(console.screen(), cellScreenRow(1), cellScreenColumn(1), cellScreenColumn(1)),
        colours(15, 0));
    EXPECT_EQ(
        rowColours(console.screen(), cellScreenRow(6), cellScreenColumn(8), cellScreenColumn(8)),
        colours(0, 7));
}

struct StripCase {
    Direction direction;
    std::vector<BoardCell> changed;  // screen cells in the order they change
};

std::vector<BoardCell> rowRun(int row, int first, int last) {
    std::vector<BoardCell> cells;
    for (int column = first; column <= last; ++column) cells.push_back({row, column});
    return cells;
}

// The first list is taken by value, so appending to it leaves the caller's list as it was.
std::vector<BoardCell> joined(std::vector<BoardCell> a, const std::vector<BoardCell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CatchBoxStripTest, AMoveRepaintsTheNewStripLitThenTheOldStripPlainInReadingOrder) {
    // From the box at Board row 2, column 2: screen rows 7..9, columns 24..30.
    const std::vector<StripCase> cases = {
        {Direction::up, joined(rowRun(6, 24, 30), rowRun(9, 24, 30))},
        {Direction::down, joined(rowRun(10, 24, 30), rowRun(7, 24, 30))},
        {Direction::left,
         {{7, 22},
          {7, 23},
          {8, 22},
          {8, 23},
          {9, 22},
          {9, 23},
          {7, 29},
          {7, 30},
          {8, 29},
          {8, 30},
          {9, 29},
          {9, 30}}},
        {Direction::right,
         {{7, 31},
          {7, 32},
          {8, 31},
          {8, 32},
          {9, 31},
          {9, 32},
          {7, 24},
          {7, 25},
          {8, 24},
          {8, 25},
          {9, 24},
          {9, 25}}},
    };
    for (const StripCase& c : cases) {
        // A new console and game for each direction, so that every case starts from the same box
        // position.
        test::WatchingConsole console;
        GameState game;
        clearBoard(game.board);
        drawGameScreen(console, game);
        // Drawing puts the box at (1,1), so one step down and one to the right bring it to (2,2).
        shiftCatchBox(console, game, Direction::down);
        shiftCatchBox(console, game, Direction::right);
        // Stars in both strips must keep their characters.
        for (BoardCell cell : {BoardCell{1, 2}, BoardCell{4, 3}, BoardCell{2, 1}, BoardCell{3, 4},
                               BoardCell{2, 5}, BoardCell{3, 2}}) {
            test::standStar(console, game, cell);
        }
        // Taken after the stars are stood and before the hook is set, so that the setup does not
        // count as a change.
        ScreenModel last = console.screen();
        std::vector<BoardCell> changed;
        console.watch = [&](const ScreenModel& s) {
            for (int row = 1; row <= 25; ++row) {
                for (int column = 1; column <= 80; ++column) {
                    // Comparing with the previous snapshot lists a cell when its character or
                    // attribute changes; rewriting a cell with the same content adds nothing.
                    if (!(s.cell(row, column) == last.cell(row, column)))
                        changed.push_back({row, column});
                }
            }
            // Moving the snapshot on makes the next call report just the newest change, which
            // keeps the list in order of time.
            last = s;
        };
        shiftCatchBox(console, game, c.direction);
        // Ends the recording before the checks, so that the list holds the changes of this one
        // move.
        console.watch = nullptr;
        EXPECT_EQ(changed, c.changed) << static_cast<int>(c.direction);
        EXPECT_TRUE(test::playfieldAgrees(console.screen(), game)) << static_cast<int>(c.direction);
    }
}

// Makes Board and screen disagree on purpose in the strip the box is about to reach. The step
// right takes the box to columns 2 to 4, so both cells in column 4 are repainted. The star that is
// on the Board alone must not appear, and the one on the screen alone must survive. Whoever
// changes the Board must therefore also update the screen, since a move will not do it.
TEST_F(CatchBoxMoveTest, RepaintedCellsKeepWhatTheScreenShowsNotWhatTheBoardHolds) {
    game.board[2][4] = 1;  // on the Board only
    console.setColour(15, 0);
    console.locate(cellScreenRow(3), cellScreenColumn(4), false);
    console.printText("*");  // on the screen only
    shiftCatchBox(console, game, Direction::right);
    EXPECT_EQ(console.screen().cell(cellScreenRow(2), cellScreenColumn(4)).ch, ' ');
    EXPECT_EQ(console.screen().cell(cellScreenRow(3), cellScreenColumn(4)).ch, '*');
    // The star was printed white on black, so black on light grey proves that the cell was really
    // repainted and not merely left alone.
    EXPECT_EQ(
        rowColours(console.screen(), cellScreenRow(3), cellScreenColumn(4), cellScreenColumn(4)),
        colours(0, 7));
}

}  // namespace
}  // namespace triovang
