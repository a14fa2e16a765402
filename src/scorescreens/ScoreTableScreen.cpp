/*
 * Shows all six places with their names and a prompt, then twinkles stars until a key comes in.
 */
#include "scorescreens/ScoreTableScreen.h"

#include "console/Console.h"
#include "scorescreens/ScoreRows.h"
#include "ui/ScoreWindow.h"
#include "ui/Twinkle.h"

namespace triovang {
namespace {

constexpr int tableForeground = 15;
constexpr int tableBackground = 0;
constexpr int promptRow = 22;
constexpr int promptColumn = 31;
constexpr const char* promptText = "Druk op een toets";

}  // namespace

void showScoreTable(Console& console, const ScoreTable& table) {
    console.setColour(tableForeground, tableBackground);
    blankScoreWindow(console);
    drawScoreTitle(console, scoreTitleColumn);
    for (int p = 1; p <= scorePlaces; ++p) drawScoreRow(console, p, table.place(p), true);
    console.locate(promptRow, promptColumn, false);
    console.printText(promptText);
    console.printNewLine();
    // Keys typed before the table was up are dropped; one left waiting would close the screen at
    // once. The key that ends the loop is used up by pollKey.
    console.flushKeys();
    while (console.pollKey().empty()) twinkleStars(console);
}

}  // namespace triovang
