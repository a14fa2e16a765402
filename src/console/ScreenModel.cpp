/*
 * Stores printed bytes as coloured cells in one row-by-row array, each byte going through put,
 * which moves the cursor and breaks the line when a row is full.
 */
#include "console/ScreenModel.h"

#include <algorithm>

namespace triovang {

ScreenModel::ScreenModel() = default;

void ScreenModel::clear() {
    cells_.fill(Cell{' ', attr_});
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

void ScreenModel::moveCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenModel::print(std::string_view text) {
    // A text too long for the rest of the row moves down whole: at column 75 six characters still
    // fit, seven start a new line.
    if (cursorColumn_ - 1 + static_cast<int>(text.size()) > screenColumns) newLine();
    for (char c : text) put(static_cast<std::uint8_t>(c));
}

void ScreenModel::put(std::uint8_t ch) {
    cells_[index(cursorRow_, cursorColumn_)] = Cell{ch, attr_};
    if (++cursorColumn_ > screenColumns) newLine();
}

// From row 24 or 25 a line end scrolls rows 1..24 and the cursor lands on row 24.
void ScreenModel::newLine() {
    cursorColumn_ = 1;
    if (cursorRow_ < scrollBottomRow) {
        ++cursorRow_;
        return;
    }
    scrollUp();
    cursorRow_ = scrollBottomRow;
}

void ScreenModel::scrollUp() {
    auto firstCell = cells_.begin();
    auto bottomRow = cells_.begin() + index(scrollBottomRow, 1);
    // The ranges overlap; a forward copy is right because the destination lies before the source.
    std::copy(firstCell + screenColumns, bottomRow + screenColumns, firstCell);
    std::fill(bottomRow, bottomRow + screenColumns, Cell{' ', attr_});
}

}  // namespace triovang
