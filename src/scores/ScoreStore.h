// Where the score table is kept, in the game's own terms: load reads the table
// stored now, saveMerged puts one game's entries into the table stored at the
// moment of saving and keeps the result. Each platform has its store (the
// operating system's files in scores/posix, the browser's storage in
// scores/web), chosen by a main; the screens see only this.
#pragma once

#include <functional>

#include "errors/ErrorTrap.h"
#include "state/ScoreTable.h"

namespace triovang {

// How long a save waits for another game's save to let go of the scores.
constexpr int lockWaitMilliseconds = 5000;
// The code of a save that waited that long: the scores are not ready for it.
constexpr ErrorCode lockWaitCode = errorCodes::driveNotReady;

// Makes the table to keep out of the one stored at the moment of saving.
using TableMerge = std::function<void(ScoreTable& stored)>;

class ScoreStore {
  public:
    virtual ~ScoreStore() = default;

    // Reads the stored table into table. Returns 0 when the store holds a score file, else
    // the reason it has none (then table is as it was); a step that fails after that records
    // its code in errors and leaves the places it could not read as they were.
    virtual ErrorCode load(ScoreTable& table, ErrorState& errors) = 0;

    // The save of a game that ran while others may have saved: holds the store's lock (another
    // save waits lockWaitMilliseconds at most, then fails with lockWaitCode), reads the stored
    // table, lets merge put this game's entries in, makes that table table and keeps it. The
    // store then holds the whole old or the whole new table. The outcome is errors.lastError,
    // which the save resets first and returns.
    virtual ErrorCode saveMerged(const TableMerge& merge, ScoreTable& table,
                                 ErrorState& errors) = 0;
};

}  // namespace triovang
