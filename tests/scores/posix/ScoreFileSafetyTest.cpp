// Whatever the player's directory holds under the score file's name, a load and
// a save end at once, in little memory, with the box the player should see, and
// the file (through any link) holds the whole old or the whole new table with
// its owner, group and mode. Each case loads and saves in a child process,
// which drops to an ordinary user when the tests run as root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

#include "errorbox/DiskErrorBox.h"
#include "errors/ErrorTrap.h"
#include "scores/ScoreRecord.h"
#include "scores/posix/FilePath.h"
#include "scores/posix/PosixScoreStore.h"
#include "scores/posix/ScoreFileSupport.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

using test::Bytes;
using test::fileBytes;

// The ordinary user that a root test run becomes (nobody).
constexpr uid_t playerWhenRoot = 65534;
constexpr gid_t playerGroupWhenRoot = 65534;
// A load and a save that take longer than this hang.
constexpr unsigned watchdogSeconds = 10;
constexpr long memoryLimitKb = 16 * 1024;
constexpr off_t twoGigabytes = off_t{2} << 30;

uid_t player() {
    return test::runningAsRoot() ? playerWhenRoot : ::geteuid();
}
gid_t playerGroup() {
    return test::runningAsRoot() ? playerGroupWhenRoot : ::getegid();
}

const std::vector<test::NamedScore> oldTable = {{"Oud een", 60},  {"Oud twee", 50},
                                                {"Oud drie", 40}, {"Oud vier", 30},
                                                {"Oud vijf", 20}, {"Oud zes", 10}};

ScoreTable newTable() {
    ScoreTable table;
    for (int p = 1; p <= scorePlaces; ++p) table.place(p) = ScorePlace{"Nieuw", 100 - p};
    return table;
}

// What one child saw: the load's status and the save's outcome, its time and memory.
struct Outcome {
    bool finished = false;
    ErrorCode loadStatus = -1;
    ErrorCode saveError = -1;
    double seconds = 0;
    long memoryGrowthKb = 0;
};

long peakMemoryKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Loads the table from directory and saves a new one, as updateHighScores does, in a child
// that its alarm ends if it hangs.
Outcome loadAndSaveInChild(const std::string& directory, bool asPlayer) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (asPlayer && test::runningAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(playerGroupWhenRoot) != 0 ||
             ::setuid(playerWhenRoot) != 0)) {
            ::_exit(2);
        }
        ::alarm(watchdogSeconds);
        Outcome outcome;
        const long memoryBefore = peakMemoryKb();
        const auto start = std::chrono::steady_clock::now();
        test::DirectoryScores scores;
        scores.directory = directory;
        ErrorState errors;
        PosixFileSystem files;
        loadScores(files, scores, errors);
        outcome.loadStatus = scores.scoreFileStatus;
        scores.table = newTable();
        saveScores(files, scores, errors);
        outcome.saveError = errors.lastError;
        outcome.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        outcome.memoryGrowthKb = peakMemoryKb() - memoryBefore;
        outcome.finished = true;
        const bool sent = ::write(pipeEnds[1], &outcome, sizeof outcome) == sizeof outcome;
        ::_exit(sent ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    const bool received = child > 0 && ::read(pipeEnds[0], &outcome, sizeof outcome) ==
                                           static_cast<ssize_t>(sizeof outcome);
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome.finished = false;
    return outcome;
}

// The message of the box for a code; empty where the score table shows instead.
std::string boxMessage(ErrorCode code) {
    if (code == errorCodes::none) return "";
    VirtualConsole console;
    console.pushKey("k", 1);
    showDiskErrorBox(console, code);
    const std::string line = rowText(console.screen(), 16);
    for (const char* message : {"Bestand niet gevonden", "Disk schrijfbeveiligd", "Disk fout"}) {
        if (line.find(message) != std::string::npos) return message;
    }
    return line;
}

// A file as the checks see it, without reading more of it than its ends.
struct Snapshot {
    bool exists = false;
    mode_t type = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    off_t size = 0;
    blkcnt_t blocks = 0;
    Bytes head;  // the first 4 KiB
    Bytes tail;  // the last 64 bytes
};

