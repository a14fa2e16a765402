/*
 * Checks the disk error box by drawing it on a virtual console and comparing the screen cell by
 * cell, in text and colours, with rows built by hand. One case runs through error codes and also
 * looks at what surrounds the window; the other looks at which key ends the wait. Keys are queued
 * before the box is shown, since the call returns only after one has closed it.
 */
#include <gtest/gtest.h>

#include <string>

#include "errorbox/DiskErrorBox.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

using test::colours;

// Rows 10..22 over a screen filled with x: the window (columns 5..75) holds the
// title and the box with the given message line, the columns outside it keep their x.
std::vector<std::string> boxScreenRows(const std::string& message) {
    // The width is passed in because the frame characters take several bytes each in UTF-8, so
    // text.size() would overcount. For the box, 20 spaces, 29 columns and 22 spaces make the
    // window's 71; with 4 and 5 x's that is 80.
    auto row = [](int firstColumn, const std::string& text, int width) {
        std::string inside = std::string(firstColumn - 5, ' ') + text;
        return "xxxx" + inside + std::string(71 - (firstColumn - 5) - width, ' ') + "xxxxx";
    };
    const std::string blank = row(5, "", 0);
    const std::string top = "╔═══════════════════════════╗";
    const std::string empty = "║                           ║";
    const std::string bottom = "╚═══════════════════════════╝";
    return {blank,
            row(32, "HOOGSTE SCORES", 14),
            blank,
            blank,
            row(25, top, 29),
            row(25, empty, 29),
            row(25, message, 29),
            row(25, empty, 29),
            row(25, "║    (Druk op een toets)    ║", 29),
            row(25, empty, 29),
            row(25, bottom, 29),
            blank,
            blank};
}

TEST(DiskErrorBoxTest, ShowsTheMessageForTheCodeInAFrameInsideTheScoreWindow) {
    struct Case {
        ErrorCode code;
        std::string message;
    };
    // Codes 53 and 70 have a message of their own; the other three share the general one.
    const std::vector<Case> cases = {{53, "║   Bestand niet gevonden   ║"},
                                     {70, "║   Disk schrijfbeveiligd   ║"},
                                     {75, "║         Disk fout         ║"},
                                     {57, "║         Disk fout         ║"},
                                     {54, "║         Disk fout         ║"}};
    for (const Case& c : cases) {
        VirtualConsole console;
        drawStarfieldHeader(console);
        // Colours unlike the box's white on black, so a cell the window fails to repaint, or
        // paints beyond its edge, shows up.
        console.setColour(14, 1);
        // Rows 9 and 23 lie just outside the window and must keep their x's.
        for (int row = 9; row <= 23; ++row) {
            console.locate(row, 1);
            console.printText(std::string(80, 'x'));
        }
        const std::string headerRow = rowText(console.screen(), 3);
        console.pushKey("k", 1);
        showDiskErrorBox(console, c.code);
        SCOPED_TRACE("code " + std::to_string(c.code));
        const ScreenModel& s = console.screen();
        const std::vector<std::string> expected = boxScreenRows(c.message);
        // Column 5 comes first without a separator, then 70 more columns follow.
        std::string whiteOnBlack = colours(15, 0);
        for (int column = 6; column <= 75; ++column)
            whiteOnBlack.append(" ").append(colours(15, 0));
        for (int row = 10; row <= 22; ++row) {
            EXPECT_EQ(rowText(s, row), expected[row - 10]) << "row " << row;
            EXPECT_EQ(rowColours(s, row, 5, 75), whiteOnBlack) << "row " << row;
        }
        EXPECT_EQ(rowColours(s, 10, 4, 4), colours(14, 1));
        EXPECT_EQ(rowText(s, 9), std::string(80, 'x'));
        EXPECT_EQ(rowText(s, 23), std::string(80, 'x'));
        EXPECT_EQ(rowText(s, 3), headerRow);
        EXPECT_FALSE(s.cursorVisible());
        EXPECT_TRUE(console.tones().empty());
    }
}

TEST(DiskErrorBoxTest, OnlyAKeyPressedAfterTheBoxIsDrawnClosesIt) {
    VirtualConsole console;
    console.typeText("abc");
    console.pushKey("z", 4);
    showDiskErrorBox(console, 53);
    // The key z comes at 43204, four seconds past noon; closing on a, b or c would leave the clock
    // short of that.
    EXPECT_GE(console.now(), 12 * 3600.0 + 4);
    EXPECT_EQ(console.pendingKeys(), 0);
}

}  // namespace
}  // namespace triovang
