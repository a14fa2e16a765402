#include <gtest/gtest.h>

#include <algorithm>

#include "support/WatchingConsole.h"
#include "ui/StarfieldHeader.h"
#include "ui/Twinkle.h"

namespace triovang {
namespace {

int starsBelowHeader(const ScreenModel& screen) {
    int stars = 0;
    for (int row = 7; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) stars += screen.cell(row, column).ch == '*';
    }
    return stars;
}

// On a screen with room for them everywhere, each twinkle shows at most three stars at once,
// three often, and leaves none behind.
TEST(TwinkleTest, NeverMoreThanThreeStarsStandAtOnce) {
    test::WatchingConsole console;
    drawStarfieldHeader(console);
    console.seedRandom(2026);
    int mostNow = 0;
    int mostEver = 0;
    console.watch = [&](const ScreenModel& screen) {
        mostNow = std::max(mostNow, starsBelowHeader(screen));
    };
    int twinklesOfThree = 0;
    for (int twinkle = 0; twinkle < 200; ++twinkle) {
        mostNow = 0;
        twinkleStars(console);
        EXPECT_LE(mostNow, 3) << "twinkle " << twinkle;
        EXPECT_GE(mostNow, 1) << "twinkle " << twinkle;
        twinklesOfThree += mostNow == 3;
        mostEver = std::max(mostEver, mostNow);
        ASSERT_EQ(starsBelowHeader(console.screen()), 0) << "after twinkle " << twinkle;
    }
    EXPECT_EQ(mostEver, 3);
    EXPECT_GT(twinklesOfThree, 150);
}

}  // namespace
}  // namespace triovang
