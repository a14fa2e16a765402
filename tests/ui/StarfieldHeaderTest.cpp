/*
 * Checks the star header by reading the console's cells back after drawing. One test covers
 * colours, blank areas, the star total and the cursor, the next the exact column of each star, and
 * the last a repeated drawing.
 */
#include <gtest/gtest.h>

#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

TEST(StarfieldHeaderTest, DrawsSixRowsOfCyanStarsOnAClearedScreen) {
    VirtualConsole console;
    // Text below the header's rows, which the drawing has to clear away.
    console.locate(20, 5);
    console.printText("leftover");
    drawStarfieldHeader(console);
    const ScreenModel& s = console.screen();
    EXPECT_EQ(console.readCellChar(1, 4), 42);
    EXPECT_EQ(console.readCellChar(1, 1), 32);
    EXPECT_EQ(console.readCellChar(6, 7), 42);
    // Offset 74 is column 75, so the star here is in column 76. The offset works because the row
    // holds only ASCII.
    EXPECT_EQ(rowText(s, 4).substr(74), " *    ");
    int stars = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            int ch = console.readCellChar(row, column);
            if (row > 6 || column > 78) {
                // ASSERT stops the test at the first wrong cell; EXPECT could report up to 2000 of
                // them.
                ASSERT_EQ(ch, 32) << row << "," << column;
            }
            ASSERT_EQ(s.cell(row, column).attr, makeTextAttr(11, 0));
            stars += ch == '*';
        }
    }
    // The six rows hold 24, 24, 23, 23, 25 and 23 stars; a change to the column lists below
    // changes this sum too.
    EXPECT_EQ(stars, 142);
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorColumn(), 79);
    EXPECT_FALSE(s.cursorVisible());
}

TEST(StarfieldHeaderTest, StarsStandInTheirListedColumns) {
    // The scan goes from left to right, so each list must be in ascending order to match.
    const std::vector<std::vector<int>> starColumns = {
        {4,  6,  10, 12, 14, 20, 22, 26, 28, 34, 36, 40,
         42, 44, 48, 50, 54, 60, 64, 66, 68, 74, 76, 78},
        {2,  4,  8,  12, 18, 20, 22, 28, 32, 34, 36, 38,
         40, 42, 44, 48, 52, 56, 58, 64, 70, 72, 76, 78},
        {4, 6, 8, 10, 12, 14, 16, 18, 20, 28, 30, 32, 34, 36, 44, 46, 50, 54, 62, 68, 72, 76, 78},
        {4, 6, 10, 14, 16, 18, 20, 22, 24, 30, 32, 38, 42, 44, 46, 48, 52, 56, 60, 62, 68, 70, 76},
        {2,  4,  6,  10, 14, 16, 20, 22, 26, 28, 30, 32, 34,
         38, 42, 44, 50, 52, 54, 60, 66, 68, 72, 76, 78},
        {2, 4, 7, 10, 12, 14, 18, 20, 22, 24, 30, 34, 38, 40, 42, 52, 54, 56, 63, 65, 69, 73, 75},
    };
    VirtualConsole console;
    drawStarfieldHeader(console);
    for (int row = 1; row <= 6; ++row) {
        std::vector<int> found;
        for (int column = 1; column <= 80; ++column) {
            if (console.readCellChar(row, column) == '*') found.push_back(column);
        }
        EXPECT_EQ(found, starColumns[row - 1]) << "row " << row;
    }
}

TEST(StarfieldHeaderTest, DrawingTwiceGivesTheSameScreen) {
    VirtualConsole once;
    VirtualConsole twice;
    drawStarfieldHeader(once);
    drawStarfieldHeader(twice);
    drawStarfieldHeader(twice);
    // The text is compared for the whole screen, the colours for row 1 only.
    EXPECT_EQ(screenText(once.screen()), screenText(twice.screen()));
    EXPECT_EQ(rowColours(once.screen(), 1), rowColours(twice.screen(), 1));
}

}  // namespace
}  // namespace triovang
