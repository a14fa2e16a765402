/*
 * Draws the fixed parts of the game screen and later overwrites just the two numbers in its status
 * frame. The layout follows from the playfield frame's position and the Board's size, and static
 * assertions stop the build when the hand-drawn texts no longer fit it. drawGameScreen comes
 * first, as it prints the frame that showStarCount and showScore write into and resets the box
 * position and star count.
 */
#include "game/GameScreen.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/Cp437.h"
#include "console/ScreenModel.h"
#include "game/Board.h"
#include "game/CatchBox.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr int titleRow = 1;
constexpr int titleColumn = 3;
// These 48 characters fill columns 3 to 50, which is what makes the credit start in column 51. The
// assertion below checks the credit's length but not this one.
constexpr const char* titleName = " TRIOVANG      * * *      * * *      * * *      ";
constexpr std::string_view titleCredit = " (c) 2026 Triovang-team  ";
static_assert(titleCredit.size() == 25, "the credit fills columns 51..75");

// Beside the playfield frame, as high as it.
constexpr int sideForeground = 10;
constexpr int sideFirstRow = playfieldTopRow;
constexpr int sideLastRow = playfieldBottomRow;
constexpr int sideLeftColumn = 4;
constexpr int sideRightColumn = 70;
constexpr std::string_view sideStars = "* * *";
// The left stars fill columns 4 to 8, so the sum is 9, the first column after them; requiring it
// to be below 15 keeps at least one blank column before the frame.
static_assert(sideLeftColumn + static_cast<int>(sideStars.size()) < playfieldLeftColumn &&
                  playfieldRightColumn < sideRightColumn,
              "the side columns stand outside the playfield frame");

constexpr int statusForeground = 12;
constexpr int statusBackground = 0;
// One blank row below the playfield frame.
constexpr int statusFirstRow = playfieldBottomRow + 2;
constexpr int statusColumn = 3;
constexpr std::array<const char*, 3> statusLines = {
    "╔════════════════════════════════════╦══════════════════════════════════╗",
    "║         Sterren :         0        ║         Score :         0        ║",
    "╚════════════════════════════════════╩══════════════════════════════════╝",
};
// The playfield frame ends on row boardRows + 8, so the status frame takes rows boardRows + 10 to
// boardRows + 12, and the screen needs at least that many rows.
static_assert(statusFirstRow + static_cast<int>(statusLines.size()) - 1 <= screenRows,
              "the status frame must fit on the screen below the playfield: the Board has "
              "too many rows");
constexpr int numberRow = statusFirstRow + 1;
// The picture's five places run from column 27 to 31 and end on the 0 printed after "Sterren :".
// Likewise the score's run from 62 to 66, ending on the 0 after "Score :". Moving the text in
// statusLines means moving these columns too.
constexpr int starCountColumn = 27;
constexpr int scoreColumn = 62;
constexpr const char* numberPicture = "#####";

constexpr int frameForeground = 11;
constexpr std::string_view frameTop = "╔═══════════════════════════════════════════════╗";
constexpr std::string_view frameShade = "║ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ║";
constexpr std::string_view frameInnerTop = "║ ░░ ┌─────────────────────────────────────┐ ░░ ║";
constexpr std::string_view frameInnerRow = "║ ░░ │                                     │ ░░ ║";
constexpr std::string_view frameInnerBottom = "║ ░░ └─────────────────────────────────────┘ ░░ ║";
constexpr std::string_view frameBottom = "╚═══════════════════════════════════════════════╝";

