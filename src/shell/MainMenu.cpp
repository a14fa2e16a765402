#include "shell/MainMenu.h"

#include <array>

#include "console/Console.h"
#include "ui/KeyInput.h"
#include "ui/StarfieldHeader.h"
#include "ui/Twinkle.h"

namespace triovang {
namespace {

struct MenuLine {
    int row;
    int column;
    const char* text;
};

constexpr int menuForeground = 15;
constexpr int menuBackground = 0;
constexpr std::array<MenuLine, 6> menuLines = {{
    {11, 33, "HOOFDMENU"},
    {14, 30, "1. Triovang spelen"},
    {15, 30, "2. Instrukties"},
    {16, 30, "3. Hoogste scores bekijken"},
    {17, 30, "9. Einde programma"},
    {20, 33, "Maak Uw keuze"},
}};

void drawMainMenu(Console& console) {
    drawStarfieldHeader(console);
    console.setColour(menuForeground, menuBackground);
    for (const MenuLine& line : menuLines) {
        console.locate(line.row, line.column, false);
        console.printText(line.text);
    }
}

bool isChoiceKey(const std::string& key) {
    return key == "1" || key == "2" || key == "3" || key == "9";
}

}  // namespace

std::int16_t showMainMenu(Console& console) {
    drawMainMenu(console);
    while (true) {
        std::string key = console.pollKey();
        if (isChoiceKey(key)) {
            return static_cast<std::int16_t>(key[0] - '0');
        }
        if (!key.empty()) refuseKey(console);
        twinkleStars(console);
    }
}

}  // namespace triovang
