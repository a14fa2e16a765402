/*
 * Runs the title screen from its first drawing until the player goes on. The parts that stand
 * still are drawn once; after that each turn of the loop takes the waiting keys and does one
 * animation step, which also sets the pace. Space ends the loop and returns to the caller, while
 * Esc ends the program from inside it.
 */
#include "screens/TitleScreen.h"

#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "screens/TitleAnimation.h"
#include "screens/TitleBanner.h"
#include "ui/ClearedEnd.h"
#include "ui/KeyInput.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

constexpr int titleForeground = 15;
constexpr int titleBackground = 0;
constexpr int lineCode = 205;  // "═"
constexpr int lineLength = 80;
constexpr int upperLineRow = 20;
constexpr int lowerLineRow = 22;
constexpr int promptRow = 24;
constexpr int promptColumn = 30;
constexpr const char* promptText = "Druk op de spatiebalk";
constexpr int quitRow = 25;
constexpr int quitColumn = 34;
constexpr int quitForeground = 7;
constexpr const char* quitText = "[Esc] = Einde";

// Everything but the credit line, which the first animation step draws.
void drawTitleScreen(Console& console) {
    drawStarfieldHeader(console);
    console.setColour(titleForeground, titleBackground);
    drawTitleBanner(console);
    console.locate(upperLineRow, 1, false);
    console.printText(console.repeatChar(lineLength, lineCode));
    console.locate(lowerLineRow, 1, false);
    console.printText(console.repeatChar(lineLength, lineCode));
    console.locate(promptRow, promptColumn, false);
    console.printText(promptText);
    console.setColour(quitForeground, titleBackground);
    console.locate(quitRow, quitColumn, false);
    console.printText(quitText);
    // Back to 15 on 0, the same pair sparkleBanner leaves behind, so the first animation step
    // starts in the colours of the later ones.
    console.setColour(titleForeground, titleBackground);
}

// Takes every key waiting, beeping once for each that is neither Space nor Esc.
std::string readTitleKey(Console& console) {
    // Returns the first Space or Esc, or an empty string once no key is waiting; keys behind a
    // Space or Esc stay in the queue. With a, b and Space waiting it beeps twice and returns
    // Space.
    std::string key = console.pollKey();
    while (!key.empty() && key != keys::space && key != keys::escape) {
        refuseKey(console);
        key = console.pollKey();
    }
    return key;
}

}  // namespace

void showTitleScreen(Console& console) {
    drawTitleScreen(console);
    // Lives outside the loop because each step moves both positions on from where the last one
    // left them.
    CreditPositions positions;
    // A tap anywhere goes on, one on the line of Esc ends.
    Awaiting title{.screen = ShownScreen::title,
                   .keys = KeysMean::choices,
                   .lineCount = 2,
                   .tapKey = keys::space[0]};
    // The rows are those of the printed prompts, and lineCount above must equal the number of
    // lines filled in here.
    title.lines[0] = {promptRow, keys::space[0]};
    title.lines[1] = {quitRow, keys::escape[0]};
    console.await(title);
    // Keys pressed before the title was drawn must not skip it.
    console.flushKeys();
    std::string key = console.pollKey();
    while (key != keys::space) {
        key = readTitleKey(console);
        if (key == keys::escape) endWithClearedScreen(console);
        // This step is also done on the turn that found Space, since the loop tests the key only
        // afterwards.
        titleAnimationStep(console, positions);
    }
    console.setColour(7, 0);
}

}  // namespace triovang
