#include "console/terminal/StoppedTime.h"

#include <algorithm>

namespace triovang {

bool StoppedTime::stop(double steadySeconds) {
    if (stopped()) return false;
    stoppedSince_ = steadySeconds;
    return true;
}

// A steady clock never goes back, but a stretch is never counted as less than nothing.
void StoppedTime::start(double steadySeconds) {
    if (!stopped()) return;
    stoppedSeconds_ += std::max(steadySeconds - stoppedSince_, 0.0);
    stoppedSince_ = -1;
}

}  // namespace triovang
