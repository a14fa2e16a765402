// Test support for the POSIX score store: a fresh directory per test, score
// files written byte by byte, the store driven on a directory, and file system
// calls that fail where a test chooses.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "scores/ScoreRecord.h"
#include "scores/posix/PosixFileSystem.h"
#include "scores/posix/PosixScoreStore.h"

namespace triovang::test {

using Bytes = std::vector<std::uint8_t>;

// A temporary directory for one test, removed with everything in it.
class ScoreDirectory {
  public:
    ScoreDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "triovang-scores-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScoreDirectory() {
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(path_);
    }
    ScoreDirectory(const ScoreDirectory&) = delete;
    ScoreDirectory& operator=(const ScoreDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string scoreFile() const { return scoreFilePath(path_); }

    void write(const Bytes& bytes) const {
        std::ofstream out(scoreFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The file's bytes, or nothing when there is no file.
    std::optional<Bytes> read() const {
        std::ifstream in(scoreFile(), std::ios::binary);
        if (!in) return std::nullopt;
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The names of all files in the directory.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::string path_;
};

// One record written out by hand: the name's bytes filled up with blanks, the score lowest byte
// first.
inline Bytes recordBytes(const std::string& name, std::uint32_t score) {
    Bytes bytes(name.begin(), name.end());
    bytes.resize(15, ' ');
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(score >> (8 * i)));
    return bytes;
}

struct NamedScore {
    std::string name;
    std::int32_t score;
    bool operator==(const NamedScore&) const = default;
    friend void PrintTo(const NamedScore& p, std::ostream* out) {
        *out << '"' << p.name << "\" " << p.score;
    }
};

inline Bytes fileBytes(const std::vector<NamedScore>& places) {
    Bytes bytes;
    for (const NamedScore& p : places) {
        Bytes r = recordBytes(p.name, static_cast<std::uint32_t>(p.score));
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// A whole table whose ties and lowest places show where an entry goes.
inline const std::vector<NamedScore> pqrstu = {{"P", 40}, {"Q", 30}, {"R", 30},
                                               {"S", 20}, {"T", 10}, {"U", 10}};

inline std::string padded(const std::string& name) {
    return name + std::string(15 - name.size(), ' ');
}

// The operating system's file calls; they are numbered from 1 in the order made,
// the ones in failures return their code without doing anything, but for a close:
// a failed close has released the descriptor all the same. What the program leaves
// open goes with the layer.
class FaultyFileSystem : public FileSystem {
  public:
    std::map<int, ErrorCode> failures;
    std::vector<std::string> calls;
    // Runs after every call that was carried out.
    std::function<void(const std::string&)> afterEach;

    FaultyFileSystem() = default;
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;
    ~FaultyFileSystem() override {
        for (FileHandle file : open_) real_.close(file);
    }

    // The files opened or created through the layer and not closed yet.
    const std::set<FileHandle>& openFiles() const { return open_; }

    ErrorCode open(const std::string& path, OpenMode mode, FileHandle& file) override {
        return call(mode == OpenMode::readOnly ? "open read" : "open write", [&] {
            ErrorCode code = real_.open(path, mode, file);
            if (code == errorCodes::none) open_.insert(file);
            return code;
        });
    }
    // The locked opening of a save counts as its opening for writing.
    ErrorCode openLocked(const std::string& path, FileHandle& file) override {
        return call("open write", [&] {
            ErrorCode code = real_.openLocked(path, file);
            if (code == errorCodes::none) open_.insert(file);
            return code;
        });
    }
    // A failed close has still released the descriptor (and with it a save's lock).
    ErrorCode close(FileHandle file) override {
        calls.push_back("close");
        const bool known = open_.erase(file) != 0;
        ErrorCode code = known ? real_.close(file) : errorCodes::fileNotOpen;
        auto failure = failures.find(static_cast<int>(calls.size()));
        if (failure != failures.end()) return failure->second;
        if (afterEach) afterEach("close");
        return code;
    }
    ErrorCode status(FileHandle file, FileStatus& status) override {
        return call("status", [&] { return real_.status(file, status); });
    }
    ErrorCode readAt(FileHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override {
        return call("readAt", [&] { return real_.readAt(file, offset, buffer, bytesRead); });
    }
    ErrorCode resolveLinks(const std::string& path, std::string& resolved) override {
        return call("resolveLinks", [&] { return real_.resolveLinks(path, resolved); });
    }
    ErrorCode createTemporary(const std::string& directory, const std::string& prefix,
                              FileHandle& file, std::string& path) override {
        return call("createTemporary", [&] {
            ErrorCode code = real_.createTemporary(directory, prefix, file, path);
            if (code == errorCodes::none) open_.insert(file);
            return code;
        });
    }
    ErrorCode createNamedTemporary(const std::string& directory, const std::string& prefix,
                                   FileHandle& file, std::string& path) override {
        return call("createNamedTemporary", [&] {
            ErrorCode code = real_.createNamedTemporary(directory, prefix, file, path);
            if (code == errorCodes::none) open_.insert(file);
            return code;
        });
    }
    ErrorCode linkTemporary(FileHandle file, const std::string& prefix,
                            std::string& path) override {
        return call("linkTemporary", [&] { return real_.linkTemporary(file, prefix, path); });
    }
    ErrorCode keepOwnerAndMode(FileHandle file, const FileStatus& of) override {
        return call("keepOwnerAndMode", [&] { return real_.keepOwnerAndMode(file, of); });
    }
    ErrorCode writeAll(FileHandle file, std::span<const std::uint8_t> bytes) override {
        return call("writeAll", [&] { return real_.writeAll(file, bytes); });
    }
    ErrorCode copyTail(FileHandle from, FileHandle to, std::uint64_t offset) override {
        return call("copyTail", [&] { return real_.copyTail(from, to, offset); });
    }
    ErrorCode flushToDisk(FileHandle file) override {
        return call("flushToDisk", [&] { return real_.flushToDisk(file); });
    }
    ErrorCode replace(const std::string& from, const std::string& to) override {
        return call("replace", [&] { return real_.replace(from, to); });
    }
    ErrorCode remove(const std::string& path) override {
        return call("remove", [&] { return real_.remove(path); });
    }
    ErrorCode removeLeftovers(const std::string& directory, const std::string& prefix) override {
        return call("removeLeftovers", [&] { return real_.removeLeftovers(directory, prefix); });
    }
    ErrorCode flushDirectory(const std::string& directory) override {
        return call("flushDirectory", [&] { return real_.flushDirectory(directory); });
    }

    // The number of the first call of that name.
    int callNumber(const std::string& name) const {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == name) return static_cast<int>(i) + 1;
        }
        return 0;
    }

  private:
    template <typename Real>
    ErrorCode call(const std::string& name, Real real) {
        calls.push_back(name);
        auto failure = failures.find(static_cast<int>(calls.size()));
        if (failure != failures.end()) return failure->second;
        ErrorCode code = real();
        if (afterEach) afterEach(name);
        return code;
    }

    PosixFileSystem real_;
    std::set<FileHandle> open_;
};

// What a test loads from a directory's score file and saves there.
struct DirectoryScores : ScoreState {
    std::string directory;
};

// The store's load into scores, its code in scores.scoreFileStatus.
inline void loadScores(FileSystem& files, DirectoryScores& scores, ErrorState& errors) {
    PosixScoreStore store(scores.directory, files);
    scores.scoreFileStatus = store.load(scores.table, errors);
}

// A save whose merge puts scores.table in the stored one's place: the file then holds it.
inline void saveScores(FileSystem& files, const DirectoryScores& scores, ErrorState& errors) {
    PosixScoreStore store(scores.directory, files);
    ScoreTable saved;
    store.saveMerged([&](ScoreTable& stored) { stored = scores.table; }, saved, errors);
}

// The store's save with merge; scores.table becomes the table saved.
inline void saveUpdatedScores(FileSystem& files, DirectoryScores& scores, const TableMerge& merge,
                              ErrorState& errors) {
    PosixScoreStore store(scores.directory, files);
    store.saveMerged(merge, scores.table, errors);
}

// The file after a save: the table's six records, then whatever stood behind them.
inline Bytes savedFileBytes(const ScoreTable& table, const Bytes& presentBytes) {
    Bytes bytes = tableBytes(table);
    if (presentBytes.size() > scoreFileSize) {
        bytes.insert(bytes.end(), presentBytes.begin() + scoreFileSize, presentBytes.end());
    }
    return bytes;
}

// The number of file descriptors this process holds.
inline int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace triovang::test
