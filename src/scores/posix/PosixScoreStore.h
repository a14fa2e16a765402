// The score store in the operating system's files: the file "TRIOVANG.HS" of a
// directory. Every file step runs under the error trap, and only a regular
// file is read or written. A save holds the file's record lock (waiting for
// another save's at most lockWaitMilliseconds) from reading the table it holds
// to the end, so saves of two games take turns; it builds the whole new file
// beside the old one (beside a link's target, through the link) and puts it in
// its place in one step, so the file always holds one complete table; where
// that is impossible (no file may be created there, the disk or the quota has
// no room for one, the owner cannot be kept, the file has other names) it
// writes the records in place.
#pragma once

#include <string>

#include "scores/ScoreStore.h"
#include "scores/posix/FileSystem.h"
#include "scores/posix/PosixFileSystem.h"

namespace triovang {

// The file's path for a directory; empty is the working directory.
std::string scoreFilePath(const std::string& directory);

class PosixScoreStore : public ScoreStore {
  public:
    // The score file of directory, through the operating system's files.
    explicit PosixScoreStore(std::string directory = {});
    // The same through other files: the tests' and fuzzers' that fail chosen calls.
    PosixScoreStore(std::string directory, FileSystem& files);
    PosixScoreStore(const PosixScoreStore&) = delete;
    PosixScoreStore& operator=(const PosixScoreStore&) = delete;

    // The existence test decides the code; a file that may not be written is read all the same.
    ErrorCode load(ScoreTable& table, ErrorState& errors) override;
    // Writes into the file found before, never creating it.
    ErrorCode saveMerged(const TableMerge& merge, ScoreTable& table, ErrorState& errors) override;

  private:
    PosixFileSystem system_;
    FileSystem& files_;
    std::string directory_;
};

}  // namespace triovang
