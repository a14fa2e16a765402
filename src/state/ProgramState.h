// All program-wide state, passed by reference to every screen; it starts as
// 0 or empty text, as the program does.
#pragma once

#include <cstdint>

#include "errors/ErrorTrap.h"
#include "state/GameState.h"
#include "state/MenuChoice.h"
#include "state/ScoreTable.h"

namespace triovang {

struct ProgramState {
    ErrorState errors;
    MenuChoice menuChoice{};  // 0, no choice, until the menu returns
    std::int16_t playerCount = 0;
    GameState game;
    ScoreState scores;
};

}  // namespace triovang
