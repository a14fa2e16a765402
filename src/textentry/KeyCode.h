// KeyCode: one key press as a 16-bit number, the character code (1..255) of
// an ordinary key or minus the scan code of an extended key; and the codes
// the field editor knows.
#pragma once

#include <cstdint>

#include "console/ScanCodes.h"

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
constexpr KeyCode shiftTab = -scanCodes::shiftTab;
constexpr KeyCode f1 = -scanCodes::f1;
constexpr KeyCode f10 = -scanCodes::f10;
constexpr KeyCode home = -scanCodes::home;
constexpr KeyCode up = -scanCodes::up;
constexpr KeyCode pageUp = -scanCodes::pageUp;
constexpr KeyCode left = -scanCodes::left;
constexpr KeyCode right = -scanCodes::right;
constexpr KeyCode end = -scanCodes::end;
constexpr KeyCode down = -scanCodes::down;
constexpr KeyCode pageDown = -scanCodes::pageDown;
constexpr KeyCode insert = -scanCodes::insert;
constexpr KeyCode del = -scanCodes::del;
}  // namespace keyCodes

}  // namespace triovang
