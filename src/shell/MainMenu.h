// The main menu: draws itself, twinkles stars while it waits, and returns the
// player's choice, taken by its digit key.
#pragma once

#include "state/MenuChoice.h"

namespace triovang {

class Console;

MenuChoice showMainMenu(Console& console);

}  // namespace triovang
