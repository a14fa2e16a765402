// Opens the SDL speaker: SDL audio, which keeps the silent sink's clock timing by
// itself when no audio device opens.
#pragma once

#include <memory>

#include "console/ToneOutput.h"

namespace triovang {

std::unique_ptr<ToneOutput> openSdlSpeaker();

}  // namespace triovang
