#include "console/web/WebConsole.h"

#include "console/Clock.h"
#include "console/Cp437.h"
#include "console/Keys.h"
#include "console/web/PageCalls.h"

namespace triovang {
namespace {

// A reading this far past a tick boundary is surely in the new tick.
constexpr double pastBoundarySeconds = 1e-4;

}  // namespace

std::string keyTextOf(int pageKey) {
    if (pageKey >= page::extendedKeyBase) return keys::extended(pageKey - page::extendedKeyBase);
    if (pageKey < 0) return {};
    if (pageKey < 32) return std::string(1, static_cast<char>(pageKey));
    auto byte = unicodeToCp437(static_cast<char32_t>(pageKey));
    if (!byte) return {};
    return std::string(1, static_cast<char>(*byte));
}

WebConsole::WebConsole(std::unique_ptr<ToneOutput> speaker) : speaker_(std::move(speaker)) {}

void WebConsole::consoleInit() {
    std::array<std::uint32_t, 256> glyphs{};
    for (int byte = 0; byte < 256; ++byte) {
        glyphs[byte] = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    }
    page::setGlyphs(glyphs.data());
    setColour(7, 0);
    page::started();
    present();
    flushOutput();
}

std::string WebConsole::pollKey() {
    while (keyReady()) {
        if (std::string key = keyTextOf(page::takeKey()); !key.empty()) return key;
    }
    return {};
}

bool WebConsole::keyWaiting() {
    return keyReady();
}

// An idle poll sleeps as the idle rule allows; a key ends the sleep.
bool WebConsole::keyReady() {
    flushOutput();
    if (!page::keyWaiting()) {
        if (std::int64_t ticks = idleRule().emptyPoll(clockTick()); ticks > 0) {
            sleepTicks(ticks, true);
        }
    }
    if (!page::keyWaiting()) return false;
    idleRule().activity();
    return true;
}

void WebConsole::sleepTicks(std::int64_t changes, bool wakeOnKey) {
    page::sleepUntil(tickBoundaryAfter(page::clockSeconds(), changes) + pastBoundarySeconds,
                     wakeOnKey);
}

std::int64_t WebConsole::clockTick() {
    flushOutput();
    return tickAt(page::clockSeconds());
}

// One sleep to the n-th tick boundary; keys typed meanwhile wait in the page's queue.
void WebConsole::waitTicks(std::int64_t n) {
    flushOutput();
    if (n > 0) sleepTicks(n, false);
}

// The start-up pause: busy for as long as it lasts, as on every console.
void WebConsole::spin(std::int64_t count) {
    flushOutput();
    burnWork(count);
}

void WebConsole::queueTone(double frequency, double ticks) {
    flushOutput();
    speaker_->play(Tone{frequency, ticks});
}

void WebConsole::drainTones() {
    flushOutput();
    speaker_->drain();
}

// What one step of the program drew reaches the page in one copy, before the
// program next reads a key or the clock, waits or sounds a tone.
void WebConsole::flushOutput() {
    if (!outputPending_) return;
    outputPending_ = false;
    const ScreenModel& model = screen();
    std::size_t at = 0;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = model.cell(row, column);
            cells_[at++] = cell.ch;
            cells_[at++] = cell.attr;
        }
    }
    page::show(cells_.data(), model.cursorRow(), model.cursorColumn(), model.cursorVisible());
}

}  // namespace triovang
