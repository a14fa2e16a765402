/*
 * Checks that the instructions fill their own part of the screen, leave the rest as they found it
 * and end on one key. The fixture runs the real menu first, adds marks outside that part and keeps
 * a copy of the result, against which the drawing is compared. Keys are queued before
 * showInstructions is called, because it returns only once it has taken one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "screens/Instructions.h"
#include "shell/MainMenu.h"
#include "state/ProgramState.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

using test::colours;

// The row counts from 1; the text is expected from column 7 on.
struct Line {
    int row;
    const char* text;
};

// Rows 7, 9 and 23 are not listed, and the drawing test therefore expects them blank.
const Line instructionScreen[] = {
    {8, "INSTRUKTIES"},
    {10, "Op het scherm ziet U eerst een leeg speelveld. In dat speelveld"},
    {11, "verschijnen sterren, stuk voor stuk komen er nieuwe sterren bij."},
    {12, "Op het scherm verschijnt ook een verlicht vak, dat U kunt besturen"},
    {13, "met behulp van de pijltjestoetsen. Dat vak moet U steeds proberen zo"},
    {14, "te manouvreren, dat er drie sterren tegelijk in gevangen worden."},
    {15, "Als dat lukt, verdwijnen twee van deze drie sterren weer."},
    {16, "Vervolgens probeert U weer drie andere sterren te vangen, enzovoort."},
    {17, "Zo moet U proberen zo veel mogelijk sterren te vangen, waarbij elke"},
    {18, "verdwijnende ster een punt oplevert."},
    {19, "Op een gegeven moment zal het veld steeds voller worden."},
    {20, "Zodra er zich 170 sterren op het veld bevinden, eindigt het spel."},
    {21, "Het aantal sterren op het veld en Uw score ziet U onderaan in beeld."},
    {22, "U kunt het spel tussentijds afbreken met de ESCAPE-toets."},
    {24, "Druk op een toets"},
};

// Joins per-cell colour codes as rowColours does.
std::string joined(const std::vector<std::string>& cells) {
    // The blank goes before each code but the first, so 80 codes get 79 separators and none at the
    // end.
    std::string out;
    for (const std::string& cell : cells) out += (out.empty() ? "" : " ") + cell;
    return out;
}

// The menu's screen with marks in column 80 of rows 7..23 and across row 25,
// which the instructions must leave alone (a print into column 80 of row 24
// would scroll, so that cell keeps the menu's blank).
class InstructionsTest : public ::testing::Test {
  protected:
    VirtualConsole console;
    ProgramState state;
    ScreenModel before;

    void SetUp() override {
        // Queued first, so that the menu has a choice to return on and leaves its screen behind.
        console.pushKey("2");
        state.menuChoice = showMainMenu(console);
        // A colour that the instructions do not draw in, so a mark that was repainted shows up
        // even if its character survived.
        console.setColour(14, 0);
        for (int row = 7; row <= 23; ++row) {
            console.locate(row, 80, false);
            console.printText("#");
        }
        console.locate(25, 1, false);
        console.printText("rij 25 blijft staan");
        // A copy, taken after the marks are in place; a reference would follow the console and
        // compare the screen with itself.
        before = console.screen();
    }
};

TEST_F(InstructionsTest, DrawsTheTextBelowTheHeaderAndLeavesColumn80AndRow25) {
    console.pushKey("x");
    showInstructions(console);
    const ScreenModel& s = console.screen();
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(rowText(s, row), rowText(before, row));
        EXPECT_EQ(rowColours(s, row), rowColours(before, row));
    }
    for (int row = 7; row <= 24; ++row) {
        // Covers columns 1-79 only. Column 80 is added further down from the screen as it was
        // before.
        std::string expected(79, ' ');
        std::vector<std::string> expectedColours(79, colours(7, 0));
        for (const Line& line : instructionScreen) {
            if (line.row != row) continue;
            std::string text = line.text;
            // Index 6 is column 7. Replacing as many characters as the text has keeps the row at
            // 79.
            expected.replace(6, text.size(), text);
            // Blanks between the words are 15 on 0 too; only the cells outside the text stay 7 on
            // 0.
            std::fill_n(expectedColours.begin() + 6, text.size(), colours(15, 0));
        }
        // substr(79) is column 80 alone: the # on rows 7-23, the menu's blank on row 24.
        EXPECT_EQ(rowText(s, row), expected + rowText(before, row).substr(79)) << row;
        expectedColours.push_back(rowColours(before, row, 80, 80));
        EXPECT_EQ(rowColours(s, row), joined(expectedColours)) << row;
    }
    EXPECT_EQ(rowText(s, 25), rowText(before, 25));
    EXPECT_EQ(rowColours(s, 25), rowColours(before, 25));
    // The current colour stays at that of the text, and whatever prints next starts with it.
    EXPECT_EQ(s.attr(), makeTextAttr(15, 0));
    EXPECT_FALSE(s.cursorVisible());
}

TEST_F(InstructionsTest, AnyKeyEndsItSilentlyAndOnlyThatKeyIsTaken) {
    // Includes keys that have a meaning on other screens, such as escape, the arrow and a digit;
    // here they all just end it.
    const std::string endingKeys[] = {keys::escape,      keys::space,        keys::enter, keys::up,
                                      keys::function(1), keys::function(10), "a",         "9"};
    for (const std::string& key : endingKeys) {
        // A new console for each key, so no tone or leftover key from the previous round can reach
        // the checks.
        VirtualConsole fresh;
        fresh.pushKey(key, 2);
        fresh.pushKey("later", 2);
        showInstructions(fresh);
        // An absolute clock time: 43200 seconds plus the key's delay of 2 gives 43202.
        EXPECT_GE(fresh.now(), 12 * 3600.0 + 2);
        EXPECT_TRUE(fresh.tones().empty());
        EXPECT_EQ(fresh.pollKey(), "later");
    }
}

TEST_F(InstructionsTest, AKeyAlreadyWaitingEndsItAtOnce) {
    console.pushKey(keys::space);
    double start = console.now();
    showInstructions(console);
    // Exact equality: with a key waiting, not even one polling pause may pass. The score table
    // differs here, as it discards keys typed before its prompt.
    EXPECT_EQ(console.now(), start);
    EXPECT_EQ(console.pendingKeys(), 0);
    // The waiting key must not skip the drawing; the heading is still on row 8 from column 7.
    EXPECT_EQ(rowText(console.screen(), 8).substr(6, 11), "INSTRUKTIES");
}

}  // namespace
}  // namespace triovang
