// Files of a FileSystem as owned objects: an OpenFile is closed, and a
// TemporaryFile removed, on the way out unless a step already did so.
#pragma once

#include <span>
#include <string>

#include "scores/posix/FileSystem.h"

namespace triovang {

class OpenFile {
  public:
    explicit OpenFile(FileSystem& files) : files_(files) {}
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return handle_ != noFile; }

    ErrorCode open(const std::string& path, OpenMode mode);
    // Open for reading and writing, with the save's lock until the file is closed.
    ErrorCode openLocked(const std::string& path);
    // A new file, without a name where the system allows unless named is asked for.
    ErrorCode createTemporary(const std::string& directory, const std::string& namePrefix,
                              bool named, std::string& path);
    // Closing a file that is not open does nothing and is no error.
    ErrorCode close();

    // The steps below fail with code 54 on a file that is not open.
    ErrorCode status(FileStatus& status);
    ErrorCode readAt(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& bytesRead);
    ErrorCode linkTemporary(const std::string& pathPrefix, std::string& path);
    ErrorCode keepOwnerAndMode(const FileStatus& of);
    ErrorCode writeAll(std::span<const std::uint8_t> bytes);
    ErrorCode copyTailFrom(const OpenFile& source, std::uint64_t offset);
    ErrorCode flushToDisk();

  private:
    FileSystem& files_;
    FileHandle handle_ = noFile;
};

// A file that is written in full before it takes the place of another. It has a
// name only from the moment it is complete, where the system allows.
class TemporaryFile {
  public:
    explicit TemporaryFile(FileSystem& files) : files_(files), file_(files) {}
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    OpenFile& file() { return file_; }
    bool hasName() const { return !path_.empty(); }

    ErrorCode create(const std::string& directory, const std::string& namePrefix, bool named) {
        return file_.createTemporary(directory, namePrefix, named, path_);
    }
    // Gives a file without a name one; a named file keeps its own.
    ErrorCode name(const std::string& pathPrefix);
    // Afterwards the file is gone from its own name.
    ErrorCode moveTo(const std::string& target);
    ErrorCode remove();
    // Closes and removes whatever is left of the file.
    void discard();

  private:
    FileSystem& files_;
    OpenFile file_;
    std::string path_;
};

}  // namespace triovang
