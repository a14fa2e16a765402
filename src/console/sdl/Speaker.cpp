#include "console/sdl/Speaker.h"

#include "console/SilentToneOutput.h"

namespace triovang {

// Placeholder until SDL output exists: always silent.
std::unique_ptr<ToneOutput> openSpeaker() { return std::make_unique<SilentToneOutput>(); }

}  // namespace triovang
