/*
 * Forwards the console's page calls to JavaScript. Each macro line creates a C function whose body
 * calls the page object, and the C++ functions below wrap these, turning bool into int. Pointers
 * arrive in JavaScript as byte offsets into the module's memory. sleepUntil alone awaits the page;
 * the other calls return at once.
 */
#include "console/web/PageCalls.h"

#include <emscripten.h>

// The page object is handed to the module at its creation as Module.page. Each
// call below names its page call once: the macros check the name against the
// list in PageCalls.h and write it into the JavaScript that makes the call.
#define TRIOVANG_PAGE_CALL(result, function, params, call, args)                  \
    static_assert(triovang::page::isBridgeCall(#call), #call " is no page call"); \
    EM_JS(result, function, params, { return Module.page.call args; })
// The C++ caller stays suspended until the page's promise settles, while the browser runs its
// event loop.
#define TRIOVANG_PAGE_ASYNC_CALL(result, function, params, call, args)            \
    static_assert(triovang::page::isBridgeCall(#call), #call " is no page call"); \
    EM_ASYNC_JS(result, function, params, { return await Module.page.call args; })

// clang-format off
TRIOVANG_PAGE_CALL(double, triovang_clock_seconds, (), clockSeconds, ());
TRIOVANG_PAGE_ASYNC_CALL(void, triovang_sleep_until, (double deadline, int wakeOnKey), sleepUntil,
                         (deadline, wakeOnKey !== 0));
TRIOVANG_PAGE_CALL(int, triovang_take_key, (), takeKey, ());
// The args text is pasted right after the call's name, so this becomes keyWaiting() ? 1 : 0.
TRIOVANG_PAGE_CALL(int, triovang_key_waiting, (), keyWaiting, () ? 1 : 0);
// subarray gives a view of the module's memory, not a copy, so the page has to read the cells
// during the call.
TRIOVANG_PAGE_CALL(void, triovang_show, (const void* cells, int bytes, int row, int column, int visible),
                   show, (HEAPU8.subarray(cells, cells + bytes), row, column, visible !== 0));
// HEAPU32 is indexed in units of four bytes, so address 4096 becomes index 1024 and the pointer
// must be aligned to four. slice makes a copy that the page can keep.
TRIOVANG_PAGE_CALL(void, triovang_set_glyphs, (const void* codePoints), setGlyphs,
                   (HEAPU32.slice(codePoints >> 2, (codePoints >> 2) + 256)));
TRIOVANG_PAGE_CALL(void, triovang_tone, (double frequency, double ticks), tone, (frequency, ticks));
// Line i takes its row from pairs[2 * i] and its key from the number after it; a lineCount of 0
// reads nothing. JavaScript receives readRows as a signed number, and >>> 0 makes it unsigned
// again, so that bit 31 alone reads as 2147483648.
TRIOVANG_PAGE_CALL(void, triovang_awaiting,
                   (int screen, int keysMean, const void* pairs, int lineCount, int tapKey, unsigned readRows),
                   awaiting, ({screen, keys: keysMean, tapKey, readRows: readRows >>> 0,
                               lines: Array.from({length: lineCount}, (_, i) => ({
                                   row: HEAP32[(pairs >> 2) + 2 * i], key: HEAP32[(pairs >> 2) + 2 * i + 1]}))}));
TRIOVANG_PAGE_CALL(void, triovang_started, (), started, ());
TRIOVANG_PAGE_CALL(void, triovang_ended, (), ended, ());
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
    // The length is fixed, so cells must point to at least screenBytes bytes.
    triovang_show(cells, screenBytes, cursorRow, cursorColumn, cursorVisible ? 1 : 0);
}

void setGlyphs(const std::uint32_t* codePoints) {
    triovang_set_glyphs(codePoints);
}

void tone(double frequency, double ticks) {
    triovang_tone(frequency, ticks);
}

void awaiting(int screen, int keysMean, const std::int32_t* rowKeyPairs, int lineCount, int tapKey,
              std::uint32_t readRows) {
    triovang_awaiting(screen, keysMean, rowKeyPairs, lineCount, tapKey, readRows);
}

void started() {
    triovang_started();
}

void ended() {
    triovang_ended();
}

}  // namespace triovang::page
