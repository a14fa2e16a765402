/*
 * Reads the local time of day from the system clock, keeping the seconds since midnight at the
 * start of the current minute, and works out how long to wait for the next tick.
 */
#include "console/terminal/WallClock.h"

#include <cmath>

#include "console/Clock.h"

namespace triovang {
namespace {

constexpr double pastBoundarySeconds = 0.0002;
constexpr std::time_t secondsPerMinute = 60;

double secondsOfDay(const tm& local) {
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace

double TimeOfDay::secondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return secondsSinceMidnightAt(now);
}

// A zone whose offset has seconds in it (none since 1972) is worked out at every reading.
double TimeOfDay::secondsSinceMidnightAt(timespec now) {
    std::time_t minuteStart = now.tv_sec - now.tv_sec % secondsPerMinute;
    double fraction = static_cast<double>(now.tv_nsec) * 1e-9;
    // Any other minute counts, so a clock set back is also picked up.
    if (minuteStart != minuteStart_) {
        tm local{};
        localtime_r(&minuteStart, &local);
        if (local.tm_sec != 0) {
            // No whole minute from 1970 on equals -1, so the next reading converts again.
            minuteStart_ = -1;
            localtime_r(&now.tv_sec, &local);
            return secondsOfDay(local) + fraction;
        }
        minuteStart_ = minuteStart;
        secondsAtMinuteStart_ = secondsOfDay(local);
    }
    return secondsAtMinuteStart_ + static_cast<double>(now.tv_sec - minuteStart) + fraction;
}

double secondsToNextTick(double secondsSinceMidnight) {
    double boundary = tickBoundaryAfter(secondsSinceMidnight);
    // The wait stays positive even if rounding puts the boundary at or before the given time.
    return std::fmax(boundary - secondsSinceMidnight, 0.0) + pastBoundarySeconds;
}

}  // namespace triovang
