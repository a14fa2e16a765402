// The file operations under the score file, each reporting the program's error
// code (0 on success). The program uses the operating system's; tests and
// fuzzers put their own in front of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "errors/ErrorCodes.h"

namespace triovang {

using FileHandle = int;
constexpr FileHandle noFile = -1;

enum class OpenMode { readOnly, readWrite };

class FileLayer {
  public:
    virtual ~FileLayer() = default;

    // Opens an existing file; never creates it and never cuts it short.
    virtual ErrorCode open(const std::string& path, OpenMode mode, FileHandle& file) = 0;
    virtual ErrorCode close(FileHandle file) = 0;
    // Fills buffer from offset on; bytesRead is smaller only at the end of the file.
    virtual ErrorCode readAt(FileHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                             std::size_t& bytesRead) = 0;
    virtual ErrorCode readAll(FileHandle file, std::vector<std::uint8_t>& contents) = 0;
    // Creates a new file whose name is pathPrefix followed by characters no file has yet.
    virtual ErrorCode createUnique(const std::string& pathPrefix, FileHandle& file,
                                   std::string& path) = 0;
    virtual ErrorCode copyPermissions(FileHandle from, FileHandle to) = 0;
    virtual ErrorCode writeAll(FileHandle file, std::span<const std::uint8_t> bytes) = 0;
    // Returns once the file's bytes are on the disk.
    virtual ErrorCode flushToDisk(FileHandle file) = 0;
    // Puts the file at from in the place of the file at to, in one step.
    virtual ErrorCode replace(const std::string& from, const std::string& to) = 0;
    virtual ErrorCode remove(const std::string& path) = 0;
    // Returns once the directory's entries are on the disk.
    virtual ErrorCode flushDirectory(const std::string& directory) = 0;
};

}  // namespace triovang
