// Files of a FileLayer as owned objects: an OpenFile is closed, and a
// TemporaryFile removed, on the way out unless a step already did so.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "scores/FileLayer.h"

namespace triovang {

class OpenFile {
  public:
    explicit OpenFile(FileLayer& files) : files_(files) {}
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return handle_ != noFile; }

    ErrorCode open(const std::string& path, OpenMode mode);
    ErrorCode createUnique(const std::string& pathPrefix, std::string& path);
    // Closing a file that is not open does nothing and is no error.
    ErrorCode close();

    // The steps below fail with code 54 on a file that is not open.
    ErrorCode readAt(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& bytesRead);
    ErrorCode readAll(std::vector<std::uint8_t>& contents);
    ErrorCode copyPermissionsFrom(const OpenFile& source);
    ErrorCode writeAll(std::span<const std::uint8_t> bytes);
    ErrorCode flushToDisk();

  private:
    FileLayer& files_;
    FileHandle handle_ = noFile;
};

// A file that is written in full before it takes the place of another.
class TemporaryFile {
  public:
    explicit TemporaryFile(FileLayer& files) : files_(files), file_(files) {}
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    OpenFile& file() { return file_; }
    bool exists() const { return !path_.empty(); }

    ErrorCode create(const std::string& pathPrefix) {
        return file_.createUnique(pathPrefix, path_);
    }
    // Afterwards the file is gone from its own name.
    ErrorCode moveTo(const std::string& target);
    ErrorCode remove();

  private:
    FileLayer& files_;
    OpenFile file_;
    std::string path_;
};

}  // namespace triovang
