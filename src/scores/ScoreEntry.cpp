#include "scores/ScoreEntry.h"

namespace triovang {

// Placeholder until the score entry is built.
void updateHighScores(Console&, ProgramState&) {}

}  // namespace triovang
