// Hostile and broken replay files: each is refused with its own message, and none
// is played as a game.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "game/PlayGame.h"
#include "game/ReplayFile.h"
#include "game/RuleVersion.h"
#include "replay/ReplayCheck.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A game left alone until "Spel over", then a key after the notice.
ReplayFile gameOverGame() {
    // The start time and the seed are fixed, so each call records the same game, and a case that
    // fails can be run again unchanged.
    VirtualConsole console(12 * 3600.0);
    console.setScriptMargin(3600);
    GameState game;
    console.seedRandom(7);
    console.pushKey(keys::left, 2);
    console.pushKey(keys::space, 200);
    ReplayFile replay;
    replay.ruleVersion = gameRuleVersion;
    // The generator's state has to be taken before play, which draws from it. The 0 for the start
    // tick only holds the place until the finished log supplies it.
    replay.start = GameStart{console.generatorState(), 0, 0, 0};
    console.startRecording();
    // False means that the game ran to its own end and was not broken off with Esc.
    EXPECT_FALSE(playRecordedPart(console, game));
    replay.log = *console.finishRecording();
    replay.start.startTick = replay.log.startTick;
    replay.score = game.playerScore[1];
    return replay;
}

// The check sum made right again after a change.
void reseal(Bytes& bytes) {
    // The check sum is the last four bytes, lowest byte first, and covers all bytes before them:
    // 0x11223344 is stored as 44 33 22 11. Without this step a changed byte would be reported as
    // damage before the fault under test is reached.
    std::uint32_t crc = replayChecksum(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// make gets the good recording and returns the bytes of a broken file; fault is the one that
// verifyReplay must report for them.
struct HostileCase {
    const char* what;
    std::function<Bytes(const ReplayFile&)> make;
    ReplayFault fault;
};

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases = {
        {"an empty file", [](const ReplayFile&) { return Bytes{}; }, ReplayFault::notReplay},
        {"a text file",
         [](const ReplayFile&) {
             std::string text = "Spel over\n";
             return Bytes(text.begin(), text.end());
         },
         ReplayFault::notReplay},
        {"10 MB",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             // The front is still a real replay, so only the size gives it away, and size has to
             // be judged before the check sum or the bytes left over.
             bytes.resize(10 * 1000 * 1000, 0x55);
             return bytes;
         },
         ReplayFault::tooLarge},
        {"cut short in its entries",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             // Takes off the four bytes of the check sum and two of the entries. The answer must
             // be "truncated", though the last four bytes left do not match as a check sum either.
             bytes.resize(bytes.size() - 6);
             return bytes;
         },
         ReplayFault::truncated},
        {"cut short in its header",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             bytes.resize(20);
             return bytes;
         },
         ReplayFault::truncated},
        {"a format version from the future",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             // Not resealed on purpose: the version must be judged before the check sum, since a
             // newer format may be laid out in another way.
             bytes[4] = 2;
             return bytes;
         },
         ReplayFault::newerFormat},
        {"another rule version",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             other.ruleVersion = gameRuleVersion + 1;
             return encodeReplay(other);
         },
         ReplayFault::otherRules},
        {"a check sum that lies",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             bytes[30] ^= 0x01;  // the score, check sum left as it was
             return bytes;
         },
         ReplayFault::damaged},
        {"bytes after the check sum",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             // The real check sum is now one byte from the end. To report this as trailing bytes,
             // the reader must find the end of the entries by itself and not take the last four
             // bytes for the sum.
             bytes.push_back(0);
             return bytes;
         },
         ReplayFault::trailingBytes},
        {"a flag no version knows",
         [](const ReplayFile& r) {
             Bytes bytes = encodeReplay(r);
             bytes[6] |= 0x80;
             reseal(bytes);
             return bytes;
         },
         ReplayFault::badHeader},
        {"a start tick past the day's last",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             // Ticks of a day run from 0, so the last good one is 1573039 and this is the first
             // one refused.
             other.start.startTick = 1573040;
             return encodeReplay(other);
         },
         ReplayFault::badHeader},
        {"a count longer than needed",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             other.log.entries.back().readsBefore = 0;
             Bytes bytes = encodeReplay(other);
             // The last entry's read count, 0, written in two bytes.
             bytes.insert(bytes.end() - 5, 0x80);
             // With the count as last byte before the sum, the end goes from 00 to 80 00 by the
             // insert, 80 80 here, 80 80 00 by the next insert and 80 00 after the erase. That
             // still means 0, but one byte would do.
             bytes[bytes.size() - 5] = 0x80;
             bytes.insert(bytes.end() - 4, 0x00);
             bytes.erase(bytes.end() - 6);
             reseal(bytes);
             return bytes;
         },
         ReplayFault::badEntry},
        {"the last key dated before the notice's pause ended (keys out of order)",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             auto& entries = other.log.entries;
             // Equal ticks are still in order within the log, so only playing the game shows that
             // its clock has already gone past this one.
             entries.back().tick = entries[entries.size() - 2].tick;
             return encodeReplay(other);
         },
         ReplayFault::clockBack},
        {"a key after the game's end",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             LogEntry extra = other.log.entries.back();
             // The game ends on the entry before this copy, so nothing ever takes it.
             extra.readsBefore = 0;
             other.log.entries.push_back(extra);
             return encodeReplay(other);
         },
         ReplayFault::entriesLeft},
        {"no key to end the game",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             other.log.entries.pop_back();
             return encodeReplay(other);
         },
         ReplayFault::endsEarly},
        {"a key where the game read the clock",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             other.log.entries.front().kind = LogEntryKind::clock;
             return encodeReplay(other);
         },
         ReplayFault::wrongRead},
        {"a score the game did not reach",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             // The log stays whole and playable; the fault shows only when the score reached in
             // play is compared with the one in the file.
             other.score += 2;
             return encodeReplay(other);
         },
         ReplayFault::wrongScore},
        {"more than two days long",
         [](const ReplayFile& r) {
             ReplayFile other = r;
             // 4719120 ticks, three days' worth, against a limit of two days or 3146080 ticks.
             other.log.entries.back().tick = 3 * 1573040;
             return encodeReplay(other);
         },
         ReplayFault::tooLong},
    };
    return cases;
}

