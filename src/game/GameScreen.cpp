#include "game/GameScreen.h"

#include <array>
#include <string>

#include "console/Console.h"
#include "console/Cp437.h"
#include "game/CatchBox.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr int titleRow = 1;
constexpr int titleColumn = 3;
constexpr const char* titleName = " TRIOVANG      * * *      * * *      * * *      ";
constexpr std::string_view titleCredit = " (c) 2026 Triovang-team  ";
static_assert(titleCredit.size() == 25, "the credit fills columns 51..75");

constexpr int sideForeground = 10;
constexpr int sideFirstRow = 3;
constexpr int sideLastRow = 19;
constexpr int sideLeftColumn = 4;
constexpr int sideRightColumn = 70;
constexpr const char* sideStars = "* * *";

constexpr int statusForeground = 12;
constexpr int statusBackground = 0;
constexpr int statusFirstRow = 21;
constexpr int statusColumn = 3;
constexpr std::array<const char*, 3> statusLines = {
    "╔════════════════════════════════════╦══════════════════════════════════╗",
    "║         Sterren :         0        ║         Score :         0        ║",
    "╚════════════════════════════════════╩══════════════════════════════════╝",
};
constexpr int numberRow = 22;
constexpr int starCountColumn = 27;
constexpr int scoreColumn = 62;
constexpr const char* numberPicture = "#####";

constexpr int frameForeground = 11;
constexpr int frameFirstRow = 3;
constexpr int frameColumn = 15;
constexpr const char* frameTop = "╔═══════════════════════════════════════════════╗";
constexpr const char* frameShade = "║ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ║";
constexpr const char* frameInnerTop = "║ ░░ ┌─────────────────────────────────────┐ ░░ ║";
constexpr const char* frameInnerRow = "║ ░░ │                                     │ ░░ ║";
constexpr const char* frameInnerBottom = "║ ░░ └─────────────────────────────────────┘ ░░ ║";
constexpr const char* frameBottom = "╚═══════════════════════════════════════════════╝";
// Rows 3..19: the outer frame, a shaded row, the inner box around the 11 Board rows (6..16),
// a shaded row.
constexpr std::array<const char*, 17> frameLines = {
    frameTop,      frameShade,    frameInnerTop,    frameInnerRow, frameInnerRow, frameInnerRow,
    frameInnerRow, frameInnerRow, frameInnerRow,    frameInnerRow, frameInnerRow, frameInnerRow,
    frameInnerRow, frameInnerRow, frameInnerBottom, frameShade,    frameBottom,
};

void printAt(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column, false);
    console.printText(text);
}

void drawTitleBar(Console& console) {
    setColours(console, litColours);
    console.locate(titleRow, titleColumn, false);
    console.printText(std::string(titleName) + std::string(titleCredit));
    console.printNewLine();
}

void drawSideColumns(Console& console) {
    console.setColour(sideForeground, 0);
    for (int row = sideFirstRow; row <= sideLastRow; ++row) {
        printAt(console, row, sideLeftColumn, sideStars);
        printAt(console, row, sideRightColumn, sideStars);
    }
}

void drawStatusFrame(Console& console) {
    printBlock(console, {statusFirstRow, statusColumn, {statusForeground, statusBackground}},
               statusLines);
}

void drawPlayfieldFrame(Console& console) {
    printBlock(console, {frameFirstRow, frameColumn, {frameForeground, 0}}, frameLines);
}

}  // namespace

void drawGameScreen(Console& console, GameState& game) {
    console.setColour(7, 0);
    console.clearScreen();
    drawTitleBar(console);
    drawSideColumns(console);
    drawStatusFrame(console);
    console.flushKeys();
    game.boxRow = 1;
    game.boxColumn = 1;
    game.starCount = 0;
    drawPlayfieldFrame(console);
    drawCatchBox(console, game);
}

void showStarCount(Console& console, const GameState& game) {
    console.setColour(statusForeground, statusBackground);
    console.locate(numberRow, starCountColumn, false);
    console.printFormatted(numberPicture, game.starCount);
}

void showScore(Console& console, const GameState& game) {
    console.setColour(statusForeground, statusBackground);
    console.locate(numberRow, scoreColumn, false);
    console.printFormatted(numberPicture, game.playerScore[1]);
}

}  // namespace triovang
