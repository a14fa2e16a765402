// KeyCode: one key press as a 16-bit number, the character code (1..255) of
// an ordinary key or minus the scan code of an extended key; and the codes
// the field editor knows.
#pragma once

#include <cstdint>

namespace triovang {

using KeyCode = std::int16_t;

namespace keyCodes {
constexpr KeyCode backspace = 8;
constexpr KeyCode tab = 9;
constexpr KeyCode enter = 13;
constexpr KeyCode ctrlY = 25;
constexpr KeyCode escape = 27;
constexpr KeyCode firstTyped = 32;
constexpr KeyCode lastTyped = 255;
constexpr KeyCode shiftTab = -15;
constexpr KeyCode f1 = -59;
constexpr KeyCode f10 = -68;
constexpr KeyCode home = -71;
constexpr KeyCode up = -72;
constexpr KeyCode pageUp = -73;
constexpr KeyCode left = -75;
constexpr KeyCode right = -77;
constexpr KeyCode end = -79;
constexpr KeyCode down = -80;
constexpr KeyCode pageDown = -81;
constexpr KeyCode insert = -82;
constexpr KeyCode del = -83;
}  // namespace keyCodes

}  // namespace triovang
