// Opens the speaker the player's settings ask for: through the sound server, with SDL's
// audio where none answers; SDL's audio alone where SDL_AUDIODRIVER names one of its
// drivers.
#pragma once

#include <memory>

#include "console/ToneOutput.h"

namespace triovang {

std::unique_ptr<ToneOutput> openSpeaker();

}  // namespace triovang
