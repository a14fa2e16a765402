// The score file's operations in a web page: each file is one entry of the
// browser's storage (IndexedDB, through web/scores.js), read afresh whenever
// it is opened. New files live in the page's memory until they take a stored
// file's place, which stores them under its name in one step: a save cut
// short leaves the storage as it was. A save holds the page's Web Lock on
// the scores while it reads, changes and stores them, so the saves of two
// tabs take turns. Storage that is unavailable or full fails the step with
// an error code.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "scores/FileLayer.h"

namespace triovang {

class BrowserFileLayer : public FileLayer {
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

  private:
    using Bytes = std::vector<std::uint8_t>;
    struct OpenEntry {
        std::string storedName;  // empty for a new file
        std::shared_ptr<Bytes> bytes;
        bool changed = false;
        bool locked = false;
    };

    OpenEntry* find(FileHandle file);
    FileHandle add(OpenEntry entry);
    ErrorCode storeChanges(OpenEntry& entry);

    std::map<FileHandle, OpenEntry> open_;
    // New files that were given a name, by path; the storage never sees them.
    std::map<std::string, std::shared_ptr<Bytes>> named_;
    FileHandle nextHandle_ = 0;
    int nextName_ = 0;
};

// Opens the browser's storage, with the delivered score file on a first visit.
void openScoreStorage();

}  // namespace triovang
