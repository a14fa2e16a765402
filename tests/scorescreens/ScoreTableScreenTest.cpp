/*
 * Checks the score table screen by running showScoreTable on a scripted console and inspecting the
 * cells it draws. A watch callback copies the screen the first time row 22 holds the prompt, so
 * the drawing is judged as a finished table and not halfway. The screen needs a key to end, so the
 * tests queue their keys before the call. The delays run on the console's own clock, which is also
 * what the timing test measures.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scorescreens/ScoreTableScreen.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

using test::colours;

// Built by count, since a string made from a literal would end at the first NUL.
const std::string nulName(15, '\0');
// The length 3 keeps the NUL between N and L; without it the string would stop after the N. Twelve
// blanks fill the name up to 15 characters.
const std::string nulInside = std::string("N\0L", 3) + std::string(12, ' ');

// Every name is exactly 15 characters. The scores try the seven-character field: 1234567 and
// -999999 fill it, the shorter ones must be padded on the left.
ScoreTable sampleTable() {
    ScoreTable table;
    table.place(1) = {"Sterrenvanger  ", 1234567};
    table.place(2) = {"ABCDEFGHIJKLMNO", 148};
    table.place(3) = {std::string(15, ' '), 0};
    table.place(4) = {nulInside, -2};
    table.place(5) = {nulName, -999999};
    table.place(6) = {"Maan           ", 26};
    return table;
}

// A row of the table over a screen whose columns 1-4 and 76-80 hold x.
std::string windowRow(int firstColumn, const std::string& text) {
    // 4 + 71 + 5 makes the 80 columns; the window is the blank part, columns 5-75.
    std::string row = "xxxx" + std::string(71, ' ') + "xxxxx";
    // Columns count from 1 and the string from 0. As many characters go out as come in, so the row
    // stays 80 long, and an empty text leaves the bare window.
    row.replace(static_cast<std::size_t>(firstColumn - 1), text.size(), text);
    return row;
}

// With a two-character number in columns 26-27, the name lands in 31-45 and the score in 48-54.
// The cell checks on the NULs below rely on these columns.
std::string placeRow(const std::string& number, const std::string& name, const std::string& score) {
    return windowRow(26, number + ".  " + name + "  " + score);
}

class ScoreTableScreenTest : public ::testing::Test {
  protected:
    test::WatchingConsole console;

    // The header, x in the rows of the window, a word in row 23.
    void drawCallersScreen() {
        drawStarfieldHeader(console);
        // Differs from the window's 15 on 0, so a cell the window failed to repaint would show in
        // the colour check.
        console.setColour(14, 1);
        for (int row = 10; row <= 22; ++row) {
            console.locate(row, 1, false);
            console.printText(std::string(80, 'x'));
        }
        console.locate(23, 1, false);
        console.printText("onder");
    }
};

TEST_F(ScoreTableScreenTest, DrawsTheSixPlacesCellByCellInsideTheScoreWindow) {
    drawCallersScreen();
    const std::string headerRow = rowText(console.screen(), 2);
    std::optional<ScreenModel> drawn;
    // Only the first screen with the prompt is kept, because stars may change the later ones.
    console.watch = [&](const ScreenModel& s) {
        if (!drawn && rowText(s, 22).find("Druk op een toets") != std::string::npos) drawn = s;
    };
    console.pushKey("k", 1);
    showScoreTable(console, sampleTable());
    ASSERT_TRUE(drawn);
    const ScreenModel& s = *drawn;

    // Index 0 is row 10 and index 12 is row 22, so places 1 to 6 stand on rows 14 to 19.
    const std::vector<std::string> expected = {windowRow(5, ""),
                                               windowRow(31, "HOOGSTE SCORES"),
                                               windowRow(5, ""),
                                               windowRow(5, ""),
                                               placeRow(" 1", "Sterrenvanger  ", "1234567"),
                                               placeRow(" 2", "ABCDEFGHIJKLMNO", "    148"),
                                               placeRow(" 3", std::string(15, ' '), "      0"),
                                               placeRow(" 4", "N L            ", "     -2"),
                                               placeRow(" 5", std::string(15, ' '), "-999999"),
                                               placeRow(" 6", "Maan           ", "     26"),
                                               windowRow(5, ""),
                                               windowRow(5, ""),
                                               windowRow(31, "Druk op een toets")};
    // One code for column 5, then a blank and a code for each of columns 6-75: 71 codes in
    // rowColours' format.
    std::string whiteOnBlack = colours(15, 0);
    for (int column = 6; column <= 75; ++column) whiteOnBlack.append(" ").append(colours(15, 0));
    for (int row = 10; row <= 22; ++row) {
        EXPECT_EQ(rowText(s, row), expected[row - 10]) << "row " << row;
        EXPECT_EQ(rowColours(s, row, 5, 75), whiteOnBlack) << "row " << row;
    }
    // rowText shows a NUL as a blank, so the cells themselves are read here. Place 4 is on row 17
    // with its N in column 31, the NUL in 32 and the L in 33.
    EXPECT_EQ(s.cell(17, 32).ch, 0);
    EXPECT_EQ(s.cell(17, 33).ch, 'L');
    for (int column = 31; column <= 45; ++column) EXPECT_EQ(s.cell(18, column).ch, 0) << column;
    EXPECT_EQ(rowText(s, 2), headerRow);
    EXPECT_EQ(rowText(s, 23).substr(0, 6), "onder ");
    EXPECT_FALSE(s.cursorVisible());
}

TEST_F(ScoreTableScreenTest, StarsTwinkleOnlyOnBlankCellsAndNoneIsLeftStanding) {
    drawCallersScreen();
    std::optional<ScreenModel> drawn;
    int stars = 0;
    console.watch = [&](const ScreenModel& s) {
        // The finished table becomes the baseline; there is nothing to compare until the next
        // call.
        if (!drawn) {
            if (rowText(s, 22).find("Druk op een toets") != std::string::npos) drawn = s;
            return;
        }
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const Cell& now = s.cell(row, column);
                const Cell& before = drawn->cell(row, column);
                if (now == before) continue;
                ASSERT_EQ(before.ch, ' ') << row << "," << column;
                ASSERT_TRUE(row >= 7 && row <= 23 && column <= 78) << row << "," << column;
                // A changed cell may be blank again: an erased star leaves 7 on 0 behind where the
                // window had 15 on 0.
                ASSERT_TRUE(now.ch == '*' || now.ch == ' ') << row << "," << column;
                ASSERT_EQ(now.attr, makeTextAttr(7, 0));
                // Counts star cells per callback, so one star that stands through several
                // callbacks counts several times.
                stars += now.ch == '*';
            }
        }
    };
    console.pushKey("k", 20);
    showScoreTable(console, sampleTable());
    ASSERT_TRUE(drawn);
    EXPECT_GT(stars, 100);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // Compares characters only, since erased stars leave their colour behind.
            ASSERT_EQ(console.screen().cell(row, column).ch, drawn->cell(row, column).ch);
        }
    }
}

TEST_F(ScoreTableScreenTest, KeysBeforeThePromptAreDiscardedAndALaterOneIsSeenAtTheNextPoll) {
    const double start = console.now();
    console.typeText("ab");
    console.pushKey("c", 3.05);
    showScoreTable(console, sampleTable());
    EXPECT_EQ(console.pendingKeys(), 0);
    EXPECT_GE(console.now(), start + 3.05);
    // The c is due at 3.05 seconds, so the screen must end before 3.20. Had a or b been accepted,
    // it would have ended too early for the check above.
    EXPECT_LT(console.now(), start + 3.05 + 0.15);
}

}  // namespace
}  // namespace triovang
