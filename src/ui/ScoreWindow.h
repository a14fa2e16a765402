// The scoreWindow, rows 10-22 and columns 5-75, that the score screens and the
// disk-error box blank before they draw, and its title "HOOGSTE SCORES".
#pragma once

namespace triovang {

class Console;

constexpr int scoreWindowTop = 10;
constexpr int scoreWindowBottom = 22;
constexpr int scoreWindowLeft = 5;
constexpr int scoreWindowWidth = 71;  // columns 5..75

constexpr int scoreTitleRow = 11;
// The score screens put the title here; the disk-error box one column to the right.
constexpr int scoreTitleColumn = 31;

// Fills the window with blanks in the current colours.
void blankScoreWindow(Console& console);

// The title at row 11 and the given column, then a line end.
void drawScoreTitle(Console& console, int column);

}  // namespace triovang
