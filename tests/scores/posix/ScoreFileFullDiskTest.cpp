// Real file systems without room: a small tmpfs whose blocks or inodes are
// used up, a quota that is used up, and a system that cannot name a file made
// without a name. The save keeps the score wherever the old file can take the
// records, keeps the bytes behind them, and shows the box only where nothing
// can be written. These need root (to mount); elsewhere they are skipped.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "scores/posix/PosixFileSystem.h"
#include "scores/posix/PosixScoreStore.h"
#include "scores/posix/ScoreFileSupport.h"
#include "scorescreens/ScoreEntry.h"
#include "state/ProgramState.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"

namespace triovang {
namespace {

using test::Bytes;
using test::fileBytes;
using test::NamedScore;
using test::padded;

// The ordinary user a root test run saves as (nobody).
constexpr uid_t player = 65534;
constexpr gid_t playerGroup = 65534;
constexpr int childSkipped = 4;
constexpr unsigned childWatchdogSeconds = 10;

using test::pqrstu;
const Bytes tail = {'S', 'T', 'A', 'A', 'R', 'T'};

Bytes withTail(Bytes bytes) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// A tmpfs mounted over a scratch directory for one test, unmounted at its end.
class ScratchMount {
  public:
    ScratchMount(const test::ScoreDirectory& dir, const std::string& options) : path_(dir.path()) {
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScratchMount() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::string path_;
    bool mounted_ = false;
};

// Writes to a file of its own until the file system has no block left.
void fillBlocks(const std::string& directory) {
    const int fd = ::open((directory + "/vol").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> chunk(4096, 'x');
    for (std::size_t size : {chunk.size(), std::size_t{1}}) {
        while (::write(fd, chunk.data(), size) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
    }
    ::close(fd);
}

// Makes empty files until the file system has no inode left.
void fillInodes(const std::string& directory) {
    for (int i = 0;; ++i) {
        const int fd = ::open((directory + "/f" + std::to_string(i)).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC);
            return;
        }
        ::close(fd);
    }
}

void writeScoreFile(const test::ScoreDirectory& dir, const Bytes& bytes) {
    dir.write(bytes);
    ASSERT_EQ(dir.read(), bytes);
}

// A game of 52 named Anna, as the player meets it.
struct GameEnd {
    ErrorCode status = 0;
    std::string row16;
};

GameEnd finishGame(const std::string& directory) {
    test::WatchingConsole console;
    ProgramState state;
    PosixScoreStore store{directory};
    state.playerCount = 1;
    state.game.playerScore[1] = 52;
    console.typeText("Anna\r");
    console.pushKey("x", 10);
    updateHighScores(console, store, state);
    return {state.scores.scoreFileStatus, rowText(console.screen(), 16)};
}

TEST(ScoreFileFullDiskTest, AFullDiskKeepsTheScoreWhereTheOldFileCanTakeIt) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Case {
        const char* what;
        const char* options;
        void (*fill)(const std::string&);
        Bytes before;
        ErrorCode status;
        Bytes after;
    };
    const Bytes saved =
        fileBytes({{"Anna", 52}, {"P", 40}, {"R", 30}, {"Q", 30}, {"S", 20}, {"T", 10}});
    const std::vector<Case> cases = {
        {"no block left", "size=64k,mode=0700", fillBlocks, withTail(fileBytes(pqrstu)), 0,
         withTail(saved)},
        {"no inode left", "size=1m,nr_inodes=8,mode=0700", fillInodes, withTail(fileBytes(pqrstu)),
         0, withTail(saved)},
        // An empty file has no block the records could go into: nothing can be saved.
        {"no block left for an empty file", "size=64k,mode=0700", fillBlocks, {}, 72, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScoreDirectory dir;
        ScratchMount mount(dir, c.options);
        // Root in a container may still be refused a mount.
        if (!mount.mounted()) GTEST_SKIP() << "no tmpfs may be mounted here: " << c.what;
        writeScoreFile(dir, c.before);
        c.fill(dir.path());
        const GameEnd end = finishGame(dir.path());
        EXPECT_EQ(end.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(end.row16.substr(25, 29), " 3.  " + padded("R") + "       30");
        } else {
            EXPECT_NE(end.row16.find("║         Disk fout         ║"), std::string::npos);
        }
        EXPECT_EQ(dir.read(), c.after);
    }
}

// Runs body in a child as the player; its exit code comes back (childSkipped for a skip).
template <typename Body>
int asPlayerInChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(childWatchdogSeconds);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool becomePlayer() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(playerGroup) == 0 && ::setuid(player) == 0;
}

TEST(ScoreFileFullDiskTest, AUsedUpQuotaKeepsTheScoreInTheOldFile) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "mounting a tmpfs with quotas needs root";
    test::ScoreDirectory dir;
    ScratchMount mount(dir, "size=1m,usrquota,mode=0777");
    if (!mount.mounted()) GTEST_SKIP() << "this kernel keeps no quotas on tmpfs";
    writeScoreFile(dir, withTail(fileBytes(pqrstu)));
    ASSERT_EQ(::chown(dir.scoreFile().c_str(), player, playerGroup), 0);
    const std::string limit =
        "setquota -u " + std::to_string(player) + " 64 64 0 0 " + dir.path() + " 2>/dev/null";
    if (std::system(limit.c_str()) != 0) GTEST_SKIP() << "setquota cannot limit this tmpfs";
    const int outcome = asPlayerInChild([&] {
        if (!becomePlayer()) return 2;
        const int fd = ::open((dir.path() + "/vol").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> chunk(4096, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        if (errno != EDQUOT) return 3;
        return finishGame(dir.path()).status == 0 ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(
        dir.read(),
        withTail(fileBytes({{"Anna", 52}, {"P", 40}, {"R", 30}, {"Q", 30}, {"S", 20}, {"T", 10}})));
}

// Without /proc, an ordinary user cannot give a file made without a name a name on kernels
// that refuse linkat of an empty path to it: the save writes a named file instead.
TEST(ScoreFileFullDiskTest, AFileThatCannotBeNamedIsWrittenAgainUnderAName) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "hiding /proc needs root";
    test::ScoreDirectory dir;
    writeScoreFile(dir, withTail(fileBytes(pqrstu)));
    ASSERT_EQ(::chown(dir.path().c_str(), player, playerGroup), 0);
    ASSERT_EQ(::chown(dir.scoreFile().c_str(), player, playerGroup), 0);
    const int outcome = asPlayerInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0 || !becomePlayer()) {
            return 2;
        }
        const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_RDWR, 0600);
        if (probe < 0) return childSkipped;
        const std::string probeName = dir.path() + "/probe";
        if (::linkat(probe, "", AT_FDCWD, probeName.c_str(), AT_EMPTY_PATH) == 0) {
            ::unlink(probeName.c_str());
            return childSkipped;
        }
        ::close(probe);
        return finishGame(dir.path()).status == 0 ? 0 : 1;
    });
    if (outcome == childSkipped) {
        GTEST_SKIP() << "this system names a file made without a name all the same";
    }
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(
        dir.read(),
        withTail(fileBytes({{"Anna", 52}, {"P", 40}, {"R", 30}, {"Q", 30}, {"S", 20}, {"T", 10}})));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"TRIOVANG.HS"});
}

}  // namespace
}  // namespace triovang
