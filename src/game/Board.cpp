/*
 * Works on Board cells numbered from 1; index 0 is left untouched.
 */
#include "game/Board.h"

namespace triovang {

void clearBoard(Board& board) {
    for (int row = 1; row <= boardRows; ++row) {
        for (int column = 1; column <= boardColumns; ++column) board[row][column] = 0;
    }
}

// Both ends count: with boxRow 4 the box covers rows 4 to 6.
bool boxContains(const GameState& game, int row, int column) {
    return row >= game.boxRow && row <= game.boxRow + boxSize - 1 && column >= game.boxColumn &&
           column <= game.boxColumn + boxSize - 1;
}

}  // namespace triovang
