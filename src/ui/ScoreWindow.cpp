/*
 * Both helpers print in whatever colours are set, so a caller chooses them first; the line end
 * after the title moves the cursor to row 12.
 */
#include "ui/ScoreWindow.h"

#include "console/Console.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr const char* scoreTitle = "HOOGSTE SCORES";

}  // namespace

void blankScoreWindow(Console& console) {
    blankRows(console, scoreWindowTop, scoreWindowBottom, scoreWindowLeft, scoreWindowWidth);
}

void drawScoreTitle(Console& console, int column) {
    console.locate(scoreTitleRow, column, false);
    console.printText(scoreTitle);
    console.printNewLine();
}

}  // namespace triovang
