#include "console/SilentToneOutput.h"

#include <chrono>
#include <thread>

#include "console/SteadyClock.h"

namespace triovang {
namespace {

void sleepUntil(double seconds) {
    using namespace std::chrono;
    std::this_thread::sleep_until(
        steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds))));
}

}  // namespace

void SilentToneOutput::play(Tone tone) {
    while (schedule_.pending(steadySeconds()) >= toneQueueCapacity) {
        sleepUntil(schedule_.oldestEnd(steadySeconds()));
    }
    schedule_.add(tone, steadySeconds());
}

void SilentToneOutput::drain() {
    while (schedule_.pending(steadySeconds()) > 0) sleepUntil(schedule_.lastEnd(steadySeconds()));
}

}  // namespace triovang
