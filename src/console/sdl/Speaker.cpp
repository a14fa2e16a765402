#include "console/sdl/Speaker.h"

#include "console/sdl/SdlToneOutput.h"

namespace triovang {

// Without an audio device the SDL output keeps the silent sink's timing by itself.
std::unique_ptr<ToneOutput> openSdlSpeaker() {
    return std::make_unique<SdlToneOutput>();
}

}  // namespace triovang
