// The Board's cells and the CatchBox over them: clearing the Board, where the
// playfield frame stands and the screen cell of each Board cell inside it, and
// whether the box covers a cell. Every screen row and column of the game follows
// from the frame's top-left corner and the Board's size.
#pragma once

#include "state/GameState.h"

namespace triovang {

constexpr int boxSize = 3;
constexpr int lastBoxRow = boardRows - boxSize + 1;
constexpr int lastBoxColumn = boardColumns - boxSize + 1;

void clearBoard(Board& board);

// The playfield frame, from the outside in: the double outer frame; a shaded ring, one row
// high above and below, a blank, two shades and a blank wide at the sides; the single inner
// box. Inside that box a blank column on either side, then the Board's columns with a gap
// column before, between and after them.
constexpr int playfieldTopRow = 3;
constexpr int playfieldLeftColumn = 15;
constexpr int innerBoxTopRow = playfieldTopRow + 2;
constexpr int innerBoxBottomRow = innerBoxTopRow + boardRows + 1;
constexpr int playfieldBottomRow = innerBoxBottomRow + 2;
constexpr int innerBoxLeftColumn = playfieldLeftColumn + 5;
constexpr int innerBoxRightColumn = innerBoxLeftColumn + 2 * boardColumns + 4;
constexpr int playfieldRightColumn = innerBoxRightColumn + 5;
constexpr int playfieldWidth = playfieldRightColumn - playfieldLeftColumn + 1;

// Board row 1 stands right below the inner box's top edge.
constexpr int cellScreenRow(int row) {
    return innerBoxTopRow + row;
}

// Board columns stand on every other screen column from the third inside the inner box on;
// the columns between them are gaps.
constexpr int cellScreenColumn(int column) {
    return innerBoxLeftColumn + 1 + 2 * column;
}

bool boxContains(const GameState& game, int row, int column);

}  // namespace triovang
