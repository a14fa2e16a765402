// The state of a game that lives for the whole run: the Board, the CatchBox,
// the status counters and the clock readings of the last placement and capture.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace triovang {

constexpr int boardRows = 11;
constexpr int boardColumns = 17;

// Cells 0 (empty) or 1 (a star); row 0 and column 0 are never used.
using Board = std::array<std::array<std::int16_t, boardColumns + 1>, boardRows + 1>;

struct GameState {
    Board board{};
    std::int16_t boxRow = 0;     // Board row of the CatchBox's top cells
    std::int16_t boxColumn = 0;  // Board column of its left cells
    std::int16_t starCount = 0;
    std::array<std::int32_t, 3> playerScore{};  // a game scores into entry 1
    float lastSpawnTime = 0;
    float lastCaptureTime = 0;
    std::string gameKey;
};

}  // namespace triovang
