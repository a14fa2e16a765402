/*
 * Chooses the sound output by one environment variable.
 */
#include "console/pulse/Speaker.h"

#include <cstdlib>

#include "console/pulse/PulseToneOutput.h"
#include "console/sdl/Speaker.h"

namespace triovang {

std::unique_ptr<ToneOutput> openSpeaker() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // A variable set but empty counts as unset.
    if (driver && *driver) return openSdlSpeaker();
    // Passed uncalled, so SDL opens only if the fallback is needed.
    return std::make_unique<PulseToneOutput>(&openSdlSpeaker);
}

}  // namespace triovang
