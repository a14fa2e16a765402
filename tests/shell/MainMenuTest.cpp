/*
 * Runs the main menu on a simulated console and checks its drawing, the choice each key returns,
 * the beep for refused keys and the twinkling stars. Keys are queued before showMainMenu is
 * called, because it returns once a choice key is taken. For the star test a first run on a second
 * console supplies the finished menu as text; frames of the real run are then compared with it
 * after their stars have been blanked out.
 */
#include <gtest/gtest.h>

#include "console/Keys.h"
#include "shell/MainMenu.h"
#include "state/ProgramState.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

using test::colours;

// Rows 7 to 25 without trailing blanks. The title is in row 11 and the prompt in row 20; the 18
// line ends close rows 7 to 24, and row 25 is empty.
const char* const menuScreenBelowHeader =
    "\n"
    "\n"
    "\n"
    "\n"
    "                                HOOFDMENU\n"
    "\n"
    "\n"
    "                             1. Triovang spelen\n"
    "                             2. Instrukties\n"
    "                             3. Hoogste scores bekijken\n"
    "                             9. Einde programma\n"
    "\n"
    "\n"
    "                                Maak Uw keuze\n"
    "\n"
    "\n"
    "\n"
    "\n";

std::string headerText() {
    VirtualConsole header;
    drawStarfieldHeader(header);
    std::string text = screenText(header.screen());
    // Cuts before the first empty row, which also drops the line end of the last header row; a
    // comparison with a full screen has to add it back.
    return text.substr(0, text.find("\n\n"));
}

class MainMenuTest : public ::testing::Test {
  protected:
    test::WatchingConsole console;
    ProgramState state;
    int beeps() const { return console.countTones(200, 1); }
};

TEST_F(MainMenuTest, DrawsTheMenuAndTakesAWaitingChoiceAtOnce) {
    console.pushKey("2");
    state.menuChoice = showMainMenu(console);
    EXPECT_EQ(state.menuChoice, MenuChoice::instructions);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(screenText(console.screen()), headerText() + "\n" + menuScreenBelowHeader);
    EXPECT_EQ(rowColours(console.screen(), 11, 33, 33), colours(15, 0));
    // Column 45 is the last letter of the prompt, which starts in column 33 and has 13 characters.
    EXPECT_EQ(rowColours(console.screen(), 20, 45, 45), colours(15, 0));
    EXPECT_FALSE(console.screen().cursorVisible());
}

TEST_F(MainMenuTest, EachChoiceKeySetsItsDigit) {
    struct Case {
        const char* key;
        MenuChoice choice;
    };
    for (Case c : {Case{"1", MenuChoice::playGame}, Case{"2", MenuChoice::instructions},
                   Case{"3", MenuChoice::highScores}, Case{"9", MenuChoice::endProgram}}) {
        test::WatchingConsole fresh;
        fresh.pushKey(c.key);
        state.menuChoice = showMainMenu(fresh);
        EXPECT_EQ(state.menuChoice, c.choice) << c.key;
        // Ties the enum's numeric values to the digits on the keys: '9' - '0' must equal
        // endProgram.
        EXPECT_EQ(static_cast<int>(state.menuChoice), c.key[0] - '0') << c.key;
    }
}

TEST_F(MainMenuTest, EveryOtherKeyBeepsOnceAndTheMenuStays) {
    const std::vector<std::string> refused = {
        "4", "0", "a", "Z", keys::enter, keys::escape, keys::space, keys::up, keys::function(1),
        "12"};
    // The string "12" is pushed as one key and must give one beep, not be read as choice 1 or 2.
    for (const std::string& key : refused) console.pushKey(key);
    console.pushKey("9", 5);
    state.menuChoice = showMainMenu(console);
    EXPECT_EQ(beeps(), static_cast<int>(refused.size()));
    EXPECT_EQ(state.menuChoice, MenuChoice::endProgram);
}

TEST_F(MainMenuTest, KeysTypedAheadAreTakenOnePerPass) {
    console.typeText("xx3");
    state.menuChoice = showMainMenu(console);
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(state.menuChoice, MenuChoice::highScores);
    ASSERT_EQ(console.tones().size(), 2u);
    EXPECT_GT(console.tones()[1].startSeconds, console.tones()[0].startSeconds + 0.05);
}

TEST_F(MainMenuTest, TwinkleStarsStayOnBlankCellsOfRows7To23AndLeaveNoneBehind) {
    console.pushKey("1", 15);
    bool drawn = false;
    std::string menuText;
    // menuText is captured by reference and still empty here. The reference run below must fill it
    // before showMainMenu(console) starts, or no frame would match the finished menu.
    console.watch = [&](const ScreenModel& s) {
        if (!drawn) {
            drawn = screenText(s) == menuText;
            return;
        }
        std::string withoutStars;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const Cell& cell = s.cell(row, column);
                bool twinkleArea = row >= 7 && row <= 23 && column <= 78;
                if (row > 6 && cell.ch == '*') {
                    ASSERT_TRUE(twinkleArea) << row << "," << column;
                    ASSERT_EQ(cell.attr, makeTextAttr(7, 0));
                }
            }
        }
        std::string text = screenText(s);
        // Starts past the header so that any stars drawn there stay in the comparison.
        for (std::size_t i = headerText().size(); i < text.size(); ++i) {
            if (text[i] == '*') text[i] = ' ';
        }
        std::string trimmed;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? end : end - start);
            // Blanked stars can leave trailing blanks that menuText lacks. For a line of blanks
            // find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            trimmed += line;
            if (end == std::string::npos) break;
            trimmed += '\n';
            start = end + 1;
        }
        ASSERT_EQ(trimmed, menuText);
    };
    VirtualConsole reference;
    reference.pushKey("1");
    state.menuChoice = showMainMenu(reference);
    menuText = screenText(reference.screen());
    state.menuChoice = showMainMenu(console);
    // Without this, a run in which the finished menu never appeared would pass with no frame
    // checked.
    EXPECT_TRUE(drawn);
    EXPECT_EQ(screenText(console.screen()), menuText);
    EXPECT_EQ(beeps(), 0);
}

}  // namespace
}  // namespace triovang