Bytes bytesAt(const std::string& path, off_t offset, std::size_t count) {
    Bytes bytes(count);
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (file < 0) return {};
    const ssize_t got = ::pread(file, bytes.data(), count, offset);
    ::close(file);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

Snapshot snapshot(const std::string& path) {
    Snapshot s;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return s;
    s.exists = true;
    s.type = status.st_mode & S_IFMT;
    s.mode = status.st_mode & 07777;
    s.inode = status.st_ino;
    s.owner = status.st_uid;
    s.group = status.st_gid;
    s.size = status.st_size;
    s.blocks = status.st_blocks;
    if (S_ISREG(status.st_mode)) {
        s.head = bytesAt(path, 0, 4096);
        s.tail = bytesAt(path, std::max<off_t>(0, s.size - 64), 64);
    }
    return s;
}

void writeFile(const std::string& path, const Bytes& bytes, mode_t mode) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(file, 0) << path;
    ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::fchmod(file, mode), 0);
    ::close(file);
}

void giveTo(const std::string& path, uid_t owner, gid_t group) {
    if (test::runningAsRoot()) {
        ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    }
}

// The names in directory that a save may have left behind.
std::vector<std::string> leftovers(const std::string& directory) {
    std::vector<std::string> found;
    if (!std::filesystem::is_directory(directory)) return found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".HS.") != std::string::npos || name.find(".dat.") != std::string::npos) {
            found.push_back(name);
        }
    }
    return found;
}

enum class SavePath {
    none,     // nothing may change
    atomic,   // a new file took the old one's place
    inPlace,  // the records were written over the old ones
};

struct FileCase {
    std::string what;
    bool asPlayer;
    bool needsRoot;  // the case gives a file to another user
    // Makes the directory's contents; the directory itself belongs to the player.
    std::function<void(const std::string& dir)> setUp;
    std::string loadBox;
    std::string saveBox;
    SavePath path;
    // Where the table lives, relative to the directory.
    std::string target = "TRIOVANG.HS";
    // Further names that must see what the target holds.
    std::vector<std::string> sameFile = {};
};

void checkSaved(const FileCase& c, const Snapshot& before, const Snapshot& after) {
    ASSERT_TRUE(after.exists);
    EXPECT_EQ(after.type, mode_t{S_IFREG});
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    if (c.path == SavePath::atomic) {
        EXPECT_NE(after.inode, before.inode);
    }
    if (c.path == SavePath::inPlace) {
        EXPECT_EQ(after.inode, before.inode);
    }
    Bytes head = tableBytes(newTable());
    if (before.head.size() > head.size()) {
        head.insert(head.end(), before.head.begin() + static_cast<std::ptrdiff_t>(head.size()),
                    before.head.end());
    }
    EXPECT_EQ(after.head, head);
    EXPECT_EQ(after.size, std::max<off_t>(before.size, static_cast<off_t>(scoreFileSize)));
    if (before.size > 4096) {
        EXPECT_EQ(after.tail, before.tail);
    }
    // A hole stays a hole: the new file takes no more of the disk than the old one.
    EXPECT_LE(after.blocks, std::max<blkcnt_t>(before.blocks, 8) + 8);
}

void checkUnchanged(const Snapshot& before, const Snapshot& after) {
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.head, before.head);
    EXPECT_EQ(after.size, before.size);
}

