// How the program ends: light grey on black, a cleared screen, the tones sounded.
#pragma once

namespace triovang {

class Console;

[[noreturn]] void endWithClearedScreen(Console& console);

}  // namespace triovang
