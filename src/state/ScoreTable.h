// The ScoreTable: six places, place 1 the best, each a 15-character name and a
// signed 32-bit score; and scoreFileStatus, the code of the last load or failed
// save.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "errors/ErrorCodes.h"

namespace triovang {

constexpr int scorePlaces = 6;
constexpr int scoreNameLength = 15;

struct ScorePlace {
    std::string name;
    std::int32_t score = 0;
};

struct ScoreTable {
    std::array<ScorePlace, scorePlaces> places{};
    // Places are numbered 1..6.
    ScorePlace& place(int p) { return places[p - 1]; }
    const ScorePlace& place(int p) const { return places[p - 1]; }
};

struct ScoreState {
    ScoreTable table;
    ErrorCode scoreFileStatus = errorCodes::none;
};

}  // namespace triovang
