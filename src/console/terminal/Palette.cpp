#include "console/terminal/Palette.h"

namespace triovang {
namespace {

constexpr short baseColours[8] = {curses::black, curses::blue,    curses::green,  curses::cyan,
                                  curses::red,   curses::magenta, curses::yellow, curses::white};
constexpr int brightOffset = 8;

}  // namespace

short terminalColourOf(int paletteColour) {
    short base = baseColours[paletteColour % 8];
    return static_cast<short>(paletteColour >= 8 ? base + brightOffset : base);
}

short colourPairOf(int foreground, int background, int foregrounds) {
    int combination = background * foregrounds + foreground;
    if (combination == 0 && foregrounds == 16) return static_cast<short>(16 * 8);
    return static_cast<short>(combination);
}

}  // namespace triovang
