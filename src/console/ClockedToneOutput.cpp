/*
 * Queues tones against the clock, checking the schedule again after each sleep, so waking early
 * only means sleeping again.
 */
#include "console/ClockedToneOutput.h"

namespace triovang {

void ClockedToneOutput::play(Tone tone) {
    while (schedule_.pending(now()) >= toneQueueCapacity) sleepUntil(schedule_.oldestEnd(now()));
    double start = schedule_.add(tone, now());
    sound(tone, start);
}

void ClockedToneOutput::drain() {
    while (schedule_.pending(now()) > 0) sleepUntil(schedule_.lastEnd(now()));
}

}  // namespace triovang
