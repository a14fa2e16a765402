/*
 * Replaces the lower part of the screen with the playing instructions and returns after a key. The
 * rows are blanked first, then the title, the text block and the prompt are printed over them. The
 * console is told what the screen waits for just before the wait itself begins.
 */
#include "screens/Instructions.h"

#include <array>

#include "console/Console.h"
#include "ui/KeyInput.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

// Rows 1 to 6 are left out of the blanking, so the header above stays on the screen.
constexpr int blankTopRow = 7;
constexpr int blankBottomRow = 24;
constexpr int blankWidth = 79;  // column 80 is left alone
constexpr int blankForeground = 7;
constexpr int textForeground = 15;
constexpr int background = 0;
constexpr int textColumn = 7;
constexpr int titleRow = 8;
constexpr const char* titleText = "INSTRUKTIES";
constexpr int firstLineRow = 10;
// Thirteen lines from row 10 fill rows 10 to 22 and leave row 23 blank above the prompt. From
// column 7 a line can have 73 characters before it passes column 79, the last one blanked.
constexpr std::array<const char*, 13> instructionLines = {
    "Op het scherm ziet U eerst een leeg speelveld. In dat speelveld",
    "verschijnen sterren, stuk voor stuk komen er nieuwe sterren bij.",
    "Op het scherm verschijnt ook een verlicht vak, dat U kunt besturen",
    "met behulp van de pijltjestoetsen. Dat vak moet U steeds proberen zo",
    "te manouvreren, dat er drie sterren tegelijk in gevangen worden.",
    "Als dat lukt, verdwijnen twee van deze drie sterren weer.",
    "Vervolgens probeert U weer drie andere sterren te vangen, enzovoort.",
    "Zo moet U proberen zo veel mogelijk sterren te vangen, waarbij elke",
    "verdwijnende ster een punt oplevert.",
    "Op een gegeven moment zal het veld steeds voller worden.",
    "Zodra er zich 170 sterren op het veld bevinden, eindigt het spel.",
    "Het aantal sterren op het veld en Uw score ziet U onderaan in beeld.",
    "U kunt het spel tussentijds afbreken met de ESCAPE-toets.",
};
// This must stay within the blanked rows, of which 24 is the last.
constexpr int promptRow = 24;
constexpr const char* promptText = "Druk op een toets";

}  // namespace

void showInstructions(Console& console) {
    console.setColour(blankForeground, background);
    blankRows(console, blankTopRow, blankBottomRow, 1, blankWidth);
    console.setColour(textForeground, background);
    console.locate(titleRow, textColumn, false);
    console.printText(titleText);
    printBlock(console, {firstLineRow, textColumn, {textForeground, background}}, instructionLines);
    console.locate(promptRow, textColumn, false);
    console.printText(promptText);
    // This comes before waitForKey because that call holds control until the key is there.
    console.await({.screen = ShownScreen::instructions, .keys = KeysMean::anyKey});
    waitForKey(console);
}

}  // namespace triovang