TEST(ReplayFaultTest, TheRecordedGameItselfPlays) {
    ReplayFile replay = gameOverGame();
    // The case with the keys out of order reads the last entry but one, so a recording with fewer
    // than two would not do.
    ASSERT_GE(replay.log.entries.size(), 2u);
    ReplayVerdict verdict = verifyReplay(encodeReplay(replay));
    EXPECT_FALSE(verdict.error) << describe(verdict.error);
    EXPECT_FALSE(verdict.endedByEsc);
    EXPECT_EQ(verdict.score, replay.score);
}

// The game is recorded once and handed to each case as const, so no case can spoil the file of the
// next.
TEST(ReplayFaultTest, EveryHostileFileIsRefusedWithItsOwnMessage) {
    ReplayFile replay = gameOverGame();
    std::set<std::string> messages;
    for (const HostileCase& c : hostileCases()) {
        ReplayVerdict verdict = verifyReplay(c.make(replay));
        EXPECT_EQ(verdict.error.fault, c.fault)
            << c.what << ": refused as \"" << describe(verdict.error) << "\"";
        std::string message = describe(verdict.error);
        EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
        // The second value is held at 0, so that messages differing in nothing but that detail
        // cannot pass for different ones.
        messages.insert(describe(ReplayError{c.fault, 0}));
    }
    std::set<ReplayFault> faults;
    for (const HostileCase& c : hostileCases()) faults.insert(c.fault);
    // Some faults have two cases, so the messages are counted against the 15 distinct faults and
    // not against the 18 cases.
    EXPECT_EQ(messages.size(), faults.size()) << "two faults share a message";
}

}  // namespace
}  // namespace triovang
