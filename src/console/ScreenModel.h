// The in-memory 80 x 25 text screen: cells of code page 437 bytes with their
// colours, the cursor, the wrap and scroll rules of printing. Drawing code
// writes here; the console shows it on its machine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/TextAttr.h"

namespace triovang {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
// Rows 1..24 scroll as a block; row 25 never moves.
constexpr int scrollBottomRow = 24;

struct Cell {
    std::uint8_t ch = ' ';
    TextAttr attr = makeTextAttr(7, 0);
    bool operator==(const Cell&) const = default;
};

class ScreenModel {
  public:
    ScreenModel();

    void setAttr(TextAttr attr) { attr_ = attr; }
    TextAttr attr() const { return attr_; }

    void clear();
    void moveCursor(int row, int column);
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    void print(std::string_view text);
    void newLine();

    // row and column are 1-based and must be in range.
    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorVisible() const { return cursorVisible_; }

  private:
    static int index(int row, int column) { return (row - 1) * screenColumns + (column - 1); }
    void put(std::uint8_t ch);
    void scrollUp();

    std::array<Cell, screenRows * screenColumns> cells_{};
    TextAttr attr_ = makeTextAttr(7, 0);
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = true;
};

}  // namespace triovang
