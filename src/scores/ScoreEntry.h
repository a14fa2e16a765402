// The score entry after a completed game.
#pragma once

namespace triovang {

class Console;
struct ProgramState;

void updateHighScores(Console& console, ProgramState& state);

}  // namespace triovang
