/*
 * Passes each tone to the page without its start time, and reads and sleeps by the page's clock.
 */
#include "console/web/WebToneOutput.h"

#include "console/web/PageCalls.h"

namespace triovang {

double WebToneOutput::now() {
    return page::clockSeconds();
}

void WebToneOutput::sleepUntil(double seconds) {
    page::sleepUntil(seconds, false);
}

void WebToneOutput::sound(Tone tone, double /*start*/) {
    page::tone(tone.frequency, tone.ticks);
}

}  // namespace triovang
