// What the program tells its machine it waits for, checked against what each
// screen shows and takes: a machine acting on it (the page's taps, on-screen keys
// and screen reader) must find the menu's digits on their lines, the game's
// numbers on the rows it reads, and the name field open only while it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "game/GameOver.h"
#include "game/GameScreen.h"
#include "game/GameTestSupport.h"
#include "game/PlayLoop.h"
#include "scorescreens/ScoreTableScreen.h"
#include "screens/Instructions.h"
#include "screens/TitleScreen.h"
#include "shell/MainMenu.h"
#include "state/ScoreTable.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

// What the console had been told and what it showed at the same moment, so the one can be checked
// against the other.
struct Seen {
    Awaiting awaiting;
    std::vector<std::string> rows;
};

// Row n ends up at index n - 1. The rows are copied as text, so later drawing does not change
// them.
std::vector<std::string> rowsOf(const ScreenModel& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= screenRows; ++row) rows.push_back(rowText(screen, row));
    return rows;
}

// Lists the rows set in the mask from top to bottom. A mask of 0 gives an empty list, although in
// Awaiting it stands for every row being read.
std::vector<int> readRowsOf(const Awaiting& awaiting) {
    std::vector<int> rows;
    for (int row = 1; row <= screenRows; ++row) {
        if (awaiting.readRows & rowBit(row)) rows.push_back(row);
    }
    return rows;
}

// The text of a row without the menu's twinkling stars and the blanks around it.
std::string lineText(const std::string& row) {
    // Works on a copy. Stars become blanks before the leading blanks are cut, so "  * 2." gives
    // "2." and a star in front of a digit does no harm.
    std::string text = row;
    std::replace(text.begin(), text.end(), '*', ' ');
    const auto first = text.find_first_not_of(' ');
    // A row of only blanks gives an empty text; substr would throw on npos.
    return first == std::string::npos ? "" : text.substr(first);
}

// Through every screen a player reaches from the menu, the program's word at each key taken.
TEST(AwaitingTest, EachScreenSaysWhatItWaitsForAsItTakesItsKey) {
    // One console serves the whole walk, so each screen opens on what the previous one left
    // behind.
    VirtualConsole console;
    std::map<std::string, Seen> seen;
    std::string now;
    console.onKeyTaken = [&](const std::string&) {
        // Files the moment under the name held in now. try_emplace keeps the first key taken under
        // a name and ignores later ones.
        seen.try_emplace(now, Seen{console.awaiting(), rowsOf(console.screen())});
    };
    // The name is set before the screen runs, because the callback files under it. The key must be
    // one that ends the screen, or show would not return to the test.
    const auto screen = [&](const std::string& name, const std::string& key, auto show) {
        now = name;
        console.pushKey(key, 2);
        show();
        EXPECT_EQ(seen.count(name), 1u) << name << " took no key";
    };
    screen("title", keys::space, [&] { showTitleScreen(console); });
    screen("menu", "2", [&] { showMainMenu(console); });
    screen("instructions", keys::enter, [&] { showInstructions(console); });
    // Each visit to the menu has a name of its own; under a repeated name try_emplace would drop
    // the later visits and they would go unchecked.
    screen("menu again", "3", [&] { showMainMenu(console); });
    screen("table", "x", [&] { showScoreTable(console, ScoreTable{}); });
    screen("menu before the game", "1", [&] { showMainMenu(console); });
    GameState state;
    screen("game", keys::escape, [&] {
        drawGameScreen(console, state);
        runPlayLoop(console, state);
    });
    screen("last menu", "9", [&] { showMainMenu(console); });

    // References into a std::map stay valid while the lookups below use operator[], which may
    // insert.
    const Seen& title = seen["title"];
    EXPECT_EQ(title.awaiting.screen, ShownScreen::title);
    EXPECT_EQ(title.awaiting.keys, KeysMean::choices);
    EXPECT_EQ(title.awaiting.tapKey, ' ');
    ASSERT_EQ(title.awaiting.lineCount, 2);
    // A tap on row 24 must give the space, and that row, rows[23], must be the one that mentions
    // the space bar. Row 25 and escape are checked in the same way.
    EXPECT_EQ(title.awaiting.lines[0], (TapLine{24, ' '}));
    EXPECT_NE(title.rows[23].find("spatiebalk"), std::string::npos);
    EXPECT_EQ(title.awaiting.lines[1], (TapLine{25, '\x1b'}));
    EXPECT_NE(title.rows[24].find("[Esc]"), std::string::npos);

    for (const char* name : {"menu", "menu again", "menu before the game", "last menu"}) {
        const Seen& menu = seen[name];
        EXPECT_EQ(menu.awaiting.screen, ShownScreen::menu) << name;
        EXPECT_EQ(menu.awaiting.keys, KeysMean::choices) << name;
        EXPECT_EQ(menu.awaiting.tapKey, 0) << name;
        ASSERT_EQ(menu.awaiting.lineCount, 4) << name;
        std::string digits;
        for (int i = 0; i < menu.awaiting.lineCount; ++i) {
            const TapLine& line = menu.awaiting.lines[static_cast<std::size_t>(i)];
            digits += line.key;
            // The braces make a string of two characters, the key and a full stop: "1." for key 1.
            const std::string digitAndStop{line.key, '.'};
            EXPECT_EQ(lineText(menu.rows[static_cast<std::size_t>(line.row - 1)]).substr(0, 2),
                      digitAndStop)
                << name << " row " << line.row;
        }
        // Also fixes the order of the lines, not just which digits there are.
        EXPECT_EQ(digits, "1239") << name;
    }

    // Inside this loop screen is the expected ShownScreen and hides the lambda of that name.
    for (const auto& [name, screen] : {std::pair{"instructions", ShownScreen::instructions},
                                       std::pair{"table", ShownScreen::scoreTable}}) {
        EXPECT_EQ(seen[name].awaiting.screen, screen) << name;
        EXPECT_EQ(seen[name].awaiting.keys, KeysMean::anyKey) << name;
        EXPECT_EQ(seen[name].awaiting.readRows, 0u) << name << ": every row is read";
    }

    const Seen& game = seen["game"];
    EXPECT_EQ(game.awaiting.screen, ShownScreen::game);
    EXPECT_EQ(game.awaiting.keys, KeysMean::game);
    const std::vector<int> read = readRowsOf(game.awaiting);
    // Must hold before read[0] is used. A game has one row read out, and both numbers have to be
    // on it.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NE(game.rows[static_cast<std::size_t>(read[0] - 1)].find("Sterren :"),
              std::string::npos);
    EXPECT_NE(game.rows[static_cast<std::size_t>(read[0] - 1)].find("Score :"), std::string::npos);
}

