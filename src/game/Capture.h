// The capture rule: exactly three stars in the CatchBox sound the tune, and
// two of them, chosen at random, vanish for a point each.
#pragma once

#include "state/GameState.h"

namespace triovang {

class Console;

// Waits one second when it catches; keys typed meanwhile stay queued.
void tryCapture(Console& console, GameState& game);

}  // namespace triovang
