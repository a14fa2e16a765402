/*
 * Carries out the file operations with POSIX calls on bare descriptors and turns errno into the
 * program's error code at the point of failure. Nothing is kept between calls, so the descriptor
 * and its position are the only state. Opening, reading and writing start again when a signal
 * interrupts them, and reading and writing also go on after a partial transfer.
 */
#include "scores/PosixFileLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace triovang {
namespace {

constexpr std::size_t readChunk = 4096;

// Call it directly after the failed call, before another one can overwrite errno.
ErrorCode lastSystemError() {
    return errorCodeFromErrno(errno);
}

}  // namespace

ErrorCode PosixFileLayer::open(const std::string& path, OpenMode mode, FileHandle& file) {
    int flags = (mode == OpenMode::readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    do {
        file = ::open(path.c_str(), flags);
    } while (file < 0 && errno == EINTR);
    return file < 0 ? lastSystemError() : errorCodes::none;
}

// A failed close has still released the descriptor, so it is never retried.
ErrorCode PosixFileLayer::close(FileHandle file) {
    return ::close(file) == 0 || errno == EINTR ? errorCodes::none : lastSystemError();
}

// pread leaves the descriptor's own position alone. If 10 bytes are wanted and 6 arrive, the next
// round asks for 4 at offset + 6; after an error bytesRead still counts what had arrived.
ErrorCode PosixFileLayer::readAt(FileHandle file, std::uint64_t offset,
                                 std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
    bytesRead = 0;
    while (bytesRead < buffer.size()) {
        ssize_t n = ::pread(file, buffer.data() + bytesRead, buffer.size() - bytesRead,
                            static_cast<off_t>(offset + bytesRead));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        if (n == 0) break;
        bytesRead += static_cast<std::size_t>(n);
    }
    return errorCodes::none;
}

// Grows by a chunk and trims to what was read. A file of 5000 bytes takes rounds of 4096 and 904;
// one of exactly 4096 needs a second round that reads 0 to find the end.
ErrorCode PosixFileLayer::readAll(FileHandle file, std::vector<std::uint8_t>& contents) {
    contents.clear();
    while (true) {
        std::size_t had = contents.size();
        contents.resize(had + readChunk);
        std::size_t got = 0;
        ErrorCode code = readAt(file, had, std::span(contents).subspan(had), got);
        contents.resize(had + got);
        if (code != errorCodes::none || got < readChunk) return code;
    }
}

ErrorCode PosixFileLayer::createUnique(const std::string& pathPrefix, FileHandle& file,
                                       std::string& path) {
    // mkstemp replaces the six X's in place, so it needs a string it may write to, and path is set
    // only once the file exists.
    std::string pattern = pathPrefix + "XXXXXX";
    file = ::mkstemp(pattern.data());
    if (file < 0) return lastSystemError();
    path = pattern;
    return errorCodes::none;
}

ErrorCode PosixFileLayer::copyPermissions(FileHandle from, FileHandle to) {
    struct stat status {};
    if (::fstat(from, &status) != 0) return lastSystemError();
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    return ::fchmod(to, status.st_mode & 07777) == 0 ? errorCodes::none : lastSystemError();
}

// Writes from the descriptor's current position; each round drops the bytes already accepted from
// the front of the span.
ErrorCode PosixFileLayer::writeAll(FileHandle file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(file, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return errorCodes::none;
}

ErrorCode PosixFileLayer::flushToDisk(FileHandle file) {
    // Covers the file itself; its entry in the directory needs flushDirectory.
    return ::fsync(file) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileLayer::replace(const std::string& from, const std::string& to) {
    // rename swaps the target in one step but fails across file systems, so both paths must lie on
    // the same one.
    return std::rename(from.c_str(), to.c_str()) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileLayer::remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? errorCodes::none : lastSystemError();
}

ErrorCode PosixFileLayer::flushDirectory(const std::string& directory) {
    FileHandle dir = noFile;
    do {
        dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dir < 0 && errno == EINTR);
    if (dir < 0) return lastSystemError();
    // Some file systems cannot flush a directory; the rename stands all the same.
    ErrorCode code = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP ? errorCodes::none
                                                                              : lastSystemError();
    ::close(dir);
    // The code was settled before the close, which could have changed errno.
    return code;
}

}  // namespace triovang
