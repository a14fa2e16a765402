#include "scores/ScoreFile.h"

namespace triovang {

// Placeholder until the score file is built: the file is never found.
void loadScores(ScoreState& scores, ErrorState& errors) {
    errors.lastError = errorCodes::fileNotFound;
    scores.scoreFileStatus = errorCodes::fileNotFound;
}

void saveScores(const ScoreState&, ErrorState& errors) { errors.lastError = errorCodes::fileNotFound; }

}  // namespace triovang
