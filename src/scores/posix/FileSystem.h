// The system's file operations that the POSIX score store is made of, each
// reporting the program's error code (0 on success). The store uses the
// operating system's (PosixFileSystem); its tests and fuzzers put their own in
// front of it to fail any one call. No operation waits without bound and none
// holds more than a small buffer of a file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "errors/ErrorCodes.h"
#include "scores/ScoreStore.h"

namespace triovang {

using FileHandle = int;
constexpr FileHandle noFile = -1;

enum class OpenMode { readOnly, readWrite };

// What a save must know of the file it replaces.
struct FileStatus {
    std::uint64_t size = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;  // permission bits only
    std::uint64_t linkCount = 1;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file (after following links) without waiting for it;
    // never creates it and never cuts it short. Anything else fails with 51.
    virtual ErrorCode open(const std::string& path, OpenMode mode, FileHandle& file) = 0;
    // Opens the file for reading and writing as open does and holds the save's lock on it
    // until it is closed: the file that path names once no other save holds it, after a
    // wait of at most lockWaitMilliseconds (else lockWaitCode). Where the file system has no
    // locks the file is opened all the same.
    virtual ErrorCode openLocked(const std::string& path, FileHandle& file) = 0;
    virtual ErrorCode close(FileHandle file) = 0;
    virtual ErrorCode status(FileHandle file, FileStatus& status) = 0;
    // Fills buffer from offset on; bytesRead is smaller only at the end of the file.
    virtual ErrorCode readAt(FileHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                             std::size_t& bytesRead) = 0;
    // The path of the file that path names once its symbolic links are followed.
    virtual ErrorCode resolveLinks(const std::string& path, std::string& resolved) = 0;
    // Creates a new file in directory, without a name where the system can (path stays
    // empty), else named namePrefix followed by six characters no file has yet.
    virtual ErrorCode createTemporary(const std::string& directory, const std::string& namePrefix,
                                      FileHandle& file, std::string& path) = 0;
    // As createTemporary, but always with a name: for where a file made without one cannot
    // be given one.
    virtual ErrorCode createNamedTemporary(const std::string& directory,
                                           const std::string& namePrefix, FileHandle& file,
                                           std::string& path) = 0;
    // Gives a file made without a name the name pathPrefix followed by six new characters.
    virtual ErrorCode linkTemporary(FileHandle file, const std::string& pathPrefix,
                                    std::string& path) = 0;
    // Gives the file the owner, group and mode of another; 75 where they cannot be kept.
    virtual ErrorCode keepOwnerAndMode(FileHandle file, const FileStatus& of) = 0;
    // Writes the bytes over the start of the file.
    virtual ErrorCode writeAll(FileHandle file, std::span<const std::uint8_t> bytes) = 0;
    // Copies the bytes of from behind offset to the same place in to, holes kept as holes;
    // to ends as long as from.
    virtual ErrorCode copyTail(FileHandle from, FileHandle to, std::uint64_t offset) = 0;
    // Returns once the file's bytes are on the disk.
    virtual ErrorCode flushToDisk(FileHandle file) = 0;
    // Puts the file at from in the place of the file at to, in one step.
    virtual ErrorCode replace(const std::string& from, const std::string& to) = 0;
    virtual ErrorCode remove(const std::string& path) = 0;
    // Removes the files of directory named namePrefix and six characters that are older
    // than a minute: what saves cut short left behind.
    virtual ErrorCode removeLeftovers(const std::string& directory,
                                      const std::string& namePrefix) = 0;
    // Returns once the directory's entries are on the disk.
    virtual ErrorCode flushDirectory(const std::string& directory) = 0;
};

}  // namespace triovang
