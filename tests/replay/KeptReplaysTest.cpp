// Which replays a player keeps, by name alone, and the folder on a real file
// system: a game kept whole under its name, the folder pruned to the last 50 and
// the games in the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "replay/FiveMinuteGame.h"
#include "replay/KeptReplays.h"
#include "replay/ReplayCheck.h"
#include "replay/posix/ReplayFolder.h"

namespace triovang {
namespace {

// Day and second are padded to two digits, so the names sort as text in order of time: nameAt(1,
// 4, 88) gives "20260101-120004-88.trv". Arguments of 100 or more would break that order.
std::string nameAt(int day, int second, int score) {
    char name[64];
    std::snprintf(name, sizeof name, "202601%02d-1200%02d-%d.trv", day, second, score);
    return name;
}

// Fills the places from the first on and leaves the rest as ScoreTable sets them; scores must not
// hold more values than the table has places.
ScoreTable tableOf(std::vector<int> scores) {
    ScoreTable table;
    for (std::size_t i = 0; i < scores.size(); ++i) table.places[i] = {"naam", scores[i]};
    return table;
}

TEST(KeptReplaysTest, NamesTellTheirScore) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so these fields mean 2 January 2026.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    EXPECT_EQ(keptReplayName(local, 42), "20260102-090507-42.trv");
    struct Case {
        const char* name;
        std::optional<std::int32_t> score;
    };
    // 2147483647 is the largest 32-bit score; one more has to give nullopt, not wrap round. The
    // whole name must match, so a ".part" at the end or a minus sign before the score refuses it.
    for (const Case& c :
         {Case{"20260102-090507-42.trv", 42}, Case{"20260102-090507-0.trv", 0},
          Case{"20260102-090507-2147483647.trv", 2147483647},
          Case{"20260102-090507-2147483648.trv", std::nullopt},
          Case{"20260102-090507--2.trv", std::nullopt}, Case{"20260102-090507-.trv", std::nullopt},
          Case{"20260102-090507-4.trv.part", std::nullopt}, Case{".kept-a1b2c3", std::nullopt},
          Case{"TRIOVANG.HS", std::nullopt}, Case{"2026010x-090507-4.trv", std::nullopt}}) {
        EXPECT_EQ(scoreOfKeptName(c.name), c.score) << c.name;
    }
}

TEST(KeptReplaysTest, KeepsTheLast50AndTheOldestGameOfEachScoreInTheTable) {
    std::vector<std::string> names;
    // Games 0 to 49 fall on day 1 and 50 to 59 on day 2. Game 3 scores 88 in place of 6; game 44
    // scores 88 too, but stays as one of the last 50 anyway.
    for (int i = 0; i < 60; ++i) names.push_back(nameAt(1 + i / 50, i % 50, i == 3 ? 88 : 2 * i));
    names.push_back(nameAt(1, 4, 88));  // equals 88: only the older one stands in the table
    // Counted as a game, this name would sort last, take one of the 50 places and push out game
    // 10.
    names.push_back("notes.txt");
    // Newest first, so the result cannot lean on the order in which the names come in.
    std::reverse(names.begin(), names.end());
    // 88 once, 10 (game 5) and 0 (game 0) each once; 500 with no game.
    std::vector<std::string> removed =
        keptReplaysToRemove(names, tableOf({500, 88, 10, 0, -3, -3}));
    std::set<std::string> expected;
    for (int i = 1; i < 10; ++i) {
        if (i != 3 && i != 5) expected.insert(nameAt(1, i, 2 * i));
    }
    expected.insert(nameAt(1, 4, 88));
    // The set hides a name listed twice, the count below does not: 62 names, less the text file
    // and 8 removed, leave 53.
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), expected);
    EXPECT_EQ(names.size() - 1 - removed.size(), 53u);  // 50, the 88, the 10 and the 0
}

class ScratchFolder {
  public:
    ScratchFolder() {
        // mkdtemp writes its choice over the six X's in place, so it needs a string of our own
        // that it can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "triovang-replays-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // The constructor does not make this subfolder: a test either creates it or leaves that to
    // ReplayFolder.
    std::string replays() const { return path_ + "/replays"; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(replays())) {
            out.push_back(entry.path().filename());
        }
        // A directory is listed in no fixed order, and the binary_search on this result needs a
        // sorted one.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::string path_;
};

TEST(ReplayFolderTest, KeepsEachGameWholeUnderItsNameAndPrunesTheFolder) {
    ScratchFolder scratch;
    ReplayFolder folder(scratch.replays());
    test::FiveMinuteGame game = test::recordFiveMinuteGame(6);
    // The game's own score is in the table, which is what must save its file once 50 newer ones
    // exist.
    ScoreTable table = tableOf({9999, 9998, 9997, 9996, 9995, game.replay.score});
    folder.keep(game.replay, table);
    ASSERT_FALSE(folder.lastKept().empty());
    std::string first = folder.lastKept();
    ReadReplay read = readReplayFile(first);
    ASSERT_FALSE(read.error);
    ReplayVerdict verdict = verifyReplay(read.bytes);
    EXPECT_FALSE(verdict.error) << describe(verdict.error);
    EXPECT_EQ(verdict.score, game.replay.score);
    EXPECT_EQ(scoreOfKeptName(std::filesystem::path(first).filename().string()), game.replay.score);
    ParsedReplay parsed = parseReplay(read.bytes);
    ASSERT_TRUE(parsed.replay);
    // The recording never sets playedAt, so a value this large was filled in on the way to the
    // file.
    EXPECT_GT(parsed.replay->playedAt, 1700000000);

    // 54 more games within a few seconds: each its own name, the last 50 and the
    // first (whose score stands in the table) left, no temporary file behind.
    for (int i = 0; i < 54; ++i) {
        // The same seed gives the same game each time; only the score changes. It no longer fits
        // the log, so verifyReplay would refuse these files, but pruning goes by name.
        ReplayFile small = test::recordFiveMinuteGame(6).replay;
        small.score += 2 * (i + 1);  // a score the table does not hold
        folder.keep(small, table);
        ASSERT_FALSE(folder.lastKept().empty()) << i;
    }
    std::vector<std::string> names = scratch.names();
    // 55 games were kept: the newest 50 are those with i from 4 to 53, the first stays for its
    // score, and i from 0 to 3 are gone.
    EXPECT_EQ(names.size(), 51u);
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(),
                                   std::filesystem::path(first).filename().string()));
    // Asks only whether the name holds a score, so 0 would pass too; a leftover such as
    // ".kept-a1b2c3" would not.
    for (const std::string& name : names) EXPECT_TRUE(scoreOfKeptName(name)) << name;
}

TEST(ReplayFolderTest, AFileTooLargeIsNotReadWhole) {
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch.replays());
    std::string path = scratch.replays() + "/big.trv";
    {
        // The inner block closes the stream, so all 160 * 65536 = 10485760 bytes are written out
        // before the file is read.
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 16, 'x');
        for (int i = 0; i < 160; ++i) out << block;  // 10 MiB
    }
    ReadReplay read = readReplayFile(path);
    EXPECT_EQ(read.error.fault, ReplayFault::tooLarge);
    EXPECT_TRUE(read.bytes.empty());
    // A folder can exist and still not be read as a file; it gives the same fault as a path where
    // nothing stands.
    EXPECT_EQ(readReplayFile(scratch.replays()).error.fault, ReplayFault::unreadable);
    EXPECT_EQ(readReplayFile(scratch.replays() + "/none.trv").error.fault, ReplayFault::unreadable);
}

}  // namespace
}  // namespace triovang
