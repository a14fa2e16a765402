// The score file "TRIOVANG.HS": loadScores reads it into the ScoreTable,
// saveScores writes the table back. Every file step runs under the error
// trap, and only a regular file is read or written. A save builds the whole
// new file beside the old one (beside a link's target, through the link) and
// puts it in its place in one step, so the file always holds one complete
// table; where that is impossible (no file may be created there, the owner
// cannot be kept, the file has other names) it writes the records in place.
#pragma once

#include <string>

#include "errors/ErrorTrap.h"
#include "scores/FileLayer.h"
#include "state/ScoreTable.h"

namespace triovang {

// The file's path for a ScoreState's directory.
std::string scoreFilePath(const std::string& directory);

// Reads the table; scoreFileStatus tells whether the file was found.
void loadScores(FileLayer& files, ScoreState& scores, ErrorState& errors);

// Writes the table into the file found before (never creates it); the outcome is errors.lastError.
void saveScores(FileLayer& files, const ScoreState& scores, ErrorState& errors);

}  // namespace triovang
