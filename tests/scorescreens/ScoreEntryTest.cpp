/*
 * Plays the end of a game through updateHighScores and checks the screen, the state and the score
 * file. finishGame queues all keys, opens a store on the test's directory and makes the call,
 * while a watcher on the console copies the screen when the cursor first shows. The tests compare
 * rows of that copy and of the final screen, and fileTable loads the file afresh. A test can point
 * files at a fault layer before finishGame to record calls or make chosen ones fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "scores/EntryRule.h"
#include "scores/posix/ScoreFileSupport.h"
#include "scorescreens/ScoreEntry.h"
#include "state/ProgramState.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"

namespace triovang {
namespace {

using test::fileBytes;
using test::NamedScore;
using test::padded;

using test::pqrstu;

// Loaded names have all 15 characters, so expected lists need the blanks as well.
std::vector<NamedScore> paddedNames(std::vector<NamedScore> places) {
    for (NamedScore& p : places) p.name = padded(p.name);
    return places;
}

std::vector<NamedScore> placesOf(const ScoreTable& table) {
    std::vector<NamedScore> places;
    for (const ScorePlace& p : table.places) places.push_back({p.name, p.score});
    return places;
}

// Columns 26..54 of place p's row: number, point, name, score.
std::string placeText(int p, const std::string& name, std::int32_t score) {
    // Gives 29 characters for a score of at most seven digits: 5 for the number, 15 for the name,
    // 2 blanks and 7 for the score. The tests therefore cut 29 from offset 25, which is column 26.
    std::string number = " " + std::to_string(p) + ".  ";
    std::string digits = std::to_string(score);
    return number + padded(name) + "  " + std::string(7 - digits.size(), ' ') + digits;
}

class ScoreEntryTest : public ::testing::Test {
  protected:
    test::ScoreDirectory dir;
    test::WatchingConsole console;
    ProgramState state;
    PosixFileSystem system;
    // A pointer, so that a test can put a fault layer in between; the layer has to live until
    // finishGame returns.
    FileSystem* files = &system;
    // The screen when the cursor first shows: the name field waiting for its first key.
    std::optional<ScreenModel> entryScreen;
    bool wasVisible = false;

    void SetUp() override {
        state.playerCount = 1;
        console.locate(1, 1, false);
        console.watch = [&](const ScreenModel& s) {
            // Only the change from hidden to shown counts, and only the first is kept: with two
            // names to type, entryScreen shows the wait for the first.
            if (s.cursorVisible() && !wasVisible) {
                if (!entryScreen) entryScreen = s;
            }
            wasVisible = s.cursorVisible();
        };
    }

    // A completed game; keys are the names typed, the table is closed ten seconds later.
    void finishGame(std::int32_t score, const std::string& keys = "") {
        state.game.playerScore[1] = score;
        console.setLabel("updateHighScores after a game of " + std::to_string(score));
        console.typeText(keys);
        console.pushKey("x", 10);
        PosixScoreStore store{dir.path(), *files};
        updateHighScores(console, store, state);
    }

    // Reads through system rather than files, which keeps a layer's failures and call numbers out
    // of it, and into a table of its own, so that the result comes from the file and not from
    // state.
    std::vector<NamedScore> fileTable() {
        test::DirectoryScores loaded;
        loaded.directory = dir.path();
        ErrorState errors;
        loadScores(system, loaded, errors);
        return placesOf(loaded.table);
    }

    std::string screenRow(int row) const { return rowText(console.screen(), row); }
};

// Q and R already stand at 30, so a third 30 goes behind both to place 4; S and T move down and U
// drops out.
TEST_F(ScoreEntryTest, AQualifyingScoreGetsATypedNameAndTheTableIsSavedAndShown) {
    dir.write(fileBytes(pqrstu));
    finishGame(30, "Nina\r");
    ASSERT_TRUE(entryScreen);
    EXPECT_EQ(rowText(*entryScreen, 11).substr(30, 14), "HOOGSTE SCORES");
    EXPECT_EQ(rowText(*entryScreen, 16).substr(25, 29), placeText(3, "R", 30));
    EXPECT_EQ(rowText(*entryScreen, 17).substr(25, 29), placeText(4, "", 30));
    EXPECT_EQ(rowText(*entryScreen, 18).substr(25, 29), placeText(5, "S", 20));
    EXPECT_EQ(rowText(*entryScreen, 22), std::string(80, ' '));
    EXPECT_EQ(rowText(*entryScreen, 1), rowText(console.screen(), 1));
    EXPECT_EQ(entryScreen->cursorRow(), 17);
    // Column 26 plus the five characters of the number part: the start of the name field.
    EXPECT_EQ(entryScreen->cursorColumn(), 31);

    const std::vector<NamedScore> expected =
        paddedNames({{"P", 40}, {"Q", 30}, {"R", 30}, {"Nina", 30}, {"S", 20}, {"T", 10}});
    EXPECT_EQ(fileTable(), expected);
    EXPECT_EQ(state.scores.scoreFileStatus, 0);
    EXPECT_EQ(screenRow(17).substr(25, 29), placeText(4, "Nina", 30));
    EXPECT_EQ(screenRow(22).substr(30, 17), "Druk op een toets");
    EXPECT_FALSE(console.screen().cursorVisible());
    EXPECT_EQ(console.pendingKeys(), 0);
}

// A score has to be higher than U's 10, so 10 itself is refused.
TEST_F(ScoreEntryTest, AScoreThatDoesNotBeatPlaceSixIsNotEnteredButTheFileIsRewritten) {
    for (std::int32_t score : {10, 8, 0, -4}) {
        SCOPED_TRACE(score);
        const test::Bytes original = fileBytes(pqrstu);
        dir.write(original);
        test::FaultyFileSystem layer;
        files = &layer;
        entryScreen.reset();
        finishGame(score, "abc");
        EXPECT_FALSE(entryScreen);
        EXPECT_EQ(dir.read(), original);
        // The bytes are the same as before, so only the recorded replace shows that the file was
        // written anew.
        EXPECT_NE(layer.callNumber("replace"), 0);
        EXPECT_EQ(screenRow(19).substr(25, 29), placeText(6, "U", 10));
        EXPECT_EQ(screenRow(22).substr(30, 17), "Druk op een toets");
    }
}

// The 50 pushes the hyphens from place 2 to 3. Both places are already blank when the cursor first
// shows, and they are asked for from the top: A goes to place 1, B to place 3.
TEST_F(ScoreEntryTest, AStoredNameOfFifteenHyphensIsAskedForAgain) {
    dir.write(fileBytes(
        {{"P", 40}, {"---------------", 35}, {"R", 30}, {"S", 20}, {"T", 10}, {"U", 10}}));
    finishGame(50, "A\rB\r");
    ASSERT_TRUE(entryScreen);
    EXPECT_EQ(rowText(*entryScreen, 16).substr(25, 29), placeText(3, "", 35));
    EXPECT_EQ(rowText(*entryScreen, 14).substr(25, 29), placeText(1, "", 50));
    EXPECT_EQ(fileTable(),
              paddedNames({{"A", 50}, {"P", 40}, {"B", 35}, {"R", 30}, {"S", 20}, {"T", 10}}));
}

TEST_F(ScoreEntryTest, EnterAtOnceKeepsANameOfFifteenBlanks) {
    dir.write(fileBytes(pqrstu));
    finishGame(100, "\r");
    // R comes before Q although the file has them the other way round: entering a score can change
    // the order of equal ones, so the expected list has to spell it out.
    EXPECT_EQ(fileTable(),
              paddedNames({{"", 100}, {"P", 40}, {"R", 30}, {"Q", 30}, {"S", 20}, {"T", 10}}));
    EXPECT_EQ(screenRow(14).substr(25, 29), placeText(1, "", 100));
}

TEST_F(ScoreEntryTest, AMissingFileEndsWithTheBoxAndNothingIsSavedOrCreated) {
    finishGame(100, "Nina\r");
    EXPECT_FALSE(entryScreen);
    EXPECT_EQ(state.scores.scoreFileStatus, 53);
    EXPECT_NE(screenRow(16).find("║   Bestand niet gevonden   ║"), std::string::npos);
    EXPECT_EQ(screenRow(22).find("Druk op een toets"), std::string::npos);
    EXPECT_EQ(screenRow(11).substr(31, 14), "HOOGSTE SCORES");
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(ScoreEntryTest, AFailingSaveShowsTheBoxForTheLastFailureAndKeepsTheOldFile) {
    struct Case {
        std::vector<std::string> failingCalls;
        // codes[i] belongs to failingCalls[i]; the last one is the status expected afterwards.
        std::vector<ErrorCode> codes;
        std::string message;
    };
    const std::vector<Case> cases = {{{"replace"}, {70}, "Disk schrijfbeveiligd"},
                                     {{"writeAll", "close"}, {70, 57}, "Disk fout"},
                                     {{"open write"}, {53}, "Bestand niet gevonden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const test::Bytes original = fileBytes(pqrstu);
        dir.write(original);
        // A clean load and save number the calls as updateHighScores makes them.
        test::FaultyFileSystem probe;
        test::DirectoryScores clean;
        clean.directory = dir.path();
        ErrorState errors;
        loadScores(probe, clean, errors);
        // A name such as close can occur in the load too, so the search below starts behind the
        // load's calls.
        const std::size_t loadCalls = probe.calls.size();
        saveScores(probe, clean, errors);
        test::FaultyFileSystem layer;
        for (std::size_t i = 0; i < c.failingCalls.size(); ++i) {
            auto call = std::find(probe.calls.begin() + static_cast<std::ptrdiff_t>(loadCalls),
                                  probe.calls.end(), c.failingCalls[i]);
            ASSERT_NE(call, probe.calls.end());
            // Positions start at 0 and call numbers at 1: a name found at index 6 becomes failure
            // 7.
            layer.failures[static_cast<int>(call - probe.calls.begin()) + 1] = c.codes[i];
        }
        files = &layer;
        finishGame(100, "Nina\r");
        EXPECT_EQ(state.scores.scoreFileStatus, c.codes.back());
        EXPECT_NE(screenRow(16).find(c.message), std::string::npos);
        EXPECT_EQ(screenRow(22).find("Druk op een toets"), std::string::npos);
        EXPECT_EQ(dir.read(), original);
        // The table in memory keeps the new entry although the file went without it.
        EXPECT_EQ(state.scores.table.place(1).name, padded("Nina"));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
    }
}

}  // namespace
}  // namespace triovang
