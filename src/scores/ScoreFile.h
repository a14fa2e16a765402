// The score file "TRIOVANG.HS" in the working directory.
#pragma once

#include "errors/ErrorTrap.h"
#include "scores/ScoreTable.h"

namespace triovang {

// Reads the table; scoreFileStatus tells whether the file was found.
void loadScores(ScoreState& scores, ErrorState& errors);

// Writes the table; the outcome is errors.lastError.
void saveScores(const ScoreState& scores, ErrorState& errors);

}  // namespace triovang
