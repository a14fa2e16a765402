#include <gtest/gtest.h>

#include "console/Clock.h"
#include "console/terminal/StoppedTime.h"

namespace triovang {
namespace {

// Two stretches of standing still, one stopped twice over (a Ctrl+Z at the notice of a
// window too small): only the outer stop and start count, each stretch once.
TEST(StoppedTime, TheProgramsClockLeavesOutEveryStretchOnce) {
    StoppedTime time;
    EXPECT_DOUBLE_EQ(time.programSeconds(1000.0), 1000.0);
    EXPECT_TRUE(time.stop(50.0));
    EXPECT_TRUE(time.stopped());
    EXPECT_FALSE(time.stop(51.0));
    time.start(53.5);
    EXPECT_FALSE(time.stopped());
    time.start(60.0);
    EXPECT_DOUBLE_EQ(time.programSeconds(1000.0), 996.5);
    time.stop(70.0);
    time.start(71.25);
    EXPECT_DOUBLE_EQ(time.programSeconds(1000.0), 995.25);
}

// Just after midnight the program's time lies before it, on the last ticks of the day.
TEST(StoppedTime, ATimeBeforeMidnightIsTheEndOfTheDayInTicks) {
    StoppedTime time;
    time.stop(0.0);
    time.start(10.0 * secondsPerTick);
    EXPECT_EQ(tickAt(time.programSeconds(2.5 * secondsPerTick)), ticksPerDay - 8);
}

}  // namespace
}  // namespace triovang
