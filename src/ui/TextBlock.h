// Printing a block of screen lines: one below the other from a top-left cell, in
// one pair of colours or the current ones, each after a locate that hides the cursor. The lines are
// written in the source as UTF-8 and printed as code page 437.
#pragma once

#include <string_view>

namespace triovang {

class Console;

struct ColourPair {
    int foreground;
    int background;
};

void setColours(Console& console, ColourPair colours);

struct TextBlock {
    int row;
    int column;
    ColourPair colours;
};

// Whether each line is followed by a line end.
enum class LineEnds { none, newLine };

// One line of a block.
void printBlockLine(Console& console, int row, int column, std::string_view line, LineEnds ends);

// In the current colours; lines is any range of texts.
template <typename Lines>
void printLines(Console& console, int row, int column, const Lines& lines,
                LineEnds ends = LineEnds::none) {
    for (std::string_view line : lines) printBlockLine(console, row++, column, line, ends);
}

template <typename Lines>
void printBlock(Console& console, TextBlock block, const Lines& lines,
                LineEnds ends = LineEnds::none) {
    setColours(console, block.colours);
    printLines(console, block.row, block.column, lines, ends);
}

// Blanks rows first..last from the column on, width cells wide, in the current colours.
void blankRows(Console& console, int firstRow, int lastRow, int column, int width);

}  // namespace triovang
