/*
 * Runs the startup pause, the whole program, the main loop and a single menu choice on a virtual
 * console, then reads the outcome off the state, the clock, the screen and the score file. Keys
 * are scripted before the call under test, because that call runs to its end in one go and only
 * its own polls and waits move the virtual time. Tests that run to the end of the program catch it
 * through endsProgram, which tells an ended program from one that merely returned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/Keys.h"
#include "scores/posix/ScoreFileSupport.h"
#include "shell/MainMenu.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

TEST(StartupTest, PauseEndsWithTheFirstPassLongerThanThreeTenthsAndKeepsItsStart) {
    // Noon and 100 s differ in precision: a float near 43200 moves in steps of 1/256 s, near 100
    // in steps far below a millisecond.
    for (double start : {12 * 3600.0, 100.0}) {
        VirtualConsole console(start);
        ProgramState state;
        startupPause(console, state);
        float now = console.timerSeconds();
        float lastPass = std::fabs(now - state.game.lastSpawnTime);
        EXPECT_GT(lastPass, 0.3f) << start;
        // Each pass is twice the one before, so the last began well after the start.
        EXPECT_GT(console.now() - start, lastPass) << start;
        EXPECT_EQ(console.pendingKeys(), 0);
    }
}

TEST(StartupTest, PauseEndsWithThePassThatSeesTheClockWrapAtMidnight) {
    // Only 0.2 s remain before midnight, so no pass can exceed 0.3 s before the clock wraps. The
    // pass that spans the wrap sees a jump of nearly 86400 and ends the pause.
    VirtualConsole console(86400 - 0.2);
    ProgramState state;
    startupPause(console, state);
    EXPECT_LT(console.timerSeconds(), 0.3f);
    EXPECT_GT(state.game.lastSpawnTime, 86399.0f);
}

TEST(StartupTest, KeysPressedDuringThePauseWaitInTheQueue) {
    VirtualConsole console;
    ProgramState state;
    // Both keys fall due inside the pause, which lasts over 0.3 s. pendingKeys counts what is
    // still queued, so 2 means that the pause took neither.
    console.pushKey("x", 0.01);
    console.pushKey("y", 0.02);
    startupPause(console, state);
    EXPECT_EQ(console.pendingKeys(), 2);
    EXPECT_TRUE(console.tones().empty());
}

TEST(StartupTest, ProgramReachesTheMenuAndChoice9LeavesAClearedLightGreyScreen) {
    VirtualConsole console;
    ProgramState state;
    PosixScoreStore store;
    console.pushKey(keys::space, 5);
    console.pushKey("9", 20);
    console.soundTone(200, 30);
    EXPECT_TRUE(test::endsProgram([&] { runProgram(console, store, state); }));
    EXPECT_EQ(state.playerCount, 1);
    EXPECT_EQ(state.menuChoice, MenuChoice::endProgram);
    EXPECT_TRUE(console.ended());
    EXPECT_EQ(console.initCount(), 1);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(rowText(console.screen(), row), std::string(80, ' ')) << row;
        EXPECT_EQ(console.screen().cell(row, 40).attr, makeTextAttr(7, 0));
    }
    // The trap stays installed: a console argument error lands in lastError.
    EXPECT_EQ(state.errors.lastError, 0);
    console.locate(30, 1);
    EXPECT_EQ(state.errors.lastError, 5);
}

TEST(StartupTest, MainLoopRedrawsTheMenuAfterEveryChoiceButNine) {
    VirtualConsole console;
    ProgramState state;
    PosixScoreStore store;
    console.pushKey("2", 0);
    console.pushKey(keys::enter, 1);
    // This key is reached only if the loop comes back to the menu after choice 2.
    console.pushKey("9", 3);
    EXPECT_TRUE(test::endsProgram([&] { runMainLoop(console, store, state); }));
    EXPECT_EQ(state.menuChoice, MenuChoice::endProgram);
    EXPECT_EQ(console.countTones(200, 1), 0);
}

TEST(StartupTest, ChoiceThreeShowsTheTableOrTheBoxOverTheMenuHeader) {
    struct Case {
        bool fileThere;
        std::size_t titleColumn;
        // Sought in row 16 only when the file is missing; with the file there, the text is looked
        // for in row 22.
        const char* row16;
    };
    for (Case c : {Case{true, 31, "Druk op een toets"}, Case{false, 32, "Bestand niet gevonden"}}) {
        test::ScoreDirectory directory;
        if (c.fileThere) directory.write(test::fileBytes({{"Een", 30}, {"Twee", 20}}));
        VirtualConsole console;
        ProgramState state;
        PosixScoreStore store{directory.path()};
        console.pushKey("3");
        console.pushKey(keys::enter, 2);
        // One menu and one choice are run without the main loop, so no redrawn menu covers the
        // result before it is read.
        state.menuChoice = showMainMenu(console);
        runMenuChoice(console, store, state);
        std::string seenRow11 = rowText(console.screen(), 11);
        std::string seenRow16 = rowText(console.screen(), 16);
        std::string seenRow22 = rowText(console.screen(), 22);
        EXPECT_EQ(rowText(console.screen(), 1).substr(0, 6), "   * *") << "header stays";
        // The offset counts bytes of UTF-8 text, so it equals a screen column only while every
        // glyph to its left takes one byte.
        EXPECT_EQ(seenRow11.substr(c.titleColumn - 1, 14), "HOOGSTE SCORES") << seenRow11;
        std::string below = c.fileThere ? seenRow22 : seenRow16;
        EXPECT_NE(below.find(c.row16), std::string::npos) << below;
        EXPECT_EQ(state.scores.scoreFileStatus, c.fileThere ? 0 : 53);
        // Looking at the table must not create a score file where there was none.
        EXPECT_EQ(directory.read().has_value(), c.fileThere);
    }
}

}  // namespace
}  // namespace triovang