TEST(AwaitingTest, MachineIsToldOnlyOfChanges) {
    VirtualConsole console;
    const Awaiting anyKey{.screen = ShownScreen::instructions, .keys = KeysMean::anyKey};
    console.await(anyKey);
    console.await(anyKey);
    // A separate object with the same contents as the next one: the comparison goes by value, so
    // four calls leave two entries.
    console.await({.screen = ShownScreen::scoreTable, .keys = KeysMean::anyKey});
    console.await({.screen = ShownScreen::scoreTable, .keys = KeysMean::anyKey});
    ASSERT_EQ(console.awaited().size(), 2u);
    EXPECT_EQ(console.awaited()[0], anyKey);
    EXPECT_EQ(console.awaited()[1].screen, ShownScreen::scoreTable);
}

// Keys typed during the three seconds of the notice are dropped: the program stands
// still, then takes any key; a reader hears the numbers and the notice, not the stars.
TEST(AwaitingTest, GameOverStandsStillThenTakesAnyKeyAndIsReadWithItsNotice) {
    VirtualConsole console;
    GameState game;
    test::startGame(console, game);
    // Falls after the three seconds in which keys are dropped; at 2.0, say, it would be lost and
    // the notice would wait on.
    console.pushKey("x", 5.0);
    std::vector<Awaiting> whilePolling;
    std::vector<std::string> rows;
    // Keeps what was awaited at every poll, but only the rows of the last one, when the notice is
    // complete.
    console.onPoll = [&] {
        whilePolling.push_back(console.awaiting());
        rows = rowsOf(console.screen());
    };
    // Starting the game may already have added entries, so those of the notice are counted from
    // here.
    const std::size_t before = console.awaited().size();
    showGameOver(console);
    // An ASSERT, because the two references below index these entries.
    ASSERT_EQ(console.awaited().size(), before + 2);
    const Awaiting& still = console.awaited()[before];
    const Awaiting& anyKey = console.awaited()[before + 1];
    EXPECT_EQ(still.screen, ShownScreen::gameOver);
    EXPECT_EQ(still.keys, KeysMean::nothing);
    EXPECT_EQ(anyKey.keys, KeysMean::anyKey);
    // The change from nothing to anyKey may alter only the meaning of keys; the rows to read stay
    // the same.
    EXPECT_EQ(anyKey.readRows, still.readRows);
    ASSERT_FALSE(whilePolling.empty());
    EXPECT_EQ(whilePolling.back().keys, KeysMean::anyKey);
    std::string heard;
    // The line break keeps a search from matching across two rows.
    for (int row : readRowsOf(anyKey)) heard += rows[static_cast<std::size_t>(row - 1)] + "\n";
    EXPECT_NE(heard.find("Sterren :"), std::string::npos) << heard;
    EXPECT_NE(heard.find("Druk op een toets"), std::string::npos) << heard;
    EXPECT_EQ(readRowsOf(anyKey).size(), 4u) << heard;
}

}  // namespace
}  // namespace triovang
