#include "game/GameOver.h"

#include <array>

#include "console/Console.h"
#include "ui/KeyInput.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr int noticeFirstRow = 11;
constexpr int noticeColumn = 29;
constexpr int noticeBackground = 0;
constexpr int gameOverForeground = 15;
constexpr int pressKeyForeground = 31;  // white, blinking
constexpr double gameOverSeconds = 3;

using NoticeLines = std::array<const char*, 3>;
constexpr NoticeLines gameOverLines = {
    "                     ",
    "      Spel over      ",
    "                     ",
};
constexpr NoticeLines pressKeyLines = {
    "                     ",
    "  Druk op een toets  ",
    "                     ",
};

}  // namespace

void showGameOver(Console& console) {
    printBlock(console, {noticeFirstRow, noticeColumn, {gameOverForeground, noticeBackground}},
               gameOverLines);
    console.waitSeconds(gameOverSeconds);
    console.flushKeys();
    printBlock(console, {noticeFirstRow, noticeColumn, {pressKeyForeground, noticeBackground}},
               pressKeyLines);
    waitForKey(console);
}

}  // namespace triovang
