// Loads any file as the score table and saves it again through the POSIX
// store on a file system in memory, with one chosen call failing: the load reads exactly the bytes
// there are, and after the save the file holds either the whole old contents
// (the save failed) or the whole new table with the old bytes behind record 6.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "errors/ErrorTrap.h"
#include "scores/ScoreRecord.h"
#include "scores/posix/FileSystem.h"
#include "scores/posix/PosixScoreStore.h"
#include "scores/posix/ScoreFileSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace triovang;

// Answers the store's file calls from two maps: files holds contents by path, handles_ leads from
// an open handle to its key in files. A handle holds no bytes, so files[handles_[file]] needs that
// key to exist still; a missing one would be added as an empty file.
class MemoryFiles : public FileSystem {
  public:
    std::map<std::string, Bytes> files;
    int failAt = 0;  // the number of the call that fails, 0 for none
    ErrorCode failCode = errorCodes::deviceIoError;

    ErrorCode open(const std::string& path, OpenMode, FileHandle& file) override {
        file = noFile;
        if (fails()) return failCode;
        if (!files.count(path)) return errorCodes::fileNotFound;
        return handleFor(path, file);
    }
    // One program alone: the lock is always free.
    ErrorCode openLocked(const std::string& path, FileHandle& file) override {
        return open(path, OpenMode::readWrite, file);
    }
    // Closing releases the handle even when it fails; a file without a name goes with it.
    ErrorCode close(FileHandle file) override {
        auto handle = handles_.find(file);
        if (handle == handles_.end()) return fails() ? failCode : errorCodes::fileNotOpen;
        // The file goes before the handle, whose entry holds the key, and both go before fails is
        // asked, so that a failing close still leaves nothing behind. A temporary that was linked
        // has a plain path by now and stays.
        if (handle->second.starts_with(unnamed)) files.erase(handle->second);
        handles_.erase(handle);
        return fails() ? failCode : errorCodes::none;
    }
    ErrorCode status(FileHandle file, FileStatus& status) override {
        if (fails()) return failCode;
        if (!handles_.count(file)) return errorCodes::fileNotOpen;
        status = FileStatus{};
        status.size = files[handles_[file]].size();
        status.mode = 0644;
        return errorCodes::none;
    }
    ErrorCode readAt(FileHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override {
        bytesRead = 0;
        if (fails()) return failCode;
        if (!handles_.count(file)) return errorCodes::fileNotOpen;
        const Bytes& bytes = files[handles_[file]];
        // Stops at the end of the file without an error: with 20 bytes, offset 19 and a buffer of
        // 19 the caller gets bytesRead 1, and from an offset at or past the end it gets 0.
        while (bytesRead < buffer.size() && offset + bytesRead < bytes.size()) {
            buffer[bytesRead] = bytes[offset + bytesRead];
            ++bytesRead;
        }
        return errorCodes::none;
    }
    ErrorCode resolveLinks(const std::string& path, std::string& resolved) override {
        if (fails()) return failCode;
        resolved = path;
        return errorCodes::none;
    }
    // Files without a name live under a key no path has until they are closed or linked.
    ErrorCode createTemporary(const std::string&, const std::string&, FileHandle& file,
                              std::string& path) override {
        file = noFile;
        path.clear();
        if (fails()) return failCode;
        // handleFor takes the same next_ for the handle, so the key is new for each file. The path
        // stays empty, as the file has no name yet.
        const std::string key = unnamed + std::to_string(next_);
        files[key] = {};
        return handleFor(key, file);
    }
    ErrorCode createNamedTemporary(const std::string& directory, const std::string& prefix,
                                   FileHandle& file, std::string& path) override {
        file = noFile;
        path.clear();
        if (fails()) return failCode;
        const std::string named = directory + "/" + prefix + std::to_string(next_);
        files[named] = {};
        path = named;
        return handleFor(named, file);
    }
    ErrorCode linkTemporary(FileHandle file, const std::string& prefix,
                            std::string& path) override {
        if (fails()) return failCode;
        if (!handles_.count(file)) return errorCodes::fileNotOpen;
        path = prefix + std::to_string(next_++);
        files[path] = files[handles_[file]];
        // The old key must be read from handles_ before the next line overwrites it; from then on
        // close no longer takes the file for an unnamed one.
        files.erase(handles_[file]);
        handles_[file] = path;
        return errorCodes::none;
    }
    ErrorCode keepOwnerAndMode(FileHandle, const FileStatus&) override {
        return fails() ? failCode : errorCodes::none;
    }
    ErrorCode writeAll(FileHandle file, std::span<const std::uint8_t> bytes) override {
        if (fails()) return failCode;
        if (!handles_.count(file)) return errorCodes::fileNotOpen;
        Bytes& target = files[handles_[file]];
        // Grows the file but never shortens it, so a tail that copyTail has already put there
        // survives.
        if (target.size() < bytes.size()) target.resize(bytes.size());
        std::copy(bytes.begin(), bytes.end(), target.begin());
        return errorCodes::none;
    }
    ErrorCode copyTail(FileHandle from, FileHandle to, std::uint64_t offset) override {
        if (fails()) return failCode;
        if (!handles_.count(from) || !handles_.count(to)) return errorCodes::fileNotOpen;
        const Bytes& source = files[handles_[from]];
        Bytes& target = files[handles_[to]];
        if (source.size() <= offset) return errorCodes::none;
        // Positions are the same in both files: with a source of 120 bytes and offset 114 the
        // target grows to 120 and gets bytes 114 to 119. A gap in front of them is zeros until
        // writeAll fills it.
        if (target.size() < source.size()) target.resize(source.size());
        std::copy(source.begin() + static_cast<std::ptrdiff_t>(offset), source.end(),
                  target.begin() + static_cast<std::ptrdiff_t>(offset));
        return errorCodes::none;
    }
    ErrorCode flushToDisk(FileHandle) override { return fails() ? failCode : errorCodes::none; }
    ErrorCode replace(const std::string& from, const std::string& to) override {
        if (fails()) return failCode;
        if (!files.count(from)) return errorCodes::fileNotFound;
        files[to] = files[from];
        files.erase(from);
        return errorCodes::none;
    }
    ErrorCode remove(const std::string& path) override {
        if (fails()) return failCode;
        return files.erase(path) ? errorCodes::none : errorCodes::fileNotFound;
    }
    ErrorCode removeLeftovers(const std::string&, const std::string&) override {
        return fails() ? failCode : errorCodes::none;
    }
    ErrorCode flushDirectory(const std::string&) override {
        return fails() ? failCode : errorCodes::none;
    }

  private:
    // Each file call asks this exactly once, which keeps the numbers in step with the calls. The
    // count goes up before the comparison, so failAt 0 never matches.
    bool fails() { return ++calls_ == failAt; }
    ErrorCode handleFor(const std::string& path, FileHandle& file) {
        file = next_++;
        handles_[file] = path;
        return errorCodes::none;
    }
    static constexpr const char* unnamed = "\1unnamed ";
    int calls_ = 0;
    FileHandle next_ = 3;
    std::map<FileHandle, std::string> handles_;
};

}  // namespace

