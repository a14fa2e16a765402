// Opens the speaker: SDL audio when a device opens, else the silent sink.
#pragma once

#include <memory>

#include "console/ToneOutput.h"

namespace triovang {

std::unique_ptr<ToneOutput> openSpeaker();

}  // namespace triovang
