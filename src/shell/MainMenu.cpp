/*
 * Draws the main menu and waits for one of its digit keys. The printed lines serve twice: they are
 * drawn, and the ones that begin with a digit also tell the console which row stands for which
 * key. The waiting loop turns a key into a choice, beeps at other keys and twinkles the stars
 * between polls.
 */
#include "shell/MainMenu.h"

#include <array>
#include <optional>
#include <string>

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
// The digits printed here are typed by hand and must agree with the values of MenuChoice, from
// which choiceForKey makes its keys.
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

constexpr std::array<MenuChoice, 4> choices = {MenuChoice::playGame, MenuChoice::instructions,
                                               MenuChoice::highScores, MenuChoice::endProgram};

// The choice whose digit the key is, exactly that one character.
std::optional<MenuChoice> choiceForKey(const std::string& key) {
    for (MenuChoice choice : choices) {
        // The key is compared as a whole string, so no key at all or a key of several characters
        // matches nothing. A choice's value must be a single digit: value 9 gives the key "9".
        if (key == std::string(1, static_cast<char>('0' + static_cast<int>(choice)))) return choice;
    }
    return std::nullopt;
}

// The menu's lines of a choice, each begun by its digit and a full stop.
Awaiting menuAwaiting() {
    Awaiting menu{.screen = ShownScreen::menu, .keys = KeysMean::choices};
    for (const MenuLine& line : menuLines) {
        const char digit = line.text[0];
        // The heading and the closing question begin with a letter and are passed over. The full
        // stop is looked at only after a digit was found, so there is always a character to read.
        if (digit < '0' || digit > '9' || line.text[1] != '.') continue;
        // lineCount is both the next free index and the count: the four choices go to 0 to 3 and
        // leave it at 4.
        menu.lines[static_cast<std::size_t>(menu.lineCount++)] = {line.row, digit};
    }
    return menu;
}

}  // namespace

MenuChoice showMainMenu(Console& console) {
    console.await(menuAwaiting());
    drawMainMenu(console);
    while (true) {
        std::string key = console.pollKey();
        if (std::optional<MenuChoice> choice = choiceForKey(key)) return *choice;
        // Reached only by keys that are no choice; an empty string means that none was waiting and
        // gets no beep.
        if (!key.empty()) refuseKey(console);
        twinkleStars(console);
    }
}

}  // namespace triovang
