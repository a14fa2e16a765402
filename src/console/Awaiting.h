// What the program waits for on the screen it shows: which screen it is, what a
// key means there, the lines a tap on the screen chooses and the rows worth
// reading aloud. Screens tell the Console (Console::await) as they start to
// wait; the Console hands it to its machine, so that a machine with keys of its
// own (the page's taps, on-screen keys and screen reader) acts on the program's
// word instead of the screen's text. The names below are the page's too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace triovang {

enum class ShownScreen : std::uint8_t {
    starting,
    title,
    menu,
    instructions,
    scoreTable,
    game,
    gameOver,
    scoreEntry,
    diskError,
};
inline constexpr std::array<std::string_view, 9> shownScreenNames = {
    "starting", "title",    "menu",       "instructions", "scoreTable",
    "game",     "gameOver", "scoreEntry", "diskError",
};

static_assert(shownScreenNames.size() == static_cast<std::size_t>(ShownScreen::diskError) + 1);

// What a key does on the screen: nothing (the program stands still, keys typed now
// are dropped), only the screen's choices, any key goes on, the name field takes
// the typing, or the arrows and Esc steer a running game.
enum class KeysMean : std::uint8_t { nothing, choices, anyKey, nameField, game };
inline constexpr std::array<std::string_view, 5> keysMeanNames = {
    "nothing", "choices", "anyKey", "nameField", "game",
};
static_assert(keysMeanNames.size() == static_cast<std::size_t>(KeysMean::game) + 1);

// A screen row whose tap is a key: a menu line and its digit.
struct TapLine {
    int row = 0;
    char key = 0;
    bool operator==(const TapLine&) const = default;
};

struct Awaiting {
    static constexpr int maxLines = 4;

    ShownScreen screen = ShownScreen::starting;
    KeysMean keys = KeysMean::nothing;
    std::array<TapLine, maxLines> lines{};
    int lineCount = 0;
    // The key a tap anywhere off the lines means; 0 for none.
    char tapKey = 0;
    // The rows a reader reads, bit r - 1 for row r; 0 for every row.
    std::uint32_t readRows = 0;

    bool operator==(const Awaiting&) const = default;
};

constexpr std::uint32_t rowBit(int row) {
    return std::uint32_t{1} << (row - 1);
}

}  // namespace triovang
