// The machine's clocks as the terminal console needs them: the local time of
// day that the console's ticks count, and the steady clock for timeouts.
#pragma once

#include <ctime>

#include "console/SteadyClock.h"

namespace triovang {

// Local time of day in seconds since midnight. Working out the zone's rules costs
// more than all else the program does in a pass of its loops; the offset from UTC
// changes only on a whole minute, so it is worked out once a minute.
class TimeOfDay {
  public:
    double secondsSinceMidnight();
    // The same at a given time of the system clock.
    double secondsSinceMidnightAt(timespec now);

  private:
    std::time_t minuteStart_ = -1;
    double secondsAtMinuteStart_ = 0;
};

// How long from a time of day until the tick count next changes; a hair past the
// boundary, so a reading taken then is in the new tick.
double secondsToNextTick(double secondsSinceMidnight);

}  // namespace triovang
