#include "console/web/WebMachine.h"

#include <algorithm>

#include "console/Clock.h"
#include "console/Cp437.h"
#include "console/Keys.h"
#include "console/web/PageCalls.h"

namespace triovang {
namespace {

// A reading this far past a tick boundary is surely in the new tick.
constexpr double pastBoundarySeconds = 1e-4;
// The start-up pause's work between two returns to the browser: a few milliseconds.
constexpr std::int64_t busySlice = std::int64_t{1} << 21;

}  // namespace

std::string keyTextOf(int pageKey) {
    if (pageKey >= page::extendedKeyBase) return keys::extended(pageKey - page::extendedKeyBase);
    if (pageKey < 0) return {};
    if (pageKey < 32) return std::string(1, static_cast<char>(pageKey));
    auto byte = unicodeToCp437(static_cast<char32_t>(pageKey));
    // A character the screen cannot show is still a key, refused like any other.
    if (!byte) return keys::unknown;
    return std::string(1, static_cast<char>(*byte));
}

WebMachine::WebMachine(std::unique_ptr<ToneOutput> speaker) : speaker_(std::move(speaker)) {}

void WebMachine::open() {
    std::array<std::uint32_t, 256> glyphs{};
    for (int byte = 0; byte < 256; ++byte) {
        glyphs[byte] = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    }
    page::setGlyphs(glyphs.data());
    page::started();
}

std::string WebMachine::takeKey() {
    return keyTextOf(page::takeKey());
}

// A key ends the sleep.
void WebMachine::idle(std::int64_t ticks) {
    if (ticks > 0) sleepTicks(ticks, true);
}

// One sleep to the n-th tick boundary; keys typed meanwhile wait in the page's queue.
void WebMachine::waitTicks(std::int64_t n) {
    sleepTicks(n, false);
}

void WebMachine::sleepTicks(std::int64_t changes, bool wakeOnKey) {
    page::sleepUntil(tickBoundaryAfter(page::clockSeconds(), changes) + pastBoundarySeconds,
                     wakeOnKey);
}

// The start-up pause is busy for as long as it lasts, as on every machine, but in
// slices that hand the browser its event loop between them: a page hidden or
// shrunk meanwhile stands its clock still and waits, instead of hanging for good.
void WebMachine::busyWork(std::int64_t count) {
    for (std::int64_t left = count; left > 0; left -= busySlice) {
        burnWork(std::min(left, busySlice));
        page::sleepUntil(page::clockSeconds(), false);
    }
}

void WebMachine::awaitingChanged(const Awaiting& what) {
    std::array<std::int32_t, 2 * Awaiting::maxLines> pairs{};
    for (int i = 0; i < what.lineCount; ++i) {
        const TapLine& line = what.lines[static_cast<std::size_t>(i)];
        pairs[static_cast<std::size_t>(2 * i)] = line.row;
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<unsigned char>(line.key);
    }
    page::awaiting(static_cast<int>(what.screen), static_cast<int>(what.keys), pairs.data(),
                   what.lineCount, static_cast<unsigned char>(what.tapKey), what.readRows);
}

// The page gets the screen in one copy.
void WebMachine::show(const ScreenModel& screen) {
    std::size_t at = 0;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.cell(row, column);
            cells_[at++] = cell.ch;
            cells_[at++] = cell.attr;
        }
    }
    page::show(cells_.data(), screen.cursorRow(), screen.cursorColumn(), screen.cursorVisible());
}

}  // namespace triovang
