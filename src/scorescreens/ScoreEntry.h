// The score entry after a completed game: a score that beats place 6 takes
// its place, the player types its name, the table is saved and shown (or
// the disk-error box tells why not).
#pragma once

namespace triovang {

class Console;
class ScoreStore;
struct ProgramState;

void updateHighScores(Console& console, ScoreStore& store, ProgramState& state);

}  // namespace triovang