// Makes the case's directory, loads and saves in it and checks what became of the file.
void checkCase(const FileCase& c) {
    test::ScoreDirectory dir;
    giveTo(dir.path(), player(), playerGroup());
    c.setUp(dir.path());
    const std::string target = dir.path() + "/" + c.target;
    const Snapshot before = snapshot(target);
    struct stat linkBefore {};
    ::lstat(dir.scoreFile().c_str(), &linkBefore);

    const Outcome outcome = loadAndSaveInChild(dir.path(), c.asPlayer);
    if (!outcome.finished) {
        ADD_FAILURE() << "the load or the save hung or crashed";
        return;
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_LT(outcome.memoryGrowthKb, memoryLimitKb);
    EXPECT_EQ(boxMessage(outcome.loadStatus), c.loadBox);
    EXPECT_EQ(boxMessage(outcome.saveError), c.saveBox);

    const Snapshot after = snapshot(target);
    if (c.path == SavePath::none) {
        checkUnchanged(before, after);
    } else {
        checkSaved(c, before, after);
    }
    for (const std::string& name : c.sameFile) {
        const Snapshot other = snapshot(dir.path() + "/" + name);
        EXPECT_EQ(other.inode, after.inode) << name;
        EXPECT_EQ(other.head, after.head) << name;
    }
    struct stat linkAfter {};
    ::lstat(dir.scoreFile().c_str(), &linkAfter);
    EXPECT_EQ(linkAfter.st_mode & S_IFMT, linkBefore.st_mode & S_IFMT) << "the link stays";
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(leftovers(parentDirectory(target)), std::vector<std::string>{});
}

TEST(ScoreFileSafetyTest, WhateverTheDirectoryHoldsTheGameNeitherHangsNorLosesScores) {
    const Bytes table = fileBytes(oldTable);
    const std::vector<FileCase> cases = {
        {"a FIFO", false, false,
         [](const std::string& dir) {
             ASSERT_EQ(::mkfifo((dir + "/TRIOVANG.HS").c_str(), 0644), 0);
         },
         "Disk fout", "Disk fout", SavePath::none},
        {"a directory", false, false,
         [](const std::string& dir) {
             ASSERT_EQ(::mkdir((dir + "/TRIOVANG.HS").c_str(), 0755), 0);
         },
         "Disk fout", "Disk fout", SavePath::none},
        {"a link to nowhere", false, false,
         [](const std::string& dir) {
             ASSERT_EQ(::symlink("elders/TRIOVANG.HS", (dir + "/TRIOVANG.HS").c_str()), 0);
         },
         "Bestand niet gevonden", "Bestand niet gevonden", SavePath::none, "elders/TRIOVANG.HS"},
        {"a 2 GB sparse file, the table then a hole and five bytes", false, false,
         [&](const std::string& dir) {
             const std::string path = dir + "/TRIOVANG.HS";
             writeFile(path, table, 0644);
             ASSERT_EQ(::truncate(path.c_str(), twoGigabytes), 0);
             const int file = ::open(path.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(file, "EINDE", 5, twoGigabytes - 5), 5);
             ::close(file);
         },
         "", "", SavePath::atomic},
        {"an absolute link to the file in another directory", false, false,
         [&](const std::string& dir) {
             ASSERT_EQ(::mkdir((dir + "/elders").c_str(), 0755), 0);
             writeFile(dir + "/elders/scores.dat", table, 0640);
             ASSERT_EQ(
                 ::symlink((dir + "/elders/scores.dat").c_str(), (dir + "/TRIOVANG.HS").c_str()),
                 0);
         },
         "", "", SavePath::atomic, "elders/scores.dat"},
        {"a relative link to a relative link in another directory", false, false,
         [&](const std::string& dir) {
             ASSERT_EQ(::mkdir((dir + "/elders").c_str(), 0755), 0);
             writeFile(dir + "/elders/scores.dat", table, 0600);
             ASSERT_EQ(::symlink("scores.dat", (dir + "/elders/link").c_str()), 0);
             ASSERT_EQ(::symlink("elders/link", (dir + "/TRIOVANG.HS").c_str()), 0);
         },
         "", "", SavePath::atomic, "elders/scores.dat"},
        {"a file with a second name",
         false,
         false,
         [&](const std::string& dir) {
             writeFile(dir + "/TRIOVANG.HS", table, 0644);
             ASSERT_EQ(::link((dir + "/TRIOVANG.HS").c_str(), (dir + "/KOPIE.HS").c_str()), 0);
         },
         "",
         "",
         SavePath::inPlace,
         "TRIOVANG.HS",
         {"KOPIE.HS"}},
        {"a writable file in a directory the player may not write", true, false,
         [&](const std::string& dir) {
             writeFile(dir + "/TRIOVANG.HS", table, 0644);
             giveTo(dir + "/TRIOVANG.HS", player(), playerGroup());
             ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
         },
         "", "", SavePath::inPlace},
        {"a directory the player may write but not read", true, false,
         [&](const std::string& dir) {
             writeFile(dir + "/TRIOVANG.HS", table, 0644);
             giveTo(dir + "/TRIOVANG.HS", player(), playerGroup());
             ASSERT_EQ(::chmod(dir.c_str(), 0300), 0);
         },
         "", "", SavePath::atomic},
        {"a file the player may not write", true, false,
         [&](const std::string& dir) {
             writeFile(dir + "/TRIOVANG.HS", table, 0444);
             giveTo(dir + "/TRIOVANG.HS", player(), playerGroup());
         },
         "", "Disk fout", SavePath::none},
        {"a file of another user, saved by root", false, true,
         [&](const std::string& dir) {
             writeFile(dir + "/TRIOVANG.HS", table, 0640);
             giveTo(dir + "/TRIOVANG.HS", playerWhenRoot, playerGroupWhenRoot);
         },
         "", "", SavePath::atomic},
        {"a file of another user that the player may write", true, true,
         [&](const std::string& dir) {
             writeFile(dir + "/TRIOVANG.HS", table, 0666);
             giveTo(dir + "/TRIOVANG.HS", 0, 0);
         },
         "", "", SavePath::inPlace},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !test::runningAsRoot()) continue;
        checkCase(c);
    }
}

