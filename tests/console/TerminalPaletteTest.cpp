/*
 * Checks how the sixteen palette colours map to curses colours, and that colour pair numbers are
 * distinct and in range with sixteen and with eight foregrounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "console/terminal/Palette.h"

namespace triovang {
namespace {

TEST(TerminalPalette, EachPaletteColourShowsAsItsCursesColour) {
    using namespace curses;
    // Indexed by palette colour; the upper half repeats the lower with 8 added, so 1 is blue and 9
    // is blue + 8.
    const short expected[16] = {black,   blue,        green,      cyan,     red,       magenta,
                                yellow,  white,       black + 8,  blue + 8, green + 8, cyan + 8,
                                red + 8, magenta + 8, yellow + 8, white + 8};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(terminalColourOf(colour), expected[colour]) << colour;
    }
}

TEST(TerminalPalette, EveryCombinationHasItsOwnPairWithinTheTerminalsPairs) {
    for (int foregrounds : {16, 8}) {
        std::set<short> pairs;
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            for (int background = 0; background < 8; ++background) {
                short pair = colourPairOf(foreground, background, foregrounds);
                EXPECT_GE(pair, 0);
                // Eight foregrounds on eight backgrounds make 64 combinations, which fill 0 to 63
                // completely, so one of them has to take pair 0.
                EXPECT_LE(pair, foregrounds == 16 ? 128 : 63);
                // Pair 0 is the terminal's default colours: only unused black on black.
                if (foreground != 0 || background != 0) {
                    EXPECT_NE(pair, 0);
                }
                pairs.insert(pair);
            }
        }
        // A set keeps duplicates once, so two combinations sharing a pair would leave it short of
        // 128 or 64.
        EXPECT_EQ(pairs.size(), static_cast<std::size_t>(foregrounds * 8)) << foregrounds;
    }
}

}  // namespace
}  // namespace triovang
