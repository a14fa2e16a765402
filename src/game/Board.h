// The Board's cells and the CatchBox over them: clearing the Board, the
// screen cell of a Board cell and whether the box covers a cell.
#pragma once

#include "state/GameState.h"

namespace triovang {

constexpr int boxSize = 3;
constexpr int lastBoxRow = boardRows - boxSize + 1;        // 9
constexpr int lastBoxColumn = boardColumns - boxSize + 1;  // 15

void clearBoard(Board& board);

// Board rows 1..11 stand on screen rows 6..16.
constexpr int cellScreenRow(int row) {
    return 5 + row;
}

// Board columns 1..17 stand on the odd screen columns 23..55; the even ones between are gaps.
constexpr int cellScreenColumn(int column) {
    return 21 + 2 * column;
}

bool boxContains(const GameState& game, int row, int column);

}  // namespace triovang
