/*
 * Turns a PC palette number into the terminal's by table lookup: 12 finds red, 1, and adds 8,
 * giving 9.
 */
#include "console/terminal/Palette.h"

namespace triovang {
namespace {

using namespace ansiColours;
constexpr short baseColours[8] = {black, blue, green, cyan, red, magenta, yellow, white};
constexpr int brightOffset = 8;

}  // namespace

short terminalColourOf(int paletteColour) {
    short base = baseColours[paletteColour % 8];
    return static_cast<short>(paletteColour >= 8 ? base + brightOffset : base);
}

}  // namespace triovang
