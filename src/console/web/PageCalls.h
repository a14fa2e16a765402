// What the console asks of the web page it runs in: the clock, the key queue,
// the screen, the tones and sleeps that hand the browser back its event loop.
// The page's side lives in web/page.js; its clock stands still while the
// page is paused (hidden, or its window too small), so the program is paused too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/ScreenModel.h"

namespace triovang::page {

// The console's calls the page answers, by their names in its Module.page object:
// the one list both sides are checked against (each call of PageCalls.cpp when it
// is compiled, the page's bridge when it starts, through the module made from this
// header). The score storage answers on a part of its own, Module.page.scores.
inline constexpr std::array<std::string_view, 10> bridgeCalls = {
    "clockSeconds", "sleepUntil", "takeKey", "keyWaiting", "show",
    "setGlyphs",    "tone",       "started", "ended",      "awaiting",
};

constexpr bool isBridgeCall(std::string_view name) {
    for (std::string_view call : bridgeCalls) {
        if (call == name) return true;
    }
    return false;
}

// What show hands over: a character byte and an attribute byte for each cell.
constexpr int screenBytes = 2 * screenRows * screenColumns;

// Seconds since local midnight of the day the page was opened; never jumps back.
double clockSeconds();

// Yields to the browser until the clock reads deadline; a key ends it early when
// wakeOnKey. Only while the program sleeps here can the page act on events.
void sleepUntil(double deadline, bool wakeOnKey);

// The oldest key the page has queued: -1 for none, a Unicode character, or
// extendedKeyBase plus the scan code of an extended key.
constexpr int extendedKeyBase = 0x110000;
int takeKey();
bool keyWaiting();

// Hands the page the 25 x 80 cells (character byte, then attribute) and the cursor.
void show(const std::uint8_t* cells, int cursorRow, int cursorColumn, bool cursorVisible);

// Tells the page the Unicode glyph of each of the 256 code page 437 bytes.
void setGlyphs(const std::uint32_t* codePoints);

// Tells the page what the program waits for (see console/Awaiting.h): the screen and
// what a key means there by their numbers, the tap lines as pairs of row and key.
void awaiting(int screen, int keysMean, const std::int32_t* rowKeyPairs, int lineCount, int tapKey,
              std::uint32_t readRows);

// Hands a tone to the page's sound.
void tone(double frequency, double ticks);

// The program has taken the screen; the program has ended.
void started();
void ended();

}  // namespace triovang::page
