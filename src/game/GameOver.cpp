#include "game/GameOver.h"

#include <array>

#include "console/Console.h"
#include "ui/KeyInput.h"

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

void printNotice(Console& console, const NoticeLines& lines) {
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        console.locate(noticeFirstRow + i, noticeColumn, 0);
        console.printText(lines[i]);
    }
}

}  // namespace

void showGameOver(Console& console) {
    console.setColour(gameOverForeground, noticeBackground);
    printNotice(console, gameOverLines);
    console.waitSeconds(gameOverSeconds);
    console.flushKeys();
    console.setColour(pressKeyForeground, noticeBackground);
    printNotice(console, pressKeyLines);
    waitForKey(console);
}

}  // namespace triovang
