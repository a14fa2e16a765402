// The score file "TRIOVANG.HS": loadScores reads it into the ScoreTable,
// saveScores writes the table back. Every file step runs under the error
// trap, and only a regular file is read or written. A save builds the whole
// new file beside the old one (beside a link's target, through the link) and
// puts it in its place in one step, so the file always holds one complete
// table; where that is impossible (no file may be created there, the disk or
// the quota has no room for one, the owner cannot be kept, the file has other
// names) it writes the records in place. A save holds a lock on the file from
// reading the table it holds to the end, so saves of two games take turns.
#pragma once

#include <functional>
#include <string>

#include "errors/ErrorTrap.h"
#include "scores/FileLayer.h"
#include "state/ScoreTable.h"

namespace triovang {

// The file's path for a ScoreState's directory.
std::string scoreFilePath(const std::string& directory);

// Reads the table; scoreFileStatus tells whether the file was found.
void loadScores(FileLayer& files, ScoreState& scores, ErrorState& errors);

// Makes the table to save out of the one the file holds at the moment of saving.
using TableUpdate = std::function<void(ScoreTable& stored)>;

// Writes the table into the file found before (never creates it); the outcome is errors.lastError.
void saveScores(FileLayer& files, const ScoreState& scores, ErrorState& errors);

// The save of a game that ran while others may have saved: the file is locked, the table it
// holds is read, update puts this game's entries in, and the result is written and becomes
// scores.table. Another save waits for the lock a bounded time, then fails.
void saveUpdatedScores(FileLayer& files, ScoreState& scores, const TableUpdate& update,
                       ErrorState& errors);

}  // namespace triovang
