/*
 * Prints a three-line notice over the middle of the playfield, holds it for three seconds, then
 * prints a request for a key in its place and waits. One Awaiting value serves both stages and is
 * handed to the console again when the meaning of a key changes.
 */
#include "game/GameOver.h"

#include <array>
#include <string_view>

#include "console/Console.h"
#include "game/Board.h"
#include "game/GameScreen.h"
#include "ui/KeyInput.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr int noticeBackground = 0;
constexpr int gameOverForeground = 15;
constexpr int pressKeyForeground = 31;  // white, blinking
constexpr double gameOverSeconds = 3;

using NoticeLines = std::array<std::string_view, 3>;
constexpr NoticeLines gameOverLines = {
    "                     ",
    "      Spel over      ",
    "                     ",
};
// Must match the first notice in lines and width, because it is printed straight over it with no
// blanking between.
constexpr NoticeLines pressKeyLines = {
    "                     ",
    "  Druk op een toets  ",
    "                     ",
};

// Over the middle of the playfield: from the Board's middle row down, centred on its
// middle column.
constexpr int noticeWidth = static_cast<int>(gameOverLines[0].size());
constexpr int noticeFirstRow = cellScreenRow((boardRows + 1) / 2);
// With 17 Board columns the middle one is 9, on screen column 20 + 1 + 18 = 39. Taking off 21 / 2
// = 10 puts the notice in columns 29 to 49.
constexpr int noticeColumn = cellScreenColumn((boardColumns + 1) / 2) - noticeWidth / 2;

}  // namespace

void showGameOver(Console& console) {
    Awaiting over{
        .screen = ShownScreen::gameOver, .keys = KeysMean::nothing, .readRows = gameReadRows()};
    for (int row = noticeFirstRow; row < noticeFirstRow + static_cast<int>(gameOverLines.size());
         ++row) {
        over.readRows |= rowBit(row);
    }
    console.await(over);
    printBlock(console, {noticeFirstRow, noticeColumn, {gameOverForeground, noticeBackground}},
               gameOverLines);
    console.waitSeconds(gameOverSeconds);
    // Must follow the wait and precede waitForKey, or a key pressed during the three seconds would
    // answer the request at once.
    console.flushKeys();
    printBlock(console, {noticeFirstRow, noticeColumn, {pressKeyForeground, noticeBackground}},
               pressKeyLines);
    over.keys = KeysMean::anyKey;
    console.await(over);
    waitForKey(console);
}

}  // namespace triovang
