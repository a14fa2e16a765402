// The score file's operations on the operating system's files.
#pragma once

#include "scores/FileLayer.h"

namespace triovang {

// Holds no data of its own: a FileHandle is the system's descriptor, and whoever receives one must
// close it.
class PosixFileLayer : public FileLayer {
  public:
    ErrorCode open(const std::string& path, OpenMode mode, FileHandle& file) override;
    ErrorCode close(FileHandle file) override;
    ErrorCode readAt(FileHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override;
    // Takes the whole file into memory and drops what contents held; after a failed read it holds
    // the bytes that came before.
    ErrorCode readAll(FileHandle file, std::vector<std::uint8_t>& contents) override;
    // pathPrefix includes the directory; path receives the prefix with six characters added.
    ErrorCode createUnique(const std::string& pathPrefix, FileHandle& file,
                           std::string& path) override;
    ErrorCode copyPermissions(FileHandle from, FileHandle to) override;
    ErrorCode writeAll(FileHandle file, std::span<const std::uint8_t> bytes) override;
    ErrorCode flushToDisk(FileHandle file) override;
    ErrorCode replace(const std::string& from, const std::string& to) override;
    ErrorCode remove(const std::string& path) override;
    ErrorCode flushDirectory(const std::string& directory) override;
};

}  // namespace triovang
