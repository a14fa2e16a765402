// The end of a completed game: the "Spel over" notice over the playfield for
// three seconds, then the blinking request for a key.
#pragma once

namespace triovang {

class Console;

// Keys pressed before or during the three seconds are thrown away; the next one ends it.
void showGameOver(Console& console);

}  // namespace triovang
