// The PC text palette on a curses terminal: which terminal colour shows each
// of the 16 palette colours, and which colour pair each foreground and
// background combination uses. Curses numbers red and blue the other way
// round from the PC palette (red 1, blue 4).
#pragma once

namespace triovang {

// The standard curses colour numbers.
namespace curses {
constexpr short black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6,
                white = 7;
}  // namespace curses

// The terminal colour of palette colour 0-15 on a terminal with 16 colours; colours
// 8-15 are the bright ones, 8 more than their base colour.
short terminalColourOf(int paletteColour);

// Colour pair of a foreground (0 to foregrounds - 1) on a background 0-7, where a
// terminal offers 16 or 8 foregrounds. Pair 0 shows the terminal's own default
// colours, so no colour the program uses gets it: with 16 foregrounds black on black
// moves to pair 128, with 8 (where terminals offer just 64 pairs) black on black,
// which the program never shows, keeps pair 0.
short colourPairOf(int foreground, int background, int foregrounds);

}  // namespace triovang