// The device that reads as endless zeros, made in the case's own directory so that a save
// that went wrong changes nothing of the machine's.
const dev_t zeroDevice = makedev(1, 5);

// Why a device node cannot be made and opened in a scratch directory, or nothing when it can.
std::optional<std::string> whyNoDevices() {
    if (!test::runningAsRoot()) return "only root may make a device node";
    test::ScoreDirectory dir;
    const std::string node = dir.path() + "/zero";
    if (::mknod(node.c_str(), S_IFCHR | 0666, zeroDevice) != 0) {
        return std::string("mknod refused: ") + std::strerror(errno);
    }
    const int file = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
    if (file < 0) {
        return std::string("the scratch file system refuses devices: ") + std::strerror(errno);
    }
    ::close(file);
    return std::nullopt;
}

TEST(ScoreFileSafetyTest, ALinkToADeviceIsNeitherReadWithoutEndNorReplaced) {
    if (const auto reason = whyNoDevices()) GTEST_SKIP() << *reason;
    checkCase(
        {"a link to a device that reads as endless zeros", false, true,
         [](const std::string& dir) {
             ASSERT_EQ(::mkdir((dir + "/elders").c_str(), 0755), 0);
             ASSERT_EQ(::mknod((dir + "/elders/zero").c_str(), S_IFCHR | 0666, zeroDevice), 0);
             ASSERT_EQ(::symlink((dir + "/elders/zero").c_str(), (dir + "/TRIOVANG.HS").c_str()),
                       0);
         },
         "Disk fout", "Disk fout", SavePath::none, "elders/zero"});
}

// Files of saves cut short earlier go once they are a minute old; nothing else of that name does.
TEST(ScoreFileSafetyTest, ASaveRemovesOldLeftoversOfSavesCutShortAndNothingElse) {
    test::ScoreDirectory dir;
    dir.write(fileBytes(oldTable));
    const std::vector<std::string> old = {"TRIOVANG.HS.Ab12Cd", "TRIOVANG.HS.Zz9zzz"};
    const std::vector<std::string> kept = {
        "TRIOVANG.HS.Xy98Zw",  "TRIOVANG.HS.bak",    "TRIOVANG.HS.backup", "TRIOVANG.HS.zzzzzz",
        "TRIOVANG.HS.Ab12Cd7", "TRIOVANG.HS.Ab-2Cd", "TRIOVANG.HX.Ab12Cd"};
    const timespec twoMinutesAgo{::time(nullptr) - 120, 0};
    const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
    for (const std::string& name : old) {
        writeFile(dir.path() + "/" + name, {1, 2, 3}, 0600);
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() + "/" + name).c_str(), times, 0), 0);
    }
    for (const std::string& name : kept) {
        writeFile(dir.path() + "/" + name, {1, 2, 3}, 0600);
        if (name != "TRIOVANG.HS.Xy98Zw") {
            ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() + "/" + name).c_str(), times, 0), 0);
        }
    }
    ASSERT_EQ(::mkdir((dir.path() + "/TRIOVANG.HS.Dir123").c_str(), 0700), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() + "/TRIOVANG.HS.Dir123").c_str(), times, 0), 0);

    test::DirectoryScores scores;
    scores.directory = dir.path();
    scores.table = newTable();
    ErrorState errors;
    PosixFileSystem files;
    saveScores(files, scores, errors);
    EXPECT_EQ(errors.lastError, 0);
    std::vector<std::string> expected = kept;
    expected.push_back("TRIOVANG.HS");
    expected.push_back("TRIOVANG.HS.Dir123");
    std::vector<std::string> entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
}

// A save killed at any moment leaves nothing behind but in the instant between naming the
// complete new file and putting it in place.
TEST(ScoreFileSafetyTest, TheNewFileHasANameOnlyOnceItIsOnTheDisk) {
    test::ScoreDirectory dir;
    dir.write(fileBytes(oldTable));
    test::DirectoryScores scores;
    scores.directory = dir.path();
    scores.table = newTable();
    test::FaultyFileSystem layer;
    std::vector<std::string> callsWithASecondName;
    layer.afterEach = [&](const std::string& call) {
        if (dir.entries().size() > 1) callsWithASecondName.push_back(call);
    };
    ErrorState errors;
    saveScores(layer, scores, errors);
    EXPECT_EQ(errors.lastError, 0);
    if (!callsWithASecondName.empty() && callsWithASecondName.front() == "createTemporary") {
        GTEST_SKIP() << "this file system makes no files without a name";
    }
    EXPECT_EQ(callsWithASecondName, (std::vector<std::string>{"linkTemporary", "close"}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
}

}  // namespace
}  // namespace triovang
