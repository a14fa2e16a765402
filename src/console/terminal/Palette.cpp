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

}  // namespace triovang
