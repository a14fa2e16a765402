// The main menu: draws itself, twinkles stars while it waits, and returns with
// menuChoice set to 1, 2, 3 or 9.
#pragma once

namespace triovang {

class Console;
struct ProgramState;

void showMainMenu(Console& console, ProgramState& state);

}  // namespace triovang
