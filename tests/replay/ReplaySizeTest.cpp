#include <gtest/gtest.h>

#include "console/Clock.h"
#include "replay/FiveMinuteGame.h"
#include "replay/ReplayCheck.h"
#include "replay/posix/ReplayFolder.h"

namespace triovang {
namespace {

TEST(ReplaySizeTest, AFiveMinuteGameOf600KeyPressesTakesAtMost1500Bytes) {
    test::FiveMinuteGame game = test::recordFiveMinuteGame();
    ASSERT_TRUE(game.endedByEsc) << "the player's game ended before five minutes";
    EXPECT_EQ(game.keysTaken, 601);  // 600 arrows and the Esc
    ASSERT_FALSE(game.replay.log.entries.empty());
    EXPECT_GE(static_cast<double>(game.replay.log.entries.back().tick) / ticksPerSecond, 300);
    std::vector<std::uint8_t> bytes = encodeReplay(game.replay);
    EXPECT_LE(bytes.size(), 1500u);
    ReplayVerdict verdict = verifyReplay(bytes);
    EXPECT_FALSE(verdict.error) << describe(verdict.error);
    EXPECT_EQ(verdict.score, game.replay.score);
    EXPECT_GT(verdict.score, 0);
}

// A game a terminal kept earlier (the page's tests play it too) still plays to its score:
// a change to what a game reads that keeps the rule version fails here.
TEST(ReplaySizeTest, AReplayKeptByAnEarlierBuildStillPlaysToItsScore) {
    ReadReplay read = readReplayFile(TRIOVANG_SOURCE_DIR "/tests/web/fixtures/terminal-game.trv");
    ASSERT_FALSE(read.error) << describe(read.error);
    ReplayVerdict verdict = verifyReplay(read.bytes);
    EXPECT_FALSE(verdict.error) << describe(verdict.error);
    EXPECT_EQ(verdict.score, 20);  // as tests/web/fixtures/terminal-game.json says
    EXPECT_FALSE(verdict.endedByEsc);
}

}  // namespace
}  // namespace triovang