// Characters, not bytes: the frame is written in UTF-8.
constexpr int textWidth(std::string_view text) {
    int width = 0;
    // A UTF-8 continuation byte has the top bits 10 and is skipped, so each character counts once,
    // by its first byte. The three bytes E2 95 91 of "║" add 1 + 0 + 0.
    for (char byte : text) width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return width;
}
// For 17 columns the width is 2 * 17 + 15 = 49. A different column count needs all six lines
// redrawn.
static_assert(textWidth(frameTop) == playfieldWidth && textWidth(frameShade) == playfieldWidth &&
                  textWidth(frameInnerTop) == playfieldWidth &&
                  textWidth(frameInnerRow) == playfieldWidth &&
                  textWidth(frameInnerBottom) == playfieldWidth &&
                  textWidth(frameBottom) == playfieldWidth,
              "the playfield frame's lines are drawn for a Board of 17 columns");

// The outer frame, a shaded row, the inner box with one row for each Board row, a shaded
// row, the outer frame.
constexpr int frameRows = playfieldBottomRow - playfieldTopRow + 1;
// Three lines above the Board rows and three below give boardRows + 6, exactly frameRows. As this
// is evaluated at compile time, writing past the end would fail the build.
constexpr std::array<std::string_view, frameRows> frameLines = [] {
    std::array<std::string_view, frameRows> lines{};
    std::size_t row = 0;
    lines[row++] = frameTop;
    lines[row++] = frameShade;
    lines[row++] = frameInnerTop;
    for (int boardRow = 1; boardRow <= boardRows; ++boardRow) lines[row++] = frameInnerRow;
    lines[row++] = frameInnerBottom;
    lines[row++] = frameShade;
    lines[row++] = frameBottom;
    return lines;
}();

void printAt(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column, false);
    console.printText(text);
}

void drawTitleBar(Console& console) {
    setColours(console, litColours);
    console.locate(titleRow, titleColumn, false);
    console.printText(std::string(titleName) + std::string(titleCredit));
    console.printNewLine();
}

void drawSideColumns(Console& console) {
    console.setColour(sideForeground, 0);
    for (int row = sideFirstRow; row <= sideLastRow; ++row) {
        printAt(console, row, sideLeftColumn, sideStars);
        printAt(console, row, sideRightColumn, sideStars);
    }
}

void drawStatusFrame(Console& console) {
    printBlock(console, {statusFirstRow, statusColumn, {statusForeground, statusBackground}},
               statusLines);
}

void drawPlayfieldFrame(Console& console) {
    printBlock(console, {playfieldTopRow, playfieldLeftColumn, {frameForeground, 0}}, frameLines);
}

}  // namespace

// The row with both numbers, as a bit mask; showGameOver adds its notice's rows to it.
std::uint32_t gameReadRows() {
    return rowBit(numberRow);
}

// Leaves the Board and playerScore alone. Both numbers read 0 at first because statusLines
// contains those zeros, whatever the score is.
void drawGameScreen(Console& console, GameState& game) {
    console.await(
        {.screen = ShownScreen::game, .keys = KeysMean::game, .readRows = gameReadRows()});
    console.setColour(7, 0);
    console.clearScreen();
    drawTitleBar(console);
    drawSideColumns(console);
    drawStatusFrame(console);
    console.flushKeys();
    // Must be set before drawCatchBox, which takes its area from these fields: at 1, 1 the box
    // lights rows 6 to 8, columns 22 to 28.
    game.boxRow = 1;
    game.boxColumn = 1;
    game.starCount = 0;
    drawPlayfieldFrame(console);
    // Comes after the playfield frame, whose blank inner rows would otherwise wipe out the lit
    // cells.
    drawCatchBox(console, game);
}

void showStarCount(Console& console, const GameState& game) {
    // Sets the colours itself, since whatever was drawn last may have left others behind.
    console.setColour(statusForeground, statusBackground);
    console.locate(numberRow, starCountColumn, false);
    console.printFormatted(numberPicture, game.starCount);
}

void showScore(Console& console, const GameState& game) {
    console.setColour(statusForeground, statusBackground);
    console.locate(numberRow, scoreColumn, false);
    console.printFormatted(numberPicture, game.playerScore[1]);
}

}  // namespace triovang
