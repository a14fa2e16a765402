/*
 * Reads and sleeps on the same steady clock, so a value from now plus a duration is a valid wake
 * time.
 */
#include "console/SilentToneOutput.h"

#include <chrono>
#include <thread>

#include "console/SteadyClock.h"

namespace triovang {

double SilentToneOutput::now() {
    return steadySeconds();
}

void SilentToneOutput::sleepUntil(double seconds) {
    using namespace std::chrono;
    std::this_thread::sleep_until(
        steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds))));
}

}  // namespace triovang
