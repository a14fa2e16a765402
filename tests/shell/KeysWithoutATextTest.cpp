// Keys a terminal sends that have no text in the game (the euro sign, Alt with a letter, F12)
// are keys all the same: every screen meets them as it meets any key it has no use for. The
// title, the menu and a game refuse them with their beep; the screens that wait for any key
// close on them; the name field ignores them without a sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/KeyDecoder.h"
#include "console/Keys.h"
#include "game/PlayGame.h"
#include "scores/ScoreTableScreen.h"
#include "scores/posix/PosixFileLayer.h"
#include "screens/Instructions.h"
#include "screens/TitleScreen.h"
#include "shell/MainMenu.h"
#include "state/ProgramState.h"
#include "support/ProgramHarness.h"
#include "support/VirtualConsole.h"
#include "textentry/FieldEditor.h"

namespace triovang {
namespace {

struct TypedKey {
    const char* what;
    std::string bytes;  // as an xterm sends them
};

const std::vector<TypedKey> keysWithoutAText = {
    {"the euro sign", "\xe2\x82\xac"},
    {"Alt+x", "\x1bx"},
    {"F12", "\x1b[24~"},
};

// The one key the terminal's decoder makes of the bytes, read apart from what follows.
std::string decoded(const TypedKey& typed) {
    KeyDecoder decoder;
    std::vector<std::string> keys = decoder.feed(typed.bytes, 0);
    if (auto late = decoder.expire(1)) keys.push_back(*late);
    EXPECT_EQ(keys.size(), 1u) << typed.what;
    return keys.empty() ? std::string{} : keys.front();
}

int beeps(const VirtualConsole& console) {
    return console.countTones(200, 1);
}

// A screen that ignored the key would wait on for another: the test ends it soon after.
constexpr double afterTheScript = 5;

TEST(KeysWithoutATextTest, TheTitleTheMenuAndAGameRefuseThemWithABeep) {
    for (const TypedKey& typed : keysWithoutAText) {
        SCOPED_TRACE(typed.what);
        const std::string key = decoded(typed);
        {
            VirtualConsole console;
            console.pushKey(key, 1);
            console.pushKey(keys::space, 2);
            EXPECT_FALSE(test::endsProgram([&] { showTitleScreen(console); }));
            EXPECT_EQ(beeps(console), 1) << "title screen";
        }
        {
            VirtualConsole console;
            console.pushKey(key, 0.5);
            console.pushKey("2", 1);
            EXPECT_EQ(showMainMenu(console), MenuChoice::instructions);
            EXPECT_EQ(beeps(console), 1) << "main menu";
        }
        {
            VirtualConsole console;
            ProgramState state;
            PosixFileLayer files;
            state.game.lastSpawnTime = console.timerSeconds();
            // Too soon for three stars, so for a capture's tune.
            console.pushKey(key, 0.1);
            console.pushKey(keys::escape, 0.4);
            playGame(console, files, state);
            EXPECT_EQ(beeps(console), 1) << "game";
            EXPECT_EQ(state.game.boxRow, 1);
            EXPECT_EQ(state.game.boxColumn, 1);
        }
    }
}

TEST(KeysWithoutATextTest, TheInstructionsAndTheScoreTableCloseOnThemWithoutABeep) {
    for (const TypedKey& typed : keysWithoutAText) {
        SCOPED_TRACE(typed.what);
        const std::string key = decoded(typed);
        {
            VirtualConsole console;
            console.setScriptMargin(afterTheScript);
            const double keyAt = console.now() + 1;
            console.pushKeyAt(key, keyAt);
            showInstructions(console);
            EXPECT_LT(console.now(), keyAt + 0.5) << "instructions";
            EXPECT_EQ(beeps(console), 0) << "instructions";
        }
        {
            VirtualConsole console;
            console.setScriptMargin(afterTheScript);
            const double keyAt = console.now() + 1;
            console.pushKeyAt(key, keyAt);
            showScoreTable(console, ScoreTable{});
            EXPECT_LT(console.now(), keyAt + 0.5) << "score table";
            EXPECT_EQ(beeps(console), 0) << "score table";
        }
    }
}

// Taken and ignored, not dropped: as any first key other than a typed one, it keeps the
// proposed name, which the letter after it then edits.
TEST(KeysWithoutATextTest, TheNameFieldIgnoresThemSilently) {
    for (const TypedKey& typed : keysWithoutAText) {
        SCOPED_TRACE(typed.what);
        VirtualConsole console;
        console.pushKey(decoded(typed));
        console.typeText("X\r");
        std::string name = "ABC";
        KeyCode exitKey = 0;
        editField(console, 20, 30, 15, name, exitKey, 0);
        EXPECT_EQ(name, "XBC" + std::string(12, ' '));
        EXPECT_EQ(exitKey, 13);
        EXPECT_TRUE(console.tones().empty());
    }
}

}  // namespace
}  // namespace triovang
