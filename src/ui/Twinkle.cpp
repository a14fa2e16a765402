/*
 * Picks three blank cells, shows a star in each, waits and blanks them again, so text on the
 * screen stays intact. The wait blocks the caller and so sets the pace of its polling loop. A cell
 * may be picked twice, which only means fewer stars.
 */
#include "ui/Twinkle.h"

#include <array>

#include "console/Console.h"

namespace triovang {
namespace {

constexpr int twinkleTopRow = 7;
constexpr int twinkleRows = 17;  // rows 7..23
constexpr int twinkleColumns = 78;
constexpr int twinkleForeground = 7;
constexpr int twinkleBackground = 0;
constexpr double twinkleSeconds = 0.1;

struct CellPosition {
    int row;
    int column;
};

// Draws row, then column, again and again until the cell holds a blank.
CellPosition chooseBlankCell(Console& console) {
    // At least one cell of the area must be blank, or this search does not end.
    while (true) {
        // randomUnit stays below 1, so 0.5 gives row 7 + 8 = 15 and column 1 + 39 = 40.
        int row = twinkleTopRow + static_cast<int>(twinkleRows * console.randomUnit());
        int column = 1 + static_cast<int>(twinkleColumns * console.randomUnit());
        if (console.readCellChar(row, column) == ' ') return {row, column};
    }
}

void printAt(Console& console, const std::array<CellPosition, 3>& cells, const char* text) {
    for (const CellPosition& cell : cells) {
        console.locate(cell.row, cell.column, false);
        console.printText(text);
    }
}

}  // namespace

void twinkleStars(Console& console) {
    std::array<CellPosition, 3> cells{};
    for (CellPosition& cell : cells) cell = chooseBlankCell(console);
    console.setColour(twinkleForeground, twinkleBackground);
    printAt(console, cells, "*");
    console.waitSeconds(twinkleSeconds);
    printAt(console, cells, " ");
}

}  // namespace triovang
