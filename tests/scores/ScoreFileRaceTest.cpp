// Two games in one directory: real processes that save at the same time, one
// that keeps the file locked, and saves killed at random moments. No save
// loses an entry that another finished save wrote, no table is ever mixed,
// and a save that cannot get the file in time shows the box instead of
// waiting on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scores/FileLayer.h"
#include "scores/ScoreEntry.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreFileSupport.h"
#include "scores/ScoreRecord.h"
#include "scores/posix/PosixFileLayer.h"
#include "state/ProgramState.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"

namespace triovang {
namespace {

using test::fileBytes;
using test::NamedScore;
using test::padded;

using test::pqrstu;

// A child ends with this when what it saved, or showed, is not what it should be.
constexpr int childFailed = 3;
constexpr unsigned childWatchdogSeconds = 12;

// Blocks on a pipe until the other side writes a byte (or closes it).
void awaitByte(int fd) {
    char byte = 0;
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}
void sendByte(int fd) {
    const char byte = 1;
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        for (int fd : ends) {
            if (fd >= 0) ::close(fd);
        }
    }
    int in() const { return ends[0]; }
    int out() const { return ends[1]; }
};

int exitCodeOf(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Columns 26..54 of place p's row: number, point, name, score.
std::string placeText(int p, const ScorePlace& place) {
    std::string digits = std::to_string(place.score);
    return " " + std::to_string(p) + ".  " + place.name + "  " +
           std::string(7 - digits.size(), ' ') + digits;
}

// One game that ends with score and the name typed, in a process of its own. Once its name
// field waits for the first key it writes to reached (if given) and waits for a byte on go.
// It ends with 0 when it saved, showed the table it saved and the file holds that table.
pid_t gameInChild(const std::string& directory, std::int32_t score, const std::string& name,
                  int reached, int go) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::alarm(childWatchdogSeconds);
    test::WatchingConsole console;
    ProgramState state;
    PosixFileLayer files;
    state.playerCount = 1;
    state.scores.directory = directory;
    state.game.playerScore[1] = score;
    bool waited = false;
    console.locate(1, 1, false);
    console.watch = [&](const ScreenModel& screen) {
        if (!screen.cursorVisible() || waited) return;
        waited = true;
        if (reached >= 0) sendByte(reached);
        if (go >= 0) awaitByte(go);
    };
    console.typeText(name + "\r");
    console.pushKey("x", 10);
    updateHighScores(console, files, state);
    ScoreState stored;
    stored.directory = directory;
    loadScores(files, stored, state.errors);
    bool good = state.scores.scoreFileStatus == 0 && waited;
    for (int p = 1; p <= scorePlaces; ++p) {
        good = good && stored.table.place(p).name == state.scores.table.place(p).name &&
               stored.table.place(p).score == state.scores.table.place(p).score &&
               rowText(console.screen(), 13 + p).substr(25, 29) ==
                   placeText(p, state.scores.table.place(p));
    }
    ::_exit(good ? 0 : childFailed);
}

std::vector<NamedScore> fileTable(const std::string& directory) {
    PosixFileLayer files;
    ScoreState scores;
    scores.directory = directory;
    ErrorState errors;
    loadScores(files, scores, errors);
    std::vector<NamedScore> places;
    for (const ScorePlace& p : scores.table.places) places.push_back({p.name, p.score});
    return places;
}

// A waits in its name entry while B plays and saves, or both wait and are let go in turn:
// in either order the file ends with both names, and each game shows the table it saved.
TEST(ScoreFileRaceTest, TwoGamesSavingAtOnceKeepBothEntries) {
    struct Case {
        const char* what;
        bool bothWait;
        bool annaFirst;
    };
    const std::vector<Case> cases = {{"Bert plays and saves while Anna types", false, false},
                                     {"both type, Anna saves first", true, true},
                                     {"both type, Bert saves first", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScoreDirectory dir;
        dir.write(fileBytes(pqrstu));
        Pipe annaReached, annaGo, bertReached, bertGo;
        const pid_t anna = gameInChild(dir.path(), 52, "Anna", annaReached.out(), annaGo.in());
        awaitByte(annaReached.in());
        const pid_t bert = gameInChild(dir.path(), 46, "Bert", c.bothWait ? bertReached.out() : -1,
                                       c.bothWait ? bertGo.in() : -1);
        if (c.bothWait) {
            awaitByte(bertReached.in());
            const bool annaFirst = c.annaFirst;
            sendByte(annaFirst ? annaGo.out() : bertGo.out());
            EXPECT_EQ(exitCodeOf(annaFirst ? anna : bert), 0);
            sendByte(annaFirst ? bertGo.out() : annaGo.out());
            EXPECT_EQ(exitCodeOf(annaFirst ? bert : anna), 0);
        } else {
            EXPECT_EQ(exitCodeOf(bert), 0);
            sendByte(annaGo.out());
            EXPECT_EQ(exitCodeOf(anna), 0);
        }
        EXPECT_EQ(fileTable(dir.path()), (std::vector<NamedScore>{{padded("Anna"), 52},
                                                                  {padded("Bert"), 46},
                                                                  {padded("P"), 40},
                                                                  {padded("Q"), 30},
                                                                  {padded("R"), 30},
                                                                  {padded("S"), 20}}));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
    }
}

// Holds a lock on the file, as a save of another game does, until it is killed.
pid_t lockHolderInChild(const std::string& path, int locked) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::alarm(childWatchdogSeconds);
    const int fd = ::open(path.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLKW, &lock) != 0) ::_exit(childFailed);
    sendByte(locked);
    while (true) ::pause();
}

