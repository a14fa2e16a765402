#include "console/web/PageCalls.h"

#include <emscripten.h>

// The page object is handed to the module at its creation as Module.page.
// Each call below names one of its calls; the list in PageCalls.h holds them all.
#define TRIOVANG_BRIDGE_CALL(name) static_assert(isBridgeCall(#name), #name " is no page call")

namespace triovang::page {
TRIOVANG_BRIDGE_CALL(clockSeconds);
TRIOVANG_BRIDGE_CALL(sleepUntil);
TRIOVANG_BRIDGE_CALL(takeKey);
TRIOVANG_BRIDGE_CALL(keyWaiting);
TRIOVANG_BRIDGE_CALL(show);
TRIOVANG_BRIDGE_CALL(setGlyphs);
TRIOVANG_BRIDGE_CALL(tone);
TRIOVANG_BRIDGE_CALL(started);
TRIOVANG_BRIDGE_CALL(ended);
}  // namespace triovang::page

// clang-format off
EM_JS(double, triovang_clock_seconds, (), { return Module.page.clockSeconds(); });
EM_ASYNC_JS(void, triovang_sleep_until, (double deadline, int wakeOnKey), {
    await Module.page.sleepUntil(deadline, wakeOnKey !== 0);
});
EM_JS(int, triovang_take_key, (), { return Module.page.takeKey(); });
EM_JS(int, triovang_key_waiting, (), { return Module.page.keyWaiting() ? 1 : 0; });
EM_JS(void, triovang_show, (const void* cells, int bytes, int row, int column, int visible), {
    Module.page.show(HEAPU8.subarray(cells, cells + bytes), row, column, visible !== 0);
});
EM_JS(void, triovang_set_glyphs, (const void* codePoints), {
    Module.page.setGlyphs(HEAPU32.slice(codePoints >> 2, (codePoints >> 2) + 256));
});
EM_JS(void, triovang_tone, (double frequency, double ticks), { Module.page.tone(frequency, ticks); });
EM_JS(void, triovang_started, (), { Module.page.started(); });
EM_JS(void, triovang_ended, (), { Module.page.ended(); });
// clang-format on

namespace triovang::page {

double clockSeconds() {
    return triovang_clock_seconds();
}

void sleepUntil(double deadline, bool wakeOnKey) {
    triovang_sleep_until(deadline, wakeOnKey ? 1 : 0);
}

int takeKey() {
    return triovang_take_key();
}

bool keyWaiting() {
    return triovang_key_waiting() != 0;
}

void show(const std::uint8_t* cells, int cursorRow, int cursorColumn, bool cursorVisible) {
    triovang_show(cells, screenBytes, cursorRow, cursorColumn, cursorVisible ? 1 : 0);
}

void setGlyphs(const std::uint32_t* codePoints) {
    triovang_set_glyphs(codePoints);
}

void tone(double frequency, double ticks) {
    triovang_tone(frequency, ticks);
}

void started() {
    triovang_started();
}

void ended() {
    triovang_ended();
}

}  // namespace triovang::page
