/*
 * Reads the local time of day with its fraction and works out the wait until the next tick
 * boundary.
 */
#include "console/terminal/WallClock.h"

#include <cmath>
#include <ctime>

#include "console/Clock.h"

namespace triovang {
namespace {

constexpr double pastBoundarySeconds = 0.0002;

}  // namespace

double secondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec * 1e-9;
}

double secondsToNextTick(double secondsSinceMidnight) {
    double boundary = tickBoundaryAfter(secondsSinceMidnight);
    // A boundary already reached counts as 0, so the wait is at least 0.0002 seconds.
    return std::fmax(boundary - secondsSinceMidnight, 0.0) + pastBoundarySeconds;
}

}  // namespace triovang
