/*
 * Sets the colours before the clear, which fills the screen with them, and ends the program last.
 */
#include "ui/ClearedEnd.h"

#include "console/Console.h"

namespace triovang {
namespace {

constexpr int endForeground = 7;
constexpr int endBackground = 0;

}  // namespace

void endWithClearedScreen(Console& console) {
    console.setColour(endForeground, endBackground);
    console.clearScreen();
    console.endProgram();
}

}  // namespace triovang
