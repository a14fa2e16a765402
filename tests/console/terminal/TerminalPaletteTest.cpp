/*
 * Checks the mapping from the sixteen palette numbers to terminal colour numbers, bright ones
 * included.
 */
#include <gtest/gtest.h>

#include "console/terminal/Palette.h"

namespace triovang {
namespace {

TEST(TerminalPalette, EachPaletteColourShowsAsItsCursesColour) {
    using namespace ansiColours;
    // The second half repeats the first plus 8: colour 4 expects red, colour 12 red + 8.
    const short expected[16] = {black,   blue,        green,      cyan,     red,       magenta,
                                yellow,  white,       black + 8,  blue + 8, green + 8, cyan + 8,
                                red + 8, magenta + 8, yellow + 8, white + 8};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(terminalColourOf(colour), expected[colour]) << colour;
    }
}

}  // namespace
}  // namespace triovang
