#include <gtest/gtest.h>

#include <array>

#include "console/Cp437.h"
#include "screens/TitleBanner.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

TEST(TitleBannerTest, RowsAreFiftyEightBlocksOrBlanks) {
    for (std::string_view row : titleBanner) {
        std::string bytes = utf8ToCp437(row);
        ASSERT_EQ(bytes.size(), 58u) << row;
        for (char c : bytes) {
            ASSERT_TRUE(static_cast<unsigned char>(c) == 219 || c == ' ') << row;
        }
    }
}

// Draws the banner in black so that every recolouring shows, sparkles many
// times, and counts the colours and rows the hits fell on.
TEST(TitleBannerTest, SparkleRoundsRowAndColourToNearestAndAvoidsDarkColours) {
    VirtualConsole console;
    std::array<int, 16> hitsByColour{};
    std::array<int, 26> hitsByRow{};
    std::array<int, 26> blocksInRow{};
    for (int n = 0; n < 7; ++n) {
        for (char c : utf8ToCp437(titleBanner[n]))
            blocksInRow[11 + n] += static_cast<unsigned char>(c) == 219;
    }
    for (int call = 0; call < 6000; ++call) {
        console.setColour(0, 0);
        drawTitleBanner(console);
        sparkleBanner(console);
        for (int row = 11; row <= 17; ++row) {
            for (int column = 11; column <= 68; ++column) {
                const Cell& cell = console.screen().cell(row, column);
                int colour = foregroundOf(cell.attr);
                if (colour == 0) continue;
                ASSERT_EQ(cell.ch, 219);
                ASSERT_EQ(backgroundOf(cell.attr), 0);
                ++hitsByColour[colour];
                ++hitsByRow[row];
            }
        }
    }
    for (int dark : {0, 1, 8, 9}) EXPECT_EQ(hitsByColour[dark], 0) << dark;
    const double unit = (hitsByColour[3] + hitsByColour[4] + hitsByColour[5]) / 3.0;
    EXPECT_NEAR(hitsByColour[15] / unit, 0.5, 0.1);  // an end of 1 + 14u, half as often
    EXPECT_NEAR(hitsByColour[7] / unit, 3.5, 0.3);   // its own share, 8, 9 and the half of 1
    for (int colour : {2, 6, 10, 11, 12, 13, 14}) EXPECT_NEAR(hitsByColour[colour] / unit, 1, 0.15);

    auto perBlock = [&](int row) { return static_cast<double>(hitsByRow[row]) / blocksInRow[row]; };
    const double middle = (perBlock(12) + perBlock(13) + perBlock(14) + perBlock(15)) / 4;
    EXPECT_NEAR(perBlock(11) / middle, 0.5, 0.1);  // an end of 11 + 7u, half as often
    EXPECT_NEAR(perBlock(17) / middle, 1, 0.15);   // row 18 is the other end
}

}  // namespace
}  // namespace triovang
