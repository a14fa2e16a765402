#include "screens/TitleBanner.h"

#include <cmath>

#include "console/Console.h"
#include "console/Cp437.h"
#include "ui/TextBlock.h"

namespace triovang {
namespace {

constexpr int sparkleTries = 10;
constexpr int sparkleRowSpan = 7;  // rows 11..18, the ends half as often
constexpr int sparkleColumns = 80;
constexpr int sparkleColourSpan = 14;  // colours 1..15, the ends half as often
constexpr int bannerForeground = 15;
constexpr int bannerBackground = 0;
constexpr int blockCode = 219;

// Blue, dark grey and light blue are too dark on black: they show as light grey.
int visibleColour(int colour) {
    if (colour == 1 || colour == 8 || colour == 9) return 7;
    return colour;
}

int roundedDraw(Console& console, int base, int span) {
    return static_cast<int>(std::nearbyint(base + span * console.randomUnit()));
}

}  // namespace

void drawTitleBanner(Console& console) {
    printLines(console, bannerTopRow, bannerLeftColumn, titleBanner);
}

void sparkleBanner(Console& console) {
    for (int i = 0; i < sparkleTries; ++i) {
        int row = roundedDraw(console, bannerTopRow, sparkleRowSpan);
        int column = 1 + static_cast<int>(sparkleColumns * console.randomUnit());
        int colour = visibleColour(roundedDraw(console, 1, sparkleColourSpan));
        if (console.readCellChar(row, column) == blockCode) {
            console.locate(row, column);
            console.setColour(colour, bannerBackground);
            console.printText(utf8ToCp437("█"));
            console.setColour(bannerForeground, bannerBackground);
        }
    }
}

}  // namespace triovang
