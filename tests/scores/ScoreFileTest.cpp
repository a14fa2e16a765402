/*
 * Checks the 19-byte score record, and the loading and saving of whole score files. The record
 * tests stay in memory; the file tests put bytes in a test directory, run a load or a save through
 * the system's file layer or a faulty one, and compare the table, the error codes and the bytes
 * left behind. The faulty layer logs its calls in order and fails those whose numbers, counted
 * from 1, a test lists. A test that aims at one step of a save can make a good save first to learn
 * the step's number, then clear the log before the failing save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "errors/ErrorTrap.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreFileSupport.h"
#include "scores/ScoreRecord.h"

namespace triovang {
namespace {

using test::Bytes;
using test::fileBytes;
using test::padded;
using test::recordBytes;

// Built from a count because a literal would end at its first NUL; 15 is the width of the name in
// a record.
const std::string nulName(15, '\0');

const std::vector<test::NamedScore> sampleTable = {{"Sterrenvanger", 148}, {"Komeet", 120},
                                                   {"Nachtuil", 96},       {"Poolster", 74},
                                                   {"Maan", 50},           {"Beginneling", 26}};

// Names go in as given, without blanks behind them. That lets a test tell a place that a load left
// alone ("drie") from one it read from the file ("Komeet" filled up to 15).
ScoreTable tableOf(const std::vector<test::NamedScore>& places) {
    ScoreTable table;
    for (int p = 1; p <= scorePlaces; ++p) {
        table.place(p) = ScorePlace{places[p - 1].name, places[p - 1].score};
    }
    return table;
}

void expectTable(const ScoreTable& table, const std::vector<test::NamedScore>& places) {
    for (int p = 1; p <= scorePlaces; ++p) {
        EXPECT_EQ(table.place(p).name, places[p - 1].name) << "place " << p;
        EXPECT_EQ(table.place(p).score, places[p - 1].score) << "place " << p;
    }
}

TEST(ScoreRecordTest, ScoresAreSignedLittleEndianBothWays) {
    struct Case {
        std::int32_t score;
        Bytes bytes;
    };
    // -2 is 0xFFFFFFFE, so the low byte FE comes first; 1000 is 0x3E8 and gives E8 03.
    const std::vector<Case> cases = {{250, {0xFA, 0, 0, 0}},
                                     {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
                                     {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
                                     {INT32_MIN, {0, 0, 0, 0x80}},
                                     {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
                                     {1000, {0xE8, 0x03, 0, 0}}};
    for (const Case& c : cases) {
        ScoreRecord record{};
        putRecordScore(record, c.score);
        EXPECT_EQ(Bytes(record.begin() + 15, record.end()), c.bytes) << c.score;
        // The expected bytes are put in before reading, so the read is checked by itself even when
        // putRecordScore wrote something else. The score starts at byte 15, behind the name.
        std::copy(c.bytes.begin(), c.bytes.end(), record.begin() + 15);
        EXPECT_EQ(recordScore(record), c.score);
    }
}

TEST(ScoreRecordTest, NamesAreFilledWithBlanksOrCutAndReadBackUntrimmed) {
    ScoreRecord abc = recordOfPlace(ScorePlace{"ABC", 250});
    Bytes expected = {0x41, 0x42, 0x43};
    expected.insert(expected.end(), 12, 0x20);
    expected.insert(expected.end(), {0xFA, 0, 0, 0});
    EXPECT_EQ(Bytes(abc.begin(), abc.end()), expected);
    EXPECT_EQ(placeOfRecord(abc).name, "ABC            ");

    ScoreRecord longName = recordOfPlace(ScorePlace{"ABCDEFGHIJKLMNOPQRST", 1});
    EXPECT_EQ(recordName(longName), "ABCDEFGHIJKLMNO");

    // Three bytes, two more and ten NULs make exactly 15, so nothing is filled or cut. The length
    // 3 is given because the NUL would otherwise end the literal after A.
    const std::string odd = std::string("A\0B", 3) + "\xFF\x01" + std::string(10, '\0');
    EXPECT_EQ(recordName(recordOfPlace(ScorePlace{odd, 0})), odd);
}

// Gives each test its own directory, table and error state. Both layers exist from the start and
// files says which one a call goes through; the system's is the default.
class ScoreFileTest : public ::testing::Test {
  protected:
    test::ScoreDirectory dir;
    ScoreState scores;
    ErrorState errors;
    test::FaultyFileLayer layer;
    PosixFileLayer system;
    FileLayer* files = &system;

    void SetUp() override { scores.directory = dir.path(); }
    // Leaves the layer's failures and calls as they are, so a test that loops must clear them
    // itself.
    void useFaultyLayer() { files = &layer; }
};

// The six scores are not in order and must come back in the file's order, so a load that sorted
// them would fail. The empty name comes back as 15 blanks.
TEST_F(ScoreFileTest, LoadsTheByteExamplesOfACompleteFile) {
    dir.write(fileBytes({{"ABC", 250},
                         {"Min twee", -2},
                         {"Min een", -1},
                         {"Laagste", INT32_MIN},
                         {"Duizend", 1000},
                         {"", 0}}));
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 0);
    EXPECT_EQ(errors.lastError, 0);
    expectTable(scores.table, {{padded("ABC"), 250},
                               {padded("Min twee"), -2},
                               {padded("Min een"), -1},
                               {padded("Laagste"), INT32_MIN},
                               {padded("Duizend"), 1000},
                               {padded(""), 0}});
}

// The lowest score of a table in order stands in place 6, and a score below zero has its top
// byte set: the last of the file's 114 bytes.
TEST_F(ScoreFileTest, PlaceSixOfAWholeFileLoadsWithItsTopScoreByte) {
    for (std::int32_t lowest : {-1, -300, INT32_MIN}) {
        SCOPED_TRACE(lowest);
        std::vector<test::NamedScore> places = sampleTable;
        places[5] = {"Onder de nul", lowest};
        const Bytes file = fileBytes(places);
        ASSERT_EQ(file.size(), 114u);
        // A lost last byte would read as zero, so it must not be zero here or the loss would go
        // unseen: -300 without its top byte would load as 16776916.
        ASSERT_NE(file.back(), 0);
        dir.write(file);
        loadScores(*files, scores, errors);
        EXPECT_EQ(errors.lastError, 0);
        EXPECT_EQ(scores.table.place(6).name, padded("Onder de nul"));
        EXPECT_EQ(scores.table.place(6).score, lowest);
        saveScores(*files, scores, errors);
        EXPECT_EQ(dir.read(), file);
    }
}

TEST_F(ScoreFileTest, ShortFilesReadZeroBytesBehindTheirEndWithoutError) {
    dir.write({});
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 0);
    EXPECT_EQ(errors.lastError, 0);
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(scores.table.place(p).name, nulName);
        EXPECT_EQ(scores.table.place(p).score, 0);
    }

    // Five records take 95 bytes, so the cut at 100 leaves 5 bytes of record six: "Begin" of its
    // name and nothing of its score.
    Bytes hundred = fileBytes(sampleTable);
    hundred.resize(100);
    dir.write(hundred);
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 0);
    EXPECT_EQ(errors.lastError, 0);
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(scores.table.place(p).name, padded(sampleTable[p - 1].name));
        EXPECT_EQ(scores.table.place(p).score, sampleTable[p - 1].score);
    }
    EXPECT_EQ(scores.table.place(6).name, std::string("Begin") + std::string(10, '\0'));
    EXPECT_EQ(scores.table.place(6).score, 0);
}

TEST_F(ScoreFileTest, SavingWhatWasLoadedLeavesTheFileUnchanged) {
    // NULs, control bytes, 0xFF and both score limits must come through unchanged. Since the
    // scores are not in order, a save that sorted them would change the file too.
    Bytes original = fileBytes({{std::string("\0\0\0Nul", 6), -7},
                                {std::string(15, '\xFF'), INT32_MAX},
                                {"  spaties voor", 3},
                                {std::string(15, '\0'), 0},
                                {"\x01\x1b\x82", INT32_MIN},
                                {"---------------", 1}});
    ASSERT_EQ(original.size(), 114u);
    dir.write(original);
    loadScores(*files, scores, errors);
    saveScores(*files, scores, errors);
    EXPECT_EQ(errors.lastError, 0);
    EXPECT_EQ(dir.read(), original);
}

// A save merges the game's entry into the table the file holds at that moment, all six
// records of 19 bytes, 114 in all: here another game has saved since this one loaded, with a
// negative score in place 6, whose last byte (0xFF) is the file's last.
TEST_F(ScoreFileTest, AnEntryIsMergedIntoTheWholeTableTheFileHoldsWhenItIsSaved) {
    const std::vector<test::NamedScore> savedMeanwhile = {{"P", 40}, {"Q", 30}, {"R", 30},
                                                          {"S", 20}, {"T", 10}, {"Zes", -6}};
    struct Case {
        const char* what;
        test::NamedScore entry;
        std::vector<test::NamedScore> saved;
    };
    for (const Case& c : {
             Case{"an entry that beats place 6",
                  {"Anna", 5},
                  {{"P", 40}, {"Q", 30}, {"R", 30}, {"S", 20}, {"T", 10}, {"Anna", 5}}},
             Case{"an entry below place 6", {"Bert", -7}, savedMeanwhile},
         }) {
        SCOPED_TRACE(c.what);
        dir.write(fileBytes(sampleTable));
        loadScores(*files, scores, errors);
        // The table in memory is now out of date. A save that started from it would write
        // sampleTable's names back over the newer ones.
        dir.write(fileBytes(savedMeanwhile));
        const ScorePlace entry{padded(c.entry.name), c.entry.score};
        saveUpdatedScores(
            *files, scores,
            [&](ScoreTable& table) {
                // An equal score stays out as well. With -6 in place 6, -7 returns here and the
                // table stays as it was read, while 5 replaces "Zes" and needs no exchange, being
                // below 10.
                if (table.place(scorePlaces).score >= entry.score) return;
                table.place(scorePlaces) = entry;
                sortScoreTable(table);
            },
            errors);
        EXPECT_EQ(errors.lastError, 0);
        ASSERT_EQ(fileBytes(c.saved).size(), 114u);
        EXPECT_EQ(dir.read(), fileBytes(c.saved));
        std::vector<test::NamedScore> shown;
        for (const test::NamedScore& p : c.saved) shown.push_back({padded(p.name), p.score});
        expectTable(scores.table, shown);
    }
}

TEST_F(ScoreFileTest, ASaveKeepsTheBytesBehindRecordSixAndFillsUpAShortFile) {
    Bytes extra = {'n', 'o', 'g', 0, 0xFF, 'm', 'e', 'e', 'r'};
    Bytes withTail = fileBytes(sampleTable);
    withTail.insert(withTail.end(), extra.begin(), extra.end());
    dir.write(withTail);
    loadScores(*files, scores, errors);
    scores.table.place(6) = ScorePlace{"Nieuw", 30};
    saveScores(*files, scores, errors);
    EXPECT_EQ(errors.lastError, 0);
    Bytes expected = fileBytes({sampleTable[0],
                                sampleTable[1],
                                sampleTable[2],
                                sampleTable[3],
                                sampleTable[4],
                                {"Nieuw", 30}});
    expected.insert(expected.end(), extra.begin(), extra.end());
    EXPECT_EQ(dir.read(), expected);

    // Two bytes load as a name of A, B and 13 NULs with score 0, followed by five records of
    // zeros. Saving writes out all of that, so the file grows from 2 bytes to 114.
    dir.write({'A', 'B'});
    loadScores(*files, scores, errors);
    saveScores(*files, scores, errors);
    Bytes grown = recordBytes(std::string("AB") + std::string(13, '\0'), 0);
    for (int r = 2; r <= 6; ++r) {
        Bytes empty = recordBytes(nulName, 0);
        grown.insert(grown.end(), empty.begin(), empty.end());
    }
    EXPECT_EQ(dir.read(), grown);
}

TEST_F(ScoreFileTest, AMissingFileIsReportedAndNeverCreated) {
    // A table is set first to show that a failed load leaves it as it was.
    scores.table = tableOf(sampleTable);
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 53);
    EXPECT_EQ(errors.lastError, 53);
    expectTable(scores.table, sampleTable);

    saveScores(*files, scores, errors);
    EXPECT_EQ(errors.lastError, 53);
    EXPECT_EQ(scores.scoreFileStatus, 53);
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(ScoreFileTest, OnlyTheExistenceTestDecidesTheLoadsStatus) {
    dir.write(fileBytes(sampleTable));
    useFaultyLayer();
    // Fails the first call. The load then stops with that code as its status, without trying any
    // record.
    layer.failures = {{1, errorCodes::driveNotReady}};
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 71);
    EXPECT_EQ(layer.calls, std::vector<std::string>{"open read"});

    // Calls: open read, close, open write, then one readAt per record.
    scores.table =
        tableOf({{"een", 1}, {"twee", 2}, {"drie", 3}, {"vier", 4}, {"vijf", 5}, {"zes", 6}});
    layer.calls.clear();
    // Three calls come before the records, so call 6 reads record 3. That place keeps its old
    // entry, the records behind it still load, and the code goes to lastError while
    // scoreFileStatus stays 0.
    layer.failures = {{6, errorCodes::mediaError}};
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 0);
    EXPECT_EQ(errors.lastError, 72);
    EXPECT_EQ(scores.table.place(2).name, padded("Komeet"));
    EXPECT_EQ(scores.table.place(3).name, "drie");
    EXPECT_EQ(scores.table.place(3).score, 3);
    EXPECT_EQ(scores.table.place(4).name, padded("Poolster"));
}

TEST_F(ScoreFileTest, AFileThatMayNotBeWrittenStillLoads) {
    dir.write(fileBytes(sampleTable));
    useFaultyLayer();
    // Call 3 is the open for writing. When it is refused, the load opens the file again for
    // reading; the vector counts from 0, so calls[3] below is the fourth call.
    layer.failures = {{3, errorCodes::accessDenied}};
    loadScores(*files, scores, errors);
    EXPECT_EQ(scores.scoreFileStatus, 0);
    EXPECT_EQ(layer.calls[3], "open read");
    expectTable(scores.table, {{padded("Sterrenvanger"), 148},
                               {padded("Komeet"), 120},
                               {padded("Nachtuil"), 96},
                               {padded("Poolster"), 74},
                               {padded("Maan"), 50},
                               {padded("Beginneling"), 26}});
}

TEST_F(ScoreFileTest, ASaveKeepsTheFilesPermissionsAndIsOnTheDiskBeforeItReplacesTheOld) {
    dir.write(fileBytes(sampleTable));
    ::chmod(dir.scoreFile().c_str(), 0640);
    useFaultyLayer();
    loadScores(*files, scores, errors);
    layer.calls.clear();
    saveScores(*files, scores, errors);
    EXPECT_EQ(errors.lastError, 0);
    struct stat status {};
    ASSERT_EQ(::stat(dir.scoreFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The contents are flushed before replace, so that a power loss cannot leave the file's name
    // on data that had not reached the disk. The directory is flushed after it, because the
    // replacement is itself a change to the directory. Owner and mode are set before the new file
    // has any contents.
    EXPECT_EQ(layer.calls,
              (std::vector<std::string>{"open write", "status", "resolveLinks", "readAt",
                                        "createTemporary", "keepOwnerAndMode", "writeAll",
                                        "copyTail", "flushToDisk", "linkTemporary", "close",
                                        "replace", "flushDirectory", "removeLeftovers", "close"}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
}

// Whatever call fails, and wherever the program stops, the file holds one whole table and no
// file stays open; once the new file has taken the old one's place, the save has succeeded.
TEST_F(ScoreFileTest, ASaveNeverLeavesAHalfWrittenTable) {
    const Bytes oldFile = fileBytes(sampleTable);
    dir.write(oldFile);
    loadScores(*files, scores, errors);
    for (int p = 1; p <= 6; ++p) scores.table.place(p) = ScorePlace{"Nieuw", 200 - p};
    const Bytes newFile = fileBytes({{"Nieuw", 199},
                                     {"Nieuw", 198},
                                     {"Nieuw", 197},
                                     {"Nieuw", 196},
                                     {"Nieuw", 195},
                                     {"Nieuw", 194}});
    useFaultyLayer();
    // Runs after each call of the saves below, failing ones included. A failed ASSERT in a lambda
    // returns from just the lambda, so the test goes on after it.
    layer.afterEach = [&](const std::string& call) {
        std::optional<Bytes> now = dir.read();
        ASSERT_TRUE(now == oldFile || now == newFile) << "after " << call;
    };
    saveScores(*files, scores, errors);
    ASSERT_EQ(dir.read(), newFile);
    // The load above went through the system's layer, so calls holds this save's steps and nothing
    // else.
    const int calls = static_cast<int>(layer.calls.size());
    const int replaceCall = layer.callNumber("replace");
    const int descriptors = test::openDescriptors();

    for (int failing = 1; failing <= calls; ++failing) {
        dir.write(oldFile);
        layer.calls.clear();
        layer.failures = {{failing, errorCodes::deviceIoError}};
        saveScores(*files, scores, errors);
        SCOPED_TRACE("failing call " + std::to_string(failing));
        // Replace is the turning point. In the order of the test above it is call 12: a failure
        // there gives 57 and the old table, one at call 13 gives 0 and the new table. As 57 came
        // just before, a save that succeeds must also set lastError back to 0.
        EXPECT_EQ(errors.lastError, failing <= replaceCall ? 57 : 0);
        EXPECT_EQ(dir.read(), failing <= replaceCall ? oldFile : newFile);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
        EXPECT_EQ(test::openDescriptors(), descriptors);
    }
}

TEST_F(ScoreFileTest, TheLastFailingStepOfASaveDecidesItsCode) {
    dir.write(fileBytes(sampleTable));
    useFaultyLayer();
    loadScores(*files, scores, errors);
    layer.calls.clear();
    saveScores(*files, scores, errors);
    const int writeCall = layer.callNumber("writeAll");
    const int closeCall = layer.callNumber("close");
    ASSERT_LT(writeCall, closeCall);
    // The calls that write the new file and close it.
    layer.calls.clear();
    // The write fails first and the close after it, and the later code, 57, is the one that stays.
    // The second part fails the write alone and gets 70, which shows that the write has a code of
    // its own to be replaced.
    layer.failures = {{writeCall, errorCodes::writeProtected},
                      {closeCall, errorCodes::deviceIoError}};
    saveScores(*files, scores, errors);
    EXPECT_EQ(errors.lastError, 57);
    layer.calls.clear();
    layer.failures = {{writeCall, errorCodes::writeProtected}};
    saveScores(*files, scores, errors);
    EXPECT_EQ(errors.lastError, 70);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
}

// No room for the new file, at whichever of its steps the disk or the quota runs out: the
// records go over the old ones and the bytes behind them stay.
TEST_F(ScoreFileTest, NoRoomForTheNewFileWritesTheRecordsInPlace) {
    const Bytes tail = {'S', 'T', 'A', 'A', 'R', 'T'};
    Bytes oldFile = fileBytes(sampleTable);
    oldFile.insert(oldFile.end(), tail.begin(), tail.end());
    for (const char* full :
         {"createTemporary", "writeAll", "copyTail", "flushToDisk", "linkTemporary"}) {
        SCOPED_TRACE(full);
        dir.write(oldFile);
        useFaultyLayer();
        // The failure set in the pass before is still there and would hit this load or the trial
        // save.
        layer.failures.clear();
        layer.calls.clear();
        loadScores(*files, scores, errors);
        scores.table.place(6) = ScorePlace{padded("Nieuw"), 30};
        const std::size_t loadCalls = layer.calls.size();
        saveScores(*files, scores, errors);
        // Found in the log of load and save together, then counted from the save's start, since
        // the log is cleared before the failing run: with 10 calls in the load, a step at index 16
        // is call 16 - 10 + 1 = 7.
        const auto step = std::find(layer.calls.begin() + static_cast<std::ptrdiff_t>(loadCalls),
                                    layer.calls.end(), full);
        ASSERT_NE(step, layer.calls.end());
        // The trial save has already stored "Nieuw". Without the old bytes back, the check on the
        // file would pass even if the next save wrote nothing.
        dir.write(oldFile);
        layer.calls.clear();
        layer.failures = {
            {static_cast<int>(step - layer.calls.begin()) - static_cast<int>(loadCalls) + 1,
             errorCodes::mediaError}};
        saveScores(*files, scores, errors);
        EXPECT_EQ(errors.lastError, 0);
        Bytes expected = tableBytes(scores.table);
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(dir.read(), expected);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
    }
}

// A file made without a name that the system refuses to name is written again under a
// name; any other failure to name it fails the save as before.
TEST_F(ScoreFileTest, ANewFileThatCannotBeNamedIsWrittenAgainUnderAName) {
    struct Case {
        ErrorCode linkFailure;
        ErrorCode outcome;
    };
    // The first two codes count as a refusal to name the file and must end in 0; deviceIoError
    // does not and comes out as the save's own code.
    for (Case c : {Case{errorCodes::fileNotFound, 0}, Case{errorCodes::accessDenied, 0},
                   Case{errorCodes::deviceIoError, errorCodes::deviceIoError}}) {
        SCOPED_TRACE(c.linkFailure);
        const Bytes oldFile = fileBytes(sampleTable);
        dir.write(oldFile);
        useFaultyLayer();
        layer.failures.clear();
        loadScores(*files, scores, errors);
        scores.table.place(6) = ScorePlace{padded("Nieuw"), 30};
        layer.calls.clear();
        saveScores(*files, scores, errors);
        // callNumber gives 0 for a call that was not made, which both the skip and the check on
        // createNamedTemporary rely on.
        const int linkCall = layer.callNumber("linkTemporary");
        if (linkCall == 0) GTEST_SKIP() << "this file system makes no files without a name";
        dir.write(oldFile);
        layer.calls.clear();
        layer.failures = {{linkCall, c.linkFailure}};
        saveScores(*files, scores, errors);
        EXPECT_EQ(errors.lastError, c.outcome);
        EXPECT_EQ(dir.read(), c.outcome == 0 ? tableBytes(scores.table) : oldFile);
        EXPECT_EQ(layer.callNumber("createNamedTemporary") != 0, c.outcome == 0);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
    }
}

}  // namespace
}  // namespace triovang
