/*
 * Places each line with its own locate, so it starts in its column wherever the last print left
 * the cursor.
 */
#include "ui/TextBlock.h"

#include "console/Console.h"
#include "console/Cp437.h"

namespace triovang {

void setColours(Console& console, ColourPair colours) {
    console.setColour(colours.foreground, colours.background);
}

void printBlockLine(Console& console, int row, int column, std::string_view line, LineEnds ends) {
    console.locate(row, column, false);
    // A UTF-8 character can take several bytes but must fill one cell, so it is converted before
    // printing.
    console.printText(utf8ToCp437(line));
    if (ends == LineEnds::newLine) console.printNewLine();
}

void blankRows(Console& console, int firstRow, int lastRow, int column, int width) {
    for (int row = firstRow; row <= lastRow; ++row) {
        console.locate(row, column, false);
        console.printText(console.spaces(width));
    }
}

}  // namespace triovang
