/*
 * Places a star in three steps: draw a cell, check it against the Board and the CatchBox, then
 * record and print it. A refusal happens before anything is changed, so the caller can simply try
 * again.
 */
#include "game/StarPlacement.h"

#include "game/Board.h"
#include "game/CatchBox.h"
#include "game/GameScreen.h"

namespace triovang {
namespace {

constexpr int maxDraws = 11;

struct BoardCell {
    int row;
    int column;
};

// The row is drawn first, then the column.
BoardCell drawCell(Console& console) {
    // Truncating and adding 1 gives rows 1 to boardRows, provided randomUnit stays below 1.
    int row = static_cast<int>(console.randomUnit() * boardRows) + 1;
    int column = static_cast<int>(console.randomUnit() * boardColumns) + 1;
    return {row, column};
}

// May still return an occupied cell after the eleventh draw, so placeStar has to look at the Board
// again.
BoardCell drawFreeCell(Console& console, const GameState& game) {
    BoardCell cell{};
    int draws = 0;
    do {
        cell = drawCell(console);
        ++draws;
    } while (game.board[cell.row][cell.column] != 0 && draws < maxDraws);
    return cell;
}

void putStar(Console& console, GameState& game, BoardCell cell, ColourPair colours) {
    game.board[cell.row][cell.column] = 1;
    setColours(console, colours);
    console.locate(cellScreenRow(cell.row), cellScreenColumn(cell.column), false);
    console.printText("*");
    console.printNewLine();
    ++game.starCount;
    showStarCount(console, game);
    // Read after the printing, so the pause counts from the finished star.
    game.lastSpawnTime = console.timerSeconds();
}

}  // namespace

bool placeStar(Console& console, GameState& game) {
    BoardCell cell = drawFreeCell(console, game);
    if (game.board[cell.row][cell.column] != 0) return false;
    if (boxContains(game, cell.row, cell.column)) {
        if (!pauseHasPassedSince(console, game.lastCaptureTime)) return false;
        putStar(console, game, cell, litColours);
    } else {
        putStar(console, game, cell, plainColours);
    }
    return true;
}

}  // namespace triovang
