// The machine's clocks as the terminal console needs them: the local time of
// day that the console's ticks count, and the steady clock for timeouts.
#pragma once

#include "console/SteadyClock.h"

namespace triovang {

// Local time of day in seconds since midnight.
double secondsSinceMidnight();

// How long from a time of day until the tick count next changes; a hair past the
// boundary, so a reading taken then is in the new tick.
double secondsToNextTick(double secondsSinceMidnight);

}  // namespace triovang
