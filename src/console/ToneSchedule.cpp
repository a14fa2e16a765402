/*
 * Keeps the end times of unfinished tones in playing order; every query first drops those that
 * have passed, so now must not run backwards between calls.
 */
#include <algorithm>

#include "console/Clock.h"
#include "console/ToneOutput.h"

namespace triovang {

void ToneSchedule::forget(double now) {
    while (!ends_.empty() && ends_.front() <= now) ends_.pop_front();
}

double ToneSchedule::add(Tone tone, double now) {
    forget(now);
    // With the last end at 5.0, a tone added at 4.2 starts at 5.0.
    double start = ends_.empty() ? now : std::max(now, ends_.back());
    ends_.push_back(start + tone.ticks * secondsPerTick);
    return start;
}

int ToneSchedule::pending(double now) {
    forget(now);
    return static_cast<int>(ends_.size());
}

double ToneSchedule::oldestEnd(double now) {
    forget(now);
    return ends_.empty() ? now : ends_.front();
}

double ToneSchedule::lastEnd(double now) {
    forget(now);
    return ends_.empty() ? now : ends_.back();
}

}  // namespace triovang
