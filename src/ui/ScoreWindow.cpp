#include "ui/ScoreWindow.h"

#include "console/Console.h"

namespace triovang {
namespace {

constexpr const char* scoreTitle = "HOOGSTE SCORES";

}  // namespace

void blankScoreWindow(Console& console) {
    for (int row = scoreWindowTop; row <= scoreWindowBottom; ++row) {
        console.locate(row, scoreWindowLeft, 0);
        console.printText(console.spaces(scoreWindowWidth));
    }
}

void drawScoreTitle(Console& console, int column) {
    console.locate(scoreTitleRow, column, 0);
    console.printText(scoreTitle);
    console.printNewLine();
}

}  // namespace triovang