// Byte 0 picks the failing call; the rest is the score file, which may be empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Bytes old(data + 1, data + size);
    MemoryFiles memory;
    const std::string path = scoreFilePath("");
    memory.files[path] = old;

    test::DirectoryScores scores;
    ErrorState errors;
    loadScores(memory, scores, errors);
    // failAt is still 0, so the load must succeed whatever the length of the file.
    if (scores.scoreFileStatus != 0 || errors.lastError != 0) std::abort();
    for (int p = 1; p <= scorePlaces; ++p) {
        ScoreRecord record{};
        for (std::size_t i = 0; i < scoreRecordSize; ++i) {
            std::size_t at = recordOffset(p) + i;
            // Bytes past the end count as 0: with records of 19 bytes, a file of 25 gives place 1
            // whole, and place 2 six bytes and thirteen zeros.
            record[i] = at < old.size() ? old[at] : 0;
        }
        if (scores.table.place(p).name.size() != scoreNameLength) std::abort();
        if (scores.table.place(p).name != recordName(record)) std::abort();
        if (scores.table.place(p).score != recordScore(record)) std::abort();
    }

    // Flipping the lowest bit makes the new table differ from the old one; otherwise the checks
    // below could not tell a replaced file from a kept one.
    scores.table.place(6).score ^= 1;
    // The count runs on from the load, so a number the load has already passed fails nothing and
    // the save must succeed.
    memory.failAt = data[0] % 24;
    saveScores(memory, scores, errors);
    const Bytes expected = test::savedFileBytes(scores.table, old);
    const Bytes& now = memory.files[path];
    if (now != old && now != expected) std::abort();
    // Once the new file took its place the save has succeeded; before, the old file stays.
    if (now != (errors.lastError == 0 ? expected : old)) std::abort();
    // Only the score file may be left, so a failed save has to get rid of its temporary too.
    if (memory.files.size() != 1) std::abort();
    return 0;
}
