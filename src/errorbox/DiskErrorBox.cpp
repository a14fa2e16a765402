/*
 * Picks one of three messages for an error code, prints it in a framed box over the blanked score
 * window, and returns once a key has been waited for. The seven lines are put together on each
 * call, since the third depends on the code.
 */
#include "errorbox/DiskErrorBox.h"

#include <array>

#include "console/Console.h"
#include "console/Cp437.h"
#include "ui/KeyInput.h"
#include "ui/ScoreWindow.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr int boxForeground = 15;
constexpr int boxBackground = 0;
constexpr int boxTitleColumn = scoreTitleColumn + 1;
constexpr int boxTopRow = 14;
constexpr int boxColumn = 25;

// Each line is 30 cells wide: 27 between the two edges, plus a trailing blank. From column 25 the
// frame ends in column 53 and the blank in 54, so a new message must keep that width.
const char* const boxTop = "╔═══════════════════════════╗ ";
const char* const boxEmpty = "║                           ║ ";
const char* const boxPrompt = "║    (Druk op een toets)    ║ ";
const char* const boxBottom = "╚═══════════════════════════╝ ";
const char* const fileNotFoundLine = "║   Bestand niet gevonden   ║ ";
const char* const writeProtectedLine = "║   Disk schrijfbeveiligd   ║ ";
const char* const diskFaultLine = "║         Disk fout         ║ ";

const char* messageFor(ErrorCode code) {
    if (code == errorCodes::fileNotFound) return fileNotFoundLine;
    if (code == errorCodes::writeProtected) return writeProtectedLine;
    return diskFaultLine;
}

}  // namespace

void showDiskErrorBox(Console& console, ErrorCode scoreFileStatus) {
    // Rows 14 to 20, the message in the third.
    const std::array<const char*, 7> lines = {
        boxTop, boxEmpty, messageFor(scoreFileStatus), boxEmpty, boxPrompt, boxEmpty, boxBottom};
    console.setColour(boxForeground, boxBackground);
    blankScoreWindow(console);
    drawScoreTitle(console, boxTitleColumn);
    printBlock(console, {boxTopRow, boxColumn, {boxForeground, boxBackground}}, lines,
               LineEnds::newLine);
    console.await({.screen = ShownScreen::diskError, .keys = KeysMean::anyKey});
    // Drops keys typed before the box was drawn; one of those would otherwise close it unread.
    console.flushKeys();
    waitForKey(console);
}

}  // namespace triovang
