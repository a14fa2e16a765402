#include "console/web/WebToneOutput.h"

#include "console/web/PageCalls.h"

namespace triovang {

void WebToneOutput::play(Tone tone) {
    while (schedule_.pending(page::clockSeconds()) >= toneQueueCapacity) {
        page::sleepUntil(schedule_.oldestEnd(page::clockSeconds()), false);
    }
    schedule_.add(tone, page::clockSeconds());
    page::tone(tone.frequency, tone.ticks);
}

void WebToneOutput::drain() {
    while (schedule_.pending(page::clockSeconds()) > 0) {
        page::sleepUntil(schedule_.lastEnd(page::clockSeconds()), false);
    }
}

}  // namespace triovang
