// Placing one new star at a random free cell of the Board, at most one every
// 0.3 s and never inside the CatchBox within 0.3 s after a capture.
#pragma once

#include <cmath>

#include "console/Console.h"
#include "state/GameState.h"

namespace triovang {

constexpr double placementPauseSeconds = 0.3;

// The absolute difference, so that a reading from before midnight counts as long past.
inline bool pauseHasPassedSince(Console& console, float reading) {
    return std::fabs(console.timerSeconds() - reading) > placementPauseSeconds;
}

// One attempt of up to 11 draws; false when it placed no star, which leaves lastSpawnTime
// for the next pass.
bool placeStar(Console& console, GameState& game);

}  // namespace triovang
