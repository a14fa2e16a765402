// The lit CatchBox on the screen: its colour pairs, painting it whole and
// moving it by one cell with only the two strips that change repainted.
#pragma once

#include "console/Console.h"
#include "state/GameState.h"
#include "ui/TextBlock.h"

namespace triovang {

// Every screen cell inside the CatchBox.
constexpr ColourPair litColours{0, 7};
// Star cells and gaps outside it.
constexpr ColourPair plainColours{15, 0};

enum class Direction { up, down, left, right };

// Lights the whole box area; meant for the empty Board, since it prints blanks.
void drawCatchBox(Console& console, const GameState& game);

// The caller makes sure the box stays wholly on the Board.
void shiftCatchBox(Console& console, GameState& game, Direction direction);

}  // namespace triovang
