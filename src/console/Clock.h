// The console clock: time of day in whole ticks of 1/18.20648193359375 s.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace triovang {

constexpr double ticksPerSecond = 18.20648193359375;
constexpr double secondsPerTick = 0.05492549321979919;
// The tick count restarts at 0 at midnight.
constexpr std::int64_t ticksPerDay = 1573040;

// The whole tick count since midnight at a number of seconds since midnight.
inline std::int64_t tickAt(double secondsSinceMidnight) {
    auto ticks = static_cast<std::int64_t>(std::floor(secondsSinceMidnight * ticksPerSecond));
    return ((ticks % ticksPerDay) + ticksPerDay) % ticksPerDay;
}

// The n-th boundary from a time, in seconds: where the tick count changes for the n-th time.
inline double tickBoundaryAfter(double seconds, std::int64_t n = 1) {
    return (std::floor(seconds * ticksPerSecond) + static_cast<double>(n)) / ticksPerSecond;
}

// The first tick of the day whose timer reading is at least this many seconds, or
// ticksPerDay when none is. Readings are floats, so a tenth of a tick is given away:
// the answer may be one tick early, never late.
inline std::int64_t firstTickReading(double seconds) {
    double ticks = std::ceil((seconds - 0.1 * secondsPerTick) * ticksPerSecond);
    return static_cast<std::int64_t>(std::clamp(ticks, 0.0, static_cast<double>(ticksPerDay)));
}

// The number of tick changes waitSeconds waits for: rounded to nearest, halves to even.
inline std::int64_t ticksToWait(double seconds) {
    return static_cast<std::int64_t>(std::nearbyint(seconds * ticksPerSecond));
}

}  // namespace triovang
