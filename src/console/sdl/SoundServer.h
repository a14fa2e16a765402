// Keeps the PulseAudio client library below SDL from leaving a directory in the
// temporary folder at every start. Without XDG_RUNTIME_DIR, PULSE_RUNTIME_PATH
// and PULSE_SERVER the library looks for a per-user server through a
// "<machine>-runtime" link in the user's pulse folder; when that link is missing
// or dead it makes a fresh directory in the temporary folder for it, finds no
// server there, and leaves the directory behind. A per-user server is always
// reached through a live link, so without one the library is pointed at the
// system-wide server alone (which also keeps it from starting a server of its
// own); a live link, or any of those variables, leaves everything as it is.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace triovang {

// The system-wide server's socket, which the library tries after the per-user one.
inline constexpr const char* systemSoundServer = "unix:/var/run/pulse/native";

// What PULSE_SERVER must be set to, or nothing, for an environment read through lookup.
std::optional<std::string> soundServerSetting(
    const std::function<const char*(const char*)>& lookup);

// Sets PULSE_SERVER for this process where the library would otherwise make that directory.
void keepSoundServerOutOfTemporaryFolder();

}  // namespace triovang
