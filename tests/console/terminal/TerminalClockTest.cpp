#include <gtest/gtest.h>

#include "console/Clock.h"
#include "console/terminal/WallClock.h"

namespace triovang {
namespace {

// Sleeping for secondsToNextTick lands in the very next tick, never the same one or one
// beyond, including just before a boundary and across midnight.
TEST(TerminalClock, SleepToTheNextTickLandsInTheNextTick) {
    const double day = 86400.0;
    for (double at : {0.0, 1e-9, 0.0549, 0.05492549321979919, 12 * 3600.0, 12 * 3600.0 + 0.0274,
                      day - 0.06, day - 0.054, day - 1e-6}) {
        double later = at + secondsToNextTick(at);
        EXPECT_EQ(tickAt(later), (tickAt(at) + 1) % ticksPerDay) << at;
        EXPECT_LE(secondsToNextTick(at), secondsPerTick + 0.001) << at;
    }
}

TEST(TerminalClock, TimeOfDayLiesWithinTheDay) {
    double seconds = secondsSinceMidnight();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86401.0);
}

}  // namespace
}  // namespace triovang
