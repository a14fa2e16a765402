// The animated title screen, shown once at start-up: Space leaves it, Esc ends the program.
#pragma once

namespace triovang {

class Console;

void showTitleScreen(Console& console);

}  // namespace triovang
