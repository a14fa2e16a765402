#include "console/ClockedToneOutput.h"

namespace triovang {

void ClockedToneOutput::play(Tone tone) {
    while (schedule_.pending(now()) >= toneQueueCapacity) sleepUntil(schedule_.oldestEnd(now()));
    schedule_.add(tone, now());
    sound(tone);
}

void ClockedToneOutput::drain() {
    while (schedule_.pending(now()) > 0) sleepUntil(schedule_.lastEnd(now()));
}

}  // namespace triovang
