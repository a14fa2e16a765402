/*
 * Records a five-minute game, encodes its replay and verifies the bytes, checking that they fit in
 * 1500 and that the verdict gives back the recorded score.
 */
#include <gtest/gtest.h>

#include "console/Clock.h"
#include "replay/FiveMinuteGame.h"
#include "replay/ReplayCheck.h"

namespace triovang {
namespace {

TEST(ReplaySizeTest, AFiveMinuteGameOf600KeyPressesTakesAtMost1500Bytes) {
    test::FiveMinuteGame game = test::recordFiveMinuteGame();
    ASSERT_TRUE(game.endedByEsc) << "the player's game ended before five minutes";
    EXPECT_EQ(game.keysTaken, 601);  // 600 arrows and the Esc
    // Calling back() on an empty vector is undefined, so an empty log must stop the test here.
    ASSERT_FALSE(game.replay.log.entries.empty());
    EXPECT_GE(static_cast<double>(game.replay.log.entries.back().tick) / ticksPerSecond, 300);
    std::vector<std::uint8_t> bytes = encodeReplay(game.replay);
    EXPECT_LE(bytes.size(), 1500u);
    ReplayVerdict verdict = verifyReplay(bytes);
    EXPECT_FALSE(verdict.error) << describe(verdict.error);
    EXPECT_EQ(verdict.score, game.replay.score);
    EXPECT_GT(verdict.score, 0);
}

}  // namespace
}  // namespace triovang
