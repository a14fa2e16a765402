#include "scores/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "scores/posix/FilePath.h"

namespace triovang {
namespace {

// The copy of a file's tail goes through a buffer of this size where the kernel cannot copy it.
constexpr std::size_t copyChunk = 64 * 1024;
constexpr std::size_t kernelCopyChunk = std::size_t{1} << 30;
constexpr int maxLinkHops = 40;
constexpr int maxNameTries = 100;
constexpr std::size_t temporarySuffixLength = 6;
constexpr time_t leftoverAge = 60;
// Another save holds its lock for milliseconds; the wait for it looks again this often.
constexpr auto lockPollInterval = std::chrono::milliseconds(10);
constexpr std::string_view upperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view lowerCase = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view digits = "0123456789";
constexpr std::string_view nameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Our temporary names start with a capital, a small letter and a digit, which names that
// people give their copies ("TRIOVANG.HS.backup") seldom do: only such names are removed.
constexpr std::array<std::string_view, temporarySuffixLength> suffixAlphabets = {
    upperCase, lowerCase, digits, nameCharacters, nameCharacters, nameCharacters};

ErrorCode lastSystemError() {
    return errorCodeFromErrno(errno);
}

// Retries a call that a signal interrupted; the result is that of the last try.
template <typename Call>
auto retried(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

#if defined(SEEK_DATA) && defined(SEEK_HOLE)
off_t seekData(FileHandle file, off_t from) {
    return ::lseek(file, from, SEEK_DATA);
}
off_t seekHole(FileHandle file, off_t from) {
    return ::lseek(file, from, SEEK_HOLE);
}
#else
// A C library without hole seeks answers as a file system without holes does.
off_t seekData(FileHandle, off_t) {
    errno = EINVAL;
    return -1;
}
off_t seekHole(FileHandle, off_t) {
    errno = EINVAL;
    return -1;
}
#endif

// Six name characters that differ from one try to the next and from one process to another.
std::string temporarySuffix(int attempt) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t bits = static_cast<std::uint64_t>(now.tv_nsec) ^
                         (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
                         (static_cast<std::uint64_t>(::getpid()) << 40) ^
                         (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u);
    std::string suffix;
    for (std::string_view alphabet : suffixAlphabets) {
        bits = bits * 6364136223846793005u + 1442695040888963407u;
        suffix += alphabet[(bits >> 33) % alphabet.size()];
    }
    return suffix;
}

// Links the unnamed file at path: directly where permitted, else through its /proc entry.
int linkUnnamed(FileHandle file, const std::string& path) {
#ifdef AT_EMPTY_PATH
    if (::linkat(file, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return -1;
#endif
    const std::string procEntry = "/proc/self/fd/" + std::to_string(file);
    return ::linkat(AT_FDCWD, procEntry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// The system cannot make an unnamed file there (an old kernel or another file system).
bool unnamedFilesUnsupported(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

// The kernel copies within one file system; elsewhere it refuses and a buffer does it.
bool kernelCopyUnsupported(int err) {
    return err == EXDEV || err == ENOSYS || err == EINVAL || err == EOPNOTSUPP || err == EBADF;
}

ssize_t kernelCopy(FileHandle from, off_t* in, FileHandle to, off_t* out, std::size_t length) {
    return ::copy_file_range(from, in, to, out, length, 0);
}

ErrorCode copyThroughBuffer(FileHandle from, FileHandle to, off_t offset, off_t length) {
    std::vector<std::uint8_t> buffer(copyChunk);
    while (length > 0) {
        const std::size_t want =
            std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(length));
        const ssize_t got = retried([&] { return ::pread(from, buffer.data(), want, offset); });
        if (got < 0) return lastSystemError();
        if (got == 0) return errorCodes::none;  // the file got shorter meanwhile
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = retried([&] {
                return ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done),
                                offset + done);
            });
            if (put < 0) return lastSystemError();
            // A write that takes nothing would be tried forever.
            if (put == 0) return errorCodes::deviceIoError;
            done += put;
        }
        offset += got;
        length -= got;
    }
    return errorCodes::none;
}

ErrorCode copyRange(FileHandle from, FileHandle to, off_t offset, off_t length) {
    off_t in = offset;
    off_t out = offset;
    while (length > 0) {
        const std::size_t want =
            std::min<std::size_t>(kernelCopyChunk, static_cast<std::size_t>(length));
        const ssize_t copied = retried([&] { return kernelCopy(from, &in, to, &out, want); });
        if (copied < 0 && kernelCopyUnsupported(errno)) {
            return copyThroughBuffer(from, to, in, length);
        }
        if (copied < 0) return lastSystemError();
        if (copied == 0) return errorCodes::none;
        length -= copied;
    }
    return errorCodes::none;
}

// The lock belongs to the open file, not to the process: it ends with the file's close, and
// two saves in one process exclude each other as two programs do.
int tryLock(FileHandle file) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    return ::fcntl(file, F_OFD_SETLK, &lock);
#else
    return ::fcntl(file, F_SETLK, &lock);
#endif
}

bool lockHeldElsewhere(int err) {
    return err == EAGAIN || err == EACCES;
}

// Some network file systems keep no locks; there the save goes on as it always did.
bool locksUnsupported(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
}

enum class LockOutcome { held, unsupported, timedOut, failed };

LockOutcome lockBefore(FileHandle file, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        if (retried([&] { return tryLock(file); }) == 0) return LockOutcome::held;
        if (locksUnsupported(errno)) return LockOutcome::unsupported;
        if (!lockHeldElsewhere(errno)) return LockOutcome::failed;
        if (std::chrono::steady_clock::now() >= deadline) return LockOutcome::timedOut;
        std::this_thread::sleep_for(lockPollInterval);
    }
}

// Whether path still leads to the open file: the save that held the lock may have put a new
// file in its place.
bool stillNamedBy(FileHandle file, const std::string& path, ErrorCode& code) {
    struct stat opened {};
    struct stat named {};
    code = errorCodes::none;
    if (::fstat(file, &opened) != 0 || ::stat(path.c_str(), &named) != 0) {
        code = lastSystemError();
        return false;
    }
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// Whether name is namePrefix followed by six letters or digits, as temporary names are.
bool isTemporaryName(const std::string& name, const std::string& namePrefix) {
    if (name.size() != namePrefix.size() + temporarySuffixLength) return false;
    if (name.compare(0, namePrefix.size(), namePrefix) != 0) return false;
    for (std::size_t i = 0; i < temporarySuffixLength; ++i) {
        if (suffixAlphabets[i].find(name[namePrefix.size() + i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

// O_NONBLOCK, so that a FIFO or a device cannot hold the program in open; only then is the
// kind of file known.
ErrorCode PosixFileSystem::open(const std::string& path, OpenMode mode, FileHandle& file) {
    file = noFile;
    const int flags = (mode == OpenMode::readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
    const int opened = retried([&] { return ::open(path.c_str(), flags | O_NONBLOCK); });
    if (opened < 0) return lastSystemError();
    struct stat status {};
    ErrorCode code = errorCodes::none;
    if (::fstat(opened, &status) != 0) {
        code = lastSystemError();
    } else if (!S_ISREG(status.st_mode)) {
        code = errorCodes::otherFailure;
    } else if (::fcntl(opened, F_SETFL, flags) != 0) {
        code = lastSystemError();
    }
    if (code != errorCodes::none) {
        ::close(opened);
        return code;
    }
    file = opened;
    return errorCodes::none;
}

ErrorCode PosixFileSystem::openLocked(const std::string& path, FileHandle& file) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    while (true) {
        ErrorCode code = open(path, OpenMode::readWrite, file);
        if (code != errorCodes::none) return code;
        const LockOutcome outcome = lockBefore(file, deadline);
        if (outcome == LockOutcome::unsupported) return errorCodes::none;
        if (outcome == LockOutcome::held && stillNamedBy(file, path, code)) return code;
        if (outcome == LockOutcome::timedOut) code = lockWaitCode;
        if (outcome == LockOutcome::failed) code = lastSystemError();
        close(std::exchange(file, noFile));
        if (code != errorCodes::none) return code;
    }
}

// A failed close has still released the descriptor, so it is never retried.
ErrorCode PosixFileSystem::close(FileHandle file) {
    return ::close(file) == 0 || errno == EINTR ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileSystem::status(FileHandle file, FileStatus& status) {
    struct stat found {};
    if (::fstat(file, &found) != 0) return lastSystemError();
    status.size = static_cast<std::uint64_t>(found.st_size);
    status.owner = found.st_uid;
    status.group = found.st_gid;
    status.mode = found.st_mode & 07777;
    status.linkCount = found.st_nlink;
    return errorCodes::none;
}

ErrorCode PosixFileSystem::readAt(FileHandle file, std::uint64_t offset,
                                  std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
    bytesRead = 0;
    while (bytesRead < buffer.size()) {
        ssize_t n = retried([&] {
            return ::pread(file, buffer.data() + bytesRead, buffer.size() - bytesRead,
                           static_cast<off_t>(offset + bytesRead));
        });
        if (n < 0) return lastSystemError();
        if (n == 0) break;
        bytesRead += static_cast<std::size_t>(n);
    }
    return errorCodes::none;
}

ErrorCode PosixFileSystem::resolveLinks(const std::string& path, std::string& resolved) {
    std::string current = path;
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) return lastSystemError();
        if (!S_ISLNK(status.st_mode)) {
            resolved = current;
            return errorCodes::none;
        }
        std::vector<char> target(static_cast<std::size_t>(status.st_size) + 2);
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) return lastSystemError();
        // A link that grew since lstat is read again.
        if (static_cast<std::size_t>(length) >= target.size()) continue;
        const std::string link(target.data(), static_cast<std::size_t>(length));
        const bool relativeToHere =
            !link.empty() && link.front() != '/' && current.find('/') != std::string::npos;
        current = relativeToHere ? parentDirectory(current) + "/" + link : link;
    }
    return errorCodeFromErrno(ELOOP);
}

ErrorCode PosixFileSystem::createTemporary(const std::string& directory,
                                           const std::string& namePrefix, FileHandle& file,
                                           std::string& path) {
    file = noFile;
    path.clear();
#ifdef O_TMPFILE
    const int unnamed =
        retried([&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
    if (unnamed >= 0) {
        file = unnamed;
        return errorCodes::none;
    }
    if (!unnamedFilesUnsupported(errno)) return lastSystemError();
#endif
    return createNamedTemporary(directory, namePrefix, file, path);
}

ErrorCode PosixFileSystem::createNamedTemporary(const std::string& directory,
                                                const std::string& namePrefix, FileHandle& file,
                                                std::string& path) {
    file = noFile;
    path.clear();
    for (int attempt = 0; attempt < maxNameTries; ++attempt) {
        const std::string candidate = directory + "/" + namePrefix + temporarySuffix(attempt);
        const int named = retried(
            [&] { return ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
        if (named >= 0) {
            file = named;
            path = candidate;
            return errorCodes::none;
        }
        if (errno != EEXIST) return lastSystemError();
    }
    return errorCodeFromErrno(EEXIST);
}

ErrorCode PosixFileSystem::linkTemporary(FileHandle file, const std::string& pathPrefix,
                                         std::string& path) {
    for (int attempt = 0; attempt < maxNameTries; ++attempt) {
        const std::string candidate = pathPrefix + temporarySuffix(attempt);
        if (linkUnnamed(file, candidate) == 0) {
            path = candidate;
            return errorCodes::none;
        }
        if (errno != EEXIST) return lastSystemError();
    }
    return errorCodeFromErrno(EEXIST);
}

// The owner first: changing it may clear the set-id bits that the mode then restores.
ErrorCode PosixFileSystem::keepOwnerAndMode(FileHandle file, const FileStatus& of) {
    if (::fchown(file, of.owner, of.group) != 0) return lastSystemError();
    return ::fchmod(file, static_cast<mode_t>(of.mode)) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileSystem::writeAll(FileHandle file, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = retried([&] {
            return ::pwrite(file, bytes.data() + written, bytes.size() - written,
                            static_cast<off_t>(written));
        });
        if (n < 0) return lastSystemError();
        // A write that takes nothing would be tried forever.
        if (n == 0) return errorCodes::deviceIoError;
        written += static_cast<std::size_t>(n);
    }
    return errorCodes::none;
}

// Walks the data between the holes, so a hole stays a hole and costs no time.
ErrorCode PosixFileSystem::copyTail(FileHandle from, FileHandle to, std::uint64_t offset) {
    struct stat status {};
    if (::fstat(from, &status) != 0) return lastSystemError();
    const off_t end = status.st_size;
    off_t position = static_cast<off_t>(offset);
    if (end <= position) return errorCodes::none;
    while (position < end) {
        off_t data = seekData(from, position);
        off_t hole = end;
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
        if (data < 0 && errno != EINVAL) return lastSystemError();
        if (data < 0) {
            data = position;  // a file system without holes: all of it is data
        } else {
            hole = seekHole(from, data);
            if (hole < 0) return lastSystemError();
        }
        if (data >= end) break;
        hole = std::min(hole, end);
        ErrorCode code = copyRange(from, to, data, hole - data);
        if (code != errorCodes::none) return code;
        position = hole;
    }
    return retried([&] { return ::ftruncate(to, end); }) == 0 ? errorCodes::none
                                                              : lastSystemError();
}

ErrorCode PosixFileSystem::flushToDisk(FileHandle file) {
    return ::fsync(file) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileSystem::replace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileSystem::remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileSystem::removeLeftovers(const std::string& directory,
                                           const std::string& namePrefix) {
    const int opened = retried(
        [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); });
    if (opened < 0) return lastSystemError();
    std::unique_ptr<DIR, DirectoryCloser> entries(::fdopendir(opened));
    if (!entries) {
        ErrorCode code = lastSystemError();
        ::close(opened);
        return code;
    }
    const time_t now = ::time(nullptr);
    ErrorCode code = errorCodes::none;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!isTemporaryName(entry->d_name, namePrefix)) continue;
        struct stat status {};
        if (::fstatat(opened, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || now - status.st_mtime < leftoverAge) continue;
        if (::unlinkat(opened, entry->d_name, 0) != 0) code = lastSystemError();
    }
    return code;
}

ErrorCode PosixFileSystem::flushDirectory(const std::string& directory) {
    const int dir = retried(
        [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); });
    if (dir < 0) return lastSystemError();
    // Some file systems cannot flush a directory; the rename stands all the same.
    ErrorCode code = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP ? errorCodes::none
                                                                              : lastSystemError();
    ::close(dir);
    return code;
}

}  // namespace triovang