TEST(ScoreFileRaceTest, AFileLockedPastTheWaitGivesTheBoxAndKeepsTheOldTable) {
    test::ScoreDirectory dir;
    const test::Bytes original = fileBytes(pqrstu);
    dir.write(original);
    test::WatchingConsole console;
    ProgramState state;
    PosixFileLayer files;
    state.playerCount = 1;
    state.scores.directory = dir.path();
    state.game.playerScore[1] = 52;
    // The lock is taken while the player types, as another game's long save would.
    Pipe locked;
    pid_t holder = -1;
    std::chrono::steady_clock::time_point lockTaken;
    std::optional<std::chrono::steady_clock::time_point> boxShown;
    console.locate(1, 1, false);
    console.watch = [&](const ScreenModel& screen) {
        if (screen.cursorVisible() && holder < 0) {
            holder = lockHolderInChild(dir.scoreFile(), locked.out());
            awaitByte(locked.in());
            lockTaken = std::chrono::steady_clock::now();
        }
        if (!boxShown && holder > 0 && rowText(screen, 16).find("Disk fout") != std::string::npos) {
            boxShown = std::chrono::steady_clock::now();
        }
    };
    console.typeText("Anna\r");
    console.pushKey("x", 10);
    updateHighScores(console, files, state);
    ASSERT_GT(holder, 0);
    ::kill(holder, SIGKILL);
    exitCodeOf(holder);
    EXPECT_EQ(state.scores.scoreFileStatus, lockWaitCode);
    EXPECT_NE(rowText(console.screen(), 16).find("║         Disk fout         ║"),
              std::string::npos);
    EXPECT_EQ(dir.read(), original);
    // The save waits five seconds for the lock, then gives up.
    ASSERT_TRUE(boxShown) << "the box was never shown";
    const double waited = std::chrono::duration<double>(*boxShown - lockTaken).count();
    EXPECT_NEAR(waited, 5.0, 0.5);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
}

// Every save's entry has a name of its own, made from its score.
std::string entryName(std::int32_t score) {
    return padded("G" + std::to_string(score));
}

