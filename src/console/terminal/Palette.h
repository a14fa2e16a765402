// The PC text palette on a terminal: which terminal colour shows each of the
// 16 palette colours. Terminals number red and blue the other way round from
// the PC palette (red 1, blue 4).
#pragma once

namespace triovang {

// The colour numbers of a terminal's setaf and setab.
namespace ansiColours {
constexpr short black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6,
                white = 7;
}  // namespace ansiColours

// The terminal colour of palette colour 0-15 on a terminal with 16 colours; colours
// 8-15 are the bright ones, 8 more than their base colour.
short terminalColourOf(int paletteColour);

}  // namespace triovang
