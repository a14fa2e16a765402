// The score file's operations on the operating system's files. New files are
// made without a name (O_TMPFILE) where the system allows, so that a save cut
// short leaves nothing behind; elsewhere under a unique temporary name. A
// save's lock is an open file description's record lock on the whole file.
#pragma once

#include "scores/posix/FileSystem.h"

namespace triovang {

class PosixFileSystem : public FileSystem {
  public:
    ErrorCode open(const std::string& path, OpenMode mode, FileHandle& file) override;
    ErrorCode openLocked(const std::string& path, FileHandle& file) override;
    ErrorCode close(FileHandle file) override;
    ErrorCode status(FileHandle file, FileStatus& status) override;
    ErrorCode readAt(FileHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override;
    ErrorCode resolveLinks(const std::string& path, std::string& resolved) override;
    ErrorCode createTemporary(const std::string& directory, const std::string& namePrefix,
                              FileHandle& file, std::string& path) override;
    ErrorCode createNamedTemporary(const std::string& directory, const std::string& namePrefix,
                                   FileHandle& file, std::string& path) override;
    ErrorCode linkTemporary(FileHandle file, const std::string& pathPrefix,
                            std::string& path) override;
    ErrorCode keepOwnerAndMode(FileHandle file, const FileStatus& of) override;
    ErrorCode writeAll(FileHandle file, std::span<const std::uint8_t> bytes) override;
    ErrorCode copyTail(FileHandle from, FileHandle to, std::uint64_t offset) override;
    ErrorCode flushToDisk(FileHandle file) override;
    ErrorCode replace(const std::string& from, const std::string& to) override;
    ErrorCode remove(const std::string& path) override;
    ErrorCode removeLeftovers(const std::string& directory, const std::string& namePrefix) override;
    ErrorCode flushDirectory(const std::string& directory) override;
};

}  // namespace triovang