// Saves one entry as a game's score entry does; ends with 0 once the save has succeeded.
pid_t saveInChild(const std::string& directory, std::int32_t score) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::alarm(childWatchdogSeconds);
    PosixFileLayer files;
    ScoreState scores;
    scores.directory = directory;
    ErrorState errors;
    const ScorePlace entry{entryName(score), score};
    saveUpdatedScores(
        files, scores,
        [&](ScoreTable& table) {
            if (table.place(scorePlaces).score >= entry.score) return;
            table.place(scorePlaces) = entry;
            sortScoreTable(table);
        },
        errors);
    ::_exit(errors.lastError == 0 ? 0 : 1);
}

// Two saves at a time, one of them killed at a random moment: whatever the moment, the file
// holds six whole records of saves, best first, with every entry of a save that finished
// unless six better ones came after it, and the bytes behind the records.
TEST(ScoreFileRaceTest, SavesKilledWhileAnotherSavesNeverLoseAFinishedEntry) {
    constexpr int rounds = 200;
    test::ScoreDirectory dir;
    const test::Bytes tail = {'S', 'T', 'A', 'A', 'R', 'T'};
    test::Bytes original = fileBytes(pqrstu);
    original.insert(original.end(), tail.begin(), tail.end());
    dir.write(original);
    std::set<std::pair<std::string, std::int32_t>> known;
    for (const NamedScore& p : pqrstu) known.insert({padded(p.name), p.score});
    std::vector<std::int32_t> finished;
    std::mt19937 random(23);
    int killedBeforeTheEnd = 0;
    // The kill comes at a random moment within this many microseconds of the start. A busy
    // machine (or a sanitizer) makes a save slower or faster than on a quiet one: the window
    // follows what the kills meet, so that they keep falling across the saves.
    useconds_t killWindow = 4000;
    for (int round = 0; round < rounds; ++round) {
        const std::int32_t first = 100 + 2 * round;
        const pid_t children[2] = {saveInChild(dir.path(), first),
                                   saveInChild(dir.path(), first + 1)};
        known.insert({entryName(first), first});
        known.insert({entryName(first + 1), first + 1});
        const int victim = round % 2;
        ::usleep(std::uniform_int_distribution<useconds_t>(0, killWindow)(random));
        ::kill(children[victim], SIGKILL);
        for (int i = 0; i < 2; ++i) {
            const int code = exitCodeOf(children[i]);
            if (code == 0) finished.push_back(first + i);
            if (code == -SIGKILL) ++killedBeforeTheEnd;
            ASSERT_TRUE(code == 0 || (i == victim && code == -SIGKILL)) << "round " << round;
            if (i == victim) {
                killWindow = code == 0 ? std::max<useconds_t>(500, killWindow * 3 / 4)
                                       : std::min<useconds_t>(50000, killWindow * 5 / 4);
            }
        }

        const std::optional<test::Bytes> now = dir.read();
        ASSERT_TRUE(now);
        ASSERT_EQ(now->size(), original.size()) << "round " << round;
        ASSERT_TRUE(std::equal(tail.begin(), tail.end(), now->end() - tail.size()));
        const std::vector<NamedScore> table = fileTable(dir.path());
        for (std::size_t p = 0; p < table.size(); ++p) {
            ASSERT_TRUE(known.count({table[p].name, table[p].score}))
                << "round " << round << ": a mixed record";
            if (p > 0) {
                ASSERT_GE(table[p - 1].score, table[p].score) << "round " << round;
            }
        }
        for (std::int32_t score : finished) {
            const bool kept = std::find(table.begin(), table.end(),
                                        NamedScore{entryName(score), score}) != table.end();
            ASSERT_TRUE(kept || table.back().score > score)
                << "round " << round << ": the finished save of " << score << " is lost";
        }
    }
    // Many kills must come before the save finished, or the test shows nothing.
    EXPECT_GT(killedBeforeTheEnd, rounds / 4);
}

}  // namespace
}  // namespace triovang
