// The main menu: draws itself, twinkles stars while it waits, and returns the
// player's choice, 1, 2, 3 or 9.
#pragma once

#include <cstdint>

namespace triovang {

class Console;

std::int16_t showMainMenu(Console& console);

}  // namespace triovang
