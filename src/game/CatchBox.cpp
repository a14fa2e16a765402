#include "game/CatchBox.h"

#include "game/Board.h"

namespace triovang {
namespace {

// A run of screen rows or columns, both ends included.
struct Span {
    int first;
    int last;
};

// The box's screen area: its three Board rows, and its three star columns with the
// gaps on either side of each.
Span boxScreenRows(const GameState& game) {
    int top = cellScreenRow(game.boxRow);
    return {top, top + boxSize - 1};
}
Span boxScreenColumns(const GameState& game) {
    int left = cellScreenColumn(game.boxColumn) - 1;
    return {left, left + 2 * boxSize};
}

// What a span gained by its last move of step screen cells (the whole span when it did not move).
Span gainedBy(Span now, int step) {
    if (step > 0) return {now.last - step + 1, now.last};
    if (step < 0) return {now.first, now.first - step - 1};
    return now;
}

// What it left behind by that move (the whole span when it did not move).
Span leftBy(Span now, int step) {
    if (step > 0) return {now.first - step, now.first - 1};
    if (step < 0) return {now.last + 1, now.last - step};
    return now;
}

struct Step {
    int rows;
    int columns;
};

Step boardStep(Direction direction) {
    switch (direction) {
        case Direction::up:
            return {-1, 0};
        case Direction::down:
            return {1, 0};
        case Direction::left:
            return {0, -1};
        case Direction::right:
            return {0, 1};
    }
    return {0, 0};
}

// Star cells stand in the odd screen columns, gaps in the even ones.
bool isStarColumn(int column) {
    return column % 2 == 1;
}

// Changes only the colours: the screen, not the Board, tells what the cell shows.
void repaintCell(Console& console, int row, int column, ColourPair colours) {
    setColours(console, colours);
    console.locate(row, column, false);
    if (isStarColumn(column)) {
        console.printText(std::string(1, static_cast<char>(console.readCellChar(row, column))));
    } else {
        console.printText(" ");
    }
}

// Row by row from the top, each row from left to right.
void repaintStrip(Console& console, Span rows, Span columns, ColourPair colours) {
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int column = columns.first; column <= columns.last; ++column) {
            repaintCell(console, row, column, colours);
        }
    }
}

}  // namespace

void drawCatchBox(Console& console, const GameState& game) {
    Span rows = boxScreenRows(game);
    Span columns = boxScreenColumns(game);
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int column = columns.first; column <= columns.last; ++column) {
            setColours(console, litColours);
            console.locate(row, column, false);
            console.printText(" ");
        }
    }
}

// Lights the strip the box moved onto, then gives the strip it left its plain colours.
void shiftCatchBox(Console& console, GameState& game, Direction direction) {
    Step step = boardStep(direction);
    game.boxRow = static_cast<std::int16_t>(game.boxRow + step.rows);
    game.boxColumn = static_cast<std::int16_t>(game.boxColumn + step.columns);
    Span rows = boxScreenRows(game);
    Span columns = boxScreenColumns(game);
    int screenColumnStep = 2 * step.columns;
    repaintStrip(console, gainedBy(rows, step.rows), gainedBy(columns, screenColumnStep),
                 litColours);
    repaintStrip(console, leftBy(rows, step.rows), leftBy(columns, screenColumnStep), plainColours);
}

}  // namespace triovang
