#include "game/CatchBox.h"

namespace triovang {
namespace {

// The box's screen area: rows 5 + boxRow .. 7 + boxRow, columns 20 + 2 x boxColumn .. 26 + 2 x
// boxColumn.
int boxTopScreenRow(const GameState& game) {
    return 5 + game.boxRow;
}
int boxLeftScreenColumn(const GameState& game) {
    return 20 + 2 * game.boxColumn;
}
constexpr int boxScreenRows = 3;
constexpr int boxScreenColumns = 7;

// Star cells stand in the odd screen columns, gaps in the even ones.
bool isStarColumn(int column) {
    return column % 2 == 1;
}

// Changes only the colours: the screen, not the Board, tells what the cell shows.
void repaintCell(Console& console, int row, int column, ColourPair colours) {
    setColours(console, colours);
    console.locate(row, column, 0);
    if (isStarColumn(column)) {
        console.printText(std::string(1, static_cast<char>(console.readCellChar(row, column))));
    } else {
        console.printText(" ");
    }
}

// Row by row from the top, each row from left to right.
void repaintStrip(Console& console, int firstRow, int lastRow, int firstColumn, int lastColumn,
                  ColourPair colours) {
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            repaintCell(console, row, column, colours);
        }
    }
}

void shiftUp(Console& console, GameState& game) {
    --game.boxRow;
    int r = game.boxRow;
    int c = game.boxColumn;
    repaintStrip(console, 5 + r, 5 + r, 20 + 2 * c, 26 + 2 * c, litColours);
    repaintStrip(console, 8 + r, 8 + r, 20 + 2 * c, 26 + 2 * c, plainColours);
}

void shiftDown(Console& console, GameState& game) {
    ++game.boxRow;
    int r = game.boxRow;
    int c = game.boxColumn;
    repaintStrip(console, 7 + r, 7 + r, 20 + 2 * c, 26 + 2 * c, litColours);
    repaintStrip(console, 4 + r, 4 + r, 20 + 2 * c, 26 + 2 * c, plainColours);
}

void shiftLeft(Console& console, GameState& game) {
    --game.boxColumn;
    int r = game.boxRow;
    int c = game.boxColumn;
    repaintStrip(console, 5 + r, 7 + r, 20 + 2 * c, 21 + 2 * c, litColours);
    repaintStrip(console, 5 + r, 7 + r, 27 + 2 * c, 28 + 2 * c, plainColours);
}

void shiftRight(Console& console, GameState& game) {
    ++game.boxColumn;
    int r = game.boxRow;
    int c = game.boxColumn;
    repaintStrip(console, 5 + r, 7 + r, 25 + 2 * c, 26 + 2 * c, litColours);
    repaintStrip(console, 5 + r, 7 + r, 18 + 2 * c, 19 + 2 * c, plainColours);
}

}  // namespace

void drawCatchBox(Console& console, const GameState& game) {
    int top = boxTopScreenRow(game);
    int left = boxLeftScreenColumn(game);
    for (int row = top; row < top + boxScreenRows; ++row) {
        for (int column = left; column < left + boxScreenColumns; ++column) {
            setColours(console, litColours);
            console.locate(row, column, 0);
            console.printText(" ");
        }
    }
}

void shiftCatchBox(Console& console, GameState& game, Direction direction) {
    switch (direction) {
        case Direction::up:
            shiftUp(console, game);
            break;
        case Direction::down:
            shiftDown(console, game);
            break;
        case Direction::left:
            shiftLeft(console, game);
            break;
        case Direction::right:
            shiftRight(console, game);
            break;
    }
}

}  // namespace triovang
