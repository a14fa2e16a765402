/*
 * Plays games on a virtual console with keys queued at virtual times, from a quick Esc to a full
 * run from the menu and back out. The short tests look at the screen and the ProgramState after
 * playGame returns. The long one works from inside the loop: its onPoll callback runs before key
 * polls, compares the screen with the same GameState the loop is changing, and pushes the next key
 * for whichever screen it finds. The callback must therefore be set before runMainLoop starts.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/Clock.h"
#include "console/Keys.h"
#include "game/GameTestSupport.h"
#include "game/PlayGame.h"
#include "game/PlayLoop.h"
#include "scores/posix/PosixFileSystem.h"
#include "scores/posix/ScoreFileSupport.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

// The notice shows one of two texts, both padded to the 21 cells of columns 29 to 49, so the
// comparison includes the blanks.
bool showsNotice(const ScreenModel& screen) {
    std::string middle = test::cellsText(screen, 12, 29, 49);
    return middle == "      Spel over      " || middle == "  Druk op een toets  ";
}

TEST(PlayGameTest, EscEndsTheGameAtOnceWithNoNoticeAndNoScoreEntry) {
    test::PollWatchingConsole console;
    ProgramState state;
    PosixScoreStore store;
    // A last spawn one second back makes a star due at the start; the second one counted below
    // follows within the half second before Esc.
    state.game.lastSpawnTime = console.timerSeconds() - 1;
    const double escAt = console.now() + 0.5;
    console.pushKeyAt(keys::escape, escAt);
    playGame(console, store, state);
    EXPECT_LT(console.now() - escAt, 0.002);
    EXPECT_FALSE(showsNotice(console.screen()));
    EXPECT_EQ(test::cellsText(console.screen(), 22, 13, 21), "Sterren :");
    EXPECT_EQ(state.game.starCount, 2);
    EXPECT_EQ(test::starsOnScreen(console.screen()), 2);
    EXPECT_EQ(state.game.playerScore[1], 0);
}

TEST(PlayGameTest, ASecondGameStartsFromAClearedBoardWithClearedScores) {
    test::PollWatchingConsole console;
    ProgramState state;
    PosixScoreStore store;
    state.game.lastSpawnTime = console.timerSeconds() - 1;
    console.pushKey(keys::escape, 2.0);
    playGame(console, store, state);
    ASSERT_GT(state.game.starCount, 3);

    // Planted scores show what a new game resets: entry 0 must keep its 5 while entries 1 and 2 go
    // to 0.
    state.game.playerScore = {5, 10, 7};
    // If the new game took this key, the box would leave column 1.
    console.pushKey(keys::right);  // typed ahead on the menu
    console.pushKey(keys::escape, 0.01);
    playGame(console, store, state);
    EXPECT_EQ(state.game.playerScore[0], 5);
    EXPECT_EQ(state.game.playerScore[1], 0);
    EXPECT_EQ(state.game.playerScore[2], 0);
    EXPECT_EQ(state.game.boxColumn, 1);
    // Esc comes after 0.01 s, which leaves time for one star at most.
    EXPECT_LE(state.game.starCount, 1);
    EXPECT_EQ(test::starsOnBoard(state.game), state.game.starCount);
    EXPECT_EQ(test::starsOnScreen(console.screen()), state.game.starCount);
}

// Thrown out of the poll callback to break off a main loop that would otherwise run on.
struct FullGameTimeout {};

// Plays from the menu's "1" through a whole game, the game-over notice and
// whatever the score entry shows, back to the menu and out with "9".
TEST(PlayGameTest, ACompleteGameFromTheMenuKeepsItsCountsConsistentEveryPass) {
    test::PollWatchingConsole console;
    console.setIdlePolls(
        VirtualConsole::IdlePolls::busy);  // every pass of a loop that never sleeps is checked
    ProgramState state;
    // The score entry looks for the file in a directory of the test's own, where there is none.
    test::ScoreDirectory scores;
    PosixScoreStore store{scores.path()};
    state.playerCount = 1;
    state.game.lastSpawnTime = console.timerSeconds() - 1;
    console.seedRandom(2026);
    std::mt19937 player(7);
    const std::string arrows[] = {keys::up, keys::down, keys::left, keys::right};
    // An hour on the virtual clock, not of real time.
    const double giveUpAt = console.now() + 3600;

    int menuVisits = 0;
    bool onMenu = false;
    bool answeredPrompt = false;
    int checkedPasses = 0;
    int failures = 0;
    int mostStars = 0;
    double lastPass = 0;
    double noticeSeenAt = -1;
    double nextMove = 0;
    double nextEnter = 0;

    console.onPoll = [&] {
        const ScreenModel& screen = console.screen();
        const GameState& game = state.game;
        if (console.now() > giveUpAt) throw FullGameTimeout{};
        bool menu = rowText(screen, 11).find("HOOFDMENU") != std::string::npos;
        // The menu is polled repeatedly while it shows, so only its appearance pushes a key: "1"
        // the first time, "9" after the game.
        if (menu && !onMenu) {
            ++menuVisits;
            console.pushKey(menuVisits == 1 ? "1" : "9");
        }
        onMenu = menu;
        if (menu) return;
        // These are two opposite corners of the playfield's frame; they stay up during the notice,
        // which is why that is tested separately.
        bool playfield = screen.cell(5, 20).ch == 0xDA && screen.cell(17, 58).ch == 0xD9;
        if (playfield && !showsNotice(screen)) {
            ++checkedPasses;
            lastPass = console.now();
            mostStars = std::max(mostStars, static_cast<int>(game.starCount));
            bool consistent = test::starsOnScreen(screen) == game.starCount &&
                              test::starsOnBoard(game) == game.starCount &&
                              game.starCount <= starLimit && game.playerScore[1] % 2 == 0;
            auto colours = test::playfieldAgrees(screen, game);
            // The counter goes up only on a bad pass, and only the first three are reported, so
            // one lasting fault does not flood the output.
            if ((!consistent || !colours) && failures++ < 3) {
                ADD_FAILURE() << "pass at " << console.now() << ": " << game.starCount
                              << " counted, " << test::starsOnBoard(game) << " on the Board, "
                              << test::starsOnScreen(screen) << " on the screen, score "
                              << game.playerScore[1] << "; " << colours.message();
            }
            if (console.now() >= nextMove) {
                console.pushKey(arrows[player() % 4]);
                nextMove = console.now() + 0.2;
            }
        } else if (playfield) {
            if (noticeSeenAt < 0) noticeSeenAt = console.now();
            // The prompt is seen in many polls but gets a single key, half a second later.
            if (test::cellsText(screen, 12, 29, 49) == "  Druk op een toets  " && !answeredPrompt) {
                console.pushKey("x", 0.5);
                answeredPrompt = true;
            }
        } else if (console.now() >= nextEnter) {
            console.pushKey(keys::enter);  // closes whatever the score entry shows
            nextEnter = console.now() + 0.5;
        }
    };

    bool ended = false;
    try {
        ended = test::endsProgram([&] { runMainLoop(console, store, state); });
    } catch (const FullGameTimeout&) {
        FAIL() << "the game did not come back to the menu";
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(menuVisits, 2);
    EXPECT_TRUE(answeredPrompt);
    EXPECT_GT(checkedPasses, 10000);
    EXPECT_EQ(mostStars, starLimit);
    EXPECT_EQ(state.game.starCount, starLimit);
    EXPECT_EQ(test::starsOnBoard(state.game), starLimit);
    // Play's last pass and the first poll that sees the notice lie at least 54 ticks apart; the
    // 1e-6 absorbs rounding.
    EXPECT_GT(noticeSeenAt - lastPass, 54 * secondsPerTick - 1e-6);
    // Each capture sounds two of these tones and scores 2, so 6 tones mean 3 captures and a score
    // of 6.
    const int captures = console.countTones(800, 2) / 2;
    EXPECT_GT(captures, 0);
    EXPECT_EQ(state.game.playerScore[1], 2 * captures);
    EXPECT_TRUE(scores.entries().empty());
}

}  // namespace
}  // namespace triovang
