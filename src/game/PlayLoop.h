// The play loop: passes without pause, each placing a star when due, taking
// one key to steer the CatchBox, and applying the capture rule.
#pragma once

#include "state/GameState.h"

namespace triovang {

class Console;

// The game ends when this many stars stand on the Board.
constexpr int starLimit = 170;

// Runs passes until Esc or starLimit; true when the game was aborted with Esc.
bool runPlayLoop(Console& console, GameState& game);

// One pass of the loop; true when the loop ends after it.
bool runPlayPass(Console& console, GameState& game);

}  // namespace triovang
