// The game screen: title bar, side columns, status frame and playfield frame,
// drawn once per game, and the two numbers of the status frame.
#pragma once

#include <cstdint>

#include "state/GameState.h"

namespace triovang {

class Console;

// Also empties the key queue, puts the CatchBox top left, zeroes starCount and lights the box.
void drawGameScreen(Console& console, GameState& game);

// The rows a reader hears of a game: the star count and the score.
std::uint32_t gameReadRows();

void showStarCount(Console& console, const GameState& game);
void showScore(Console& console, const GameState& game);

}  // namespace triovang
