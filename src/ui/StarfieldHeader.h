// The band of stars in rows 1-6 that starts the title, menu and score-entry screens.
#pragma once

namespace triovang {

class Console;

// Colours 11 on 0, a cleared screen, the six rows of stars.
void drawStarfieldHeader(Console& console);

}  // namespace triovang
