/*
 * Runs showGameOver once on a virtual console with keys timed before, during and after its
 * three-second notice. A poll hook records the screen when the keyboard is first read, which shows
 * the notice before the prompt replaces it. The checks after the call cover the prompt, the time
 * of return and the rows around the message.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameOver.h"
#include "game/GameTestSupport.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

using test::colourRun;

TEST(GameOverTest, NoticeStaysThreeSecondsThenAsksForAKeyThatOnlyANewKeyAnswers) {
    test::PollWatchingConsole console;
    GameState game;
    test::startGame(console, game);
    const std::string row10 = rowText(console.screen(), 10);
    const std::string row14 = rowText(console.screen(), 14);
    const double start = console.now();
    console.pushKey("held");    // still waiting from the last pass
    console.pushKey("a", 1.0);  // during the three seconds
    console.pushKey("b", 2.9);
    // This is the one key that may end the call. Had an earlier key been accepted, the call would
    // return before 5 seconds.
    console.pushKey("answer", 5.0);  // after the prompt

    double firstPoll = -1;
    std::string noticeAtFirstPoll;
    std::string coloursAtFirstPoll;
    console.onPoll = [&] {
        // Keeps the first poll only; later polls would replace the recorded notice with the
        // prompt. The -1 means that no poll has happened yet.
        if (firstPoll >= 0) return;
        firstPoll = console.now();
        noticeAtFirstPoll = test::cellsText(console.screen(), 12, 29, 49);
        coloursAtFirstPoll = rowColours(console.screen(), 11, 29, 49) + "|" +
                             rowColours(console.screen(), 12, 29, 49) + "|" +
                             rowColours(console.screen(), 13, 29, 49);
    };
    showGameOver(console);

    const std::string white = colourRun(15, 0, 21);
    // Three seconds count as 3 * 18 = 54 ticks, and no key may be polled before they have passed.
    EXPECT_GT(firstPoll - start, 54 * secondsPerTick - 1e-6);
    EXPECT_EQ(noticeAtFirstPoll, "      Spel over      ");
    EXPECT_EQ(coloursAtFirstPoll, white + "|" + white + "|" + white);

    EXPECT_GE(console.now(), start + 5.0);
    EXPECT_LT(console.now(), start + 5.01);
    // An empty queue shows that the three early keys were discarded and the answer was taken out.
    EXPECT_EQ(console.pendingKeys(), 0);
    const std::string blinking = colourRun(15, 0, 21, true);
    for (int row = 11; row <= 13; ++row) {
        EXPECT_EQ(rowColours(console.screen(), row, 29, 49), blinking) << row;
    }
    EXPECT_EQ(test::cellsText(console.screen(), 11, 29, 49), std::string(21, ' '));
    EXPECT_EQ(test::cellsText(console.screen(), 12, 29, 49), "  Druk op een toets  ");
    // Columns 28 and 50 border the 21 message columns 29 to 49 and must keep the playfield's
    // colours.
    EXPECT_EQ(rowColours(console.screen(), 12, 28, 28), test::colours(11, 0));
    EXPECT_EQ(rowColours(console.screen(), 12, 50, 50), test::colours(11, 0));
    EXPECT_EQ(test::cellsText(console.screen(), 13, 29, 49), std::string(21, ' '));
    EXPECT_EQ(rowText(console.screen(), 10), row10);
    EXPECT_EQ(rowText(console.screen(), 14), row14);
}

}  // namespace
}  // namespace triovang
