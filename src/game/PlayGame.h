// One complete game, from the cleared Board to its end: straight back after
// Esc, through the game-over notice and the score entry after a full Board.
#pragma once

namespace triovang {

class Console;
class ScoreStore;
struct ProgramState;

void playGame(Console& console, ScoreStore& store, ProgramState& state);

}  // namespace triovang
