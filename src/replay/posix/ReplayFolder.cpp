/*
 * Stores each finished game as a file and reads replay files back up to a size limit. Keeping a
 * game follows a fixed order: write and sync a temporary file, link it to its dated name, drop the
 * temporary name, then prune the folder. A game that fails before the link leaves nothing under a
 * dated name.
 */
#include "replay/posix/ReplayFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "replay/KeptReplays.h"

namespace triovang {
namespace {

// Closes what it holds on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership, so the destructor does not close the number again when it may already
    // belong to another file.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written, so the same bytes are tried again; a short
        // write only moves done forward.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Also returns ".", ".." and temporary files; the pruning passes over them because their names
// have another form.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

}  // namespace

// Two games that end in one second: the later takes the next free second's name.
void ReplayFolder::keep(ReplayFile replay, const ScoreTable& table) {
    lastKept_.clear();
    std::time_t now = std::time(nullptr);
    replay.playedAt = static_cast<std::int64_t>(now);
    std::vector<std::uint8_t> bytes = encodeReplay(replay);
    if (::mkdir(directory_.c_str(), 0755) != 0 && errno != EEXIST) return;
    // In the same folder, because a hard link cannot cross file systems. mkstemp fills in the X's
    // in place, so the string then holds the real name.
    std::string temporary = directory_ + "/.kept-XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) return;
    bool written = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    // close can still report a failed write, so its result counts before the file gets its name.
    if (::close(file.release()) != 0) written = false;
    if (written) {
        for (int tries = 0; tries < 60; ++tries) {
            std::time_t when = now + tries;
            std::tm local{};
            ::localtime_r(&when, &local);
            std::string path = directory_ + "/" + keptReplayName(local, replay.score);
            // link refuses a name that exists, where rename would overwrite it. A game whose name
            // for 12:00:05 is taken tries 12:00:06, up to 59 seconds on; any other error ends the
            // search.
            if (::link(temporary.c_str(), path.c_str()) == 0) {
                lastKept_ = path;
                break;
            }
            if (errno != EEXIST) break;
        }
    }
    ::unlink(temporary.c_str());
    for (const std::string& name : keptReplaysToRemove(namesIn(directory_), table)) {
        ::unlink((directory_ + "/" + name).c_str());
    }
}

ReadReplay readReplayFile(const std::string& path) {
    ReadReplay read;
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the S_ISREG test then
    // refuses it.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        read.error = ReplayError{ReplayFault::unreadable, 0};
        return read;
    }
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.error = ReplayError{ReplayFault::unreadable, 0};
            return read;
        }
        if (n == 0) break;
        read.bytes.insert(read.bytes.end(), buffer, buffer + n);
        // Checked after each piece, so at most one buffer more than the limit is ever held.
        if (read.bytes.size() > maxReplayBytes) {
            read.error = ReplayError{ReplayFault::tooLarge, 0};
            read.bytes.clear();
            return read;
        }
    }
    return read;
}

}  // namespace triovang
