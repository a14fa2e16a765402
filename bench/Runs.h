// The two benchmark runs: our program driven through its title screen, menu
// and a game, and a well-known terminal game measured the same way as a yardstick.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Figures.h"
#include "PtyProcess.h"

namespace triovang::bench {

struct RunSettings {
    Clock::duration idleInterval = std::chrono::seconds(15);
    int escapeRounds = 10;
};

// The child's environment: a known terminal type and locale, a private home.
std::vector<std::string> benchEnvironment(const std::filesystem::path& home);

Figures benchmarkOurs(const std::filesystem::path& binary, const std::filesystem::path& dataDir,
                      const RunSettings& settings);

inline constexpr const char* yardstickBinary = "/usr/games/bastet";
inline constexpr const char* yardstickName = "bastet";

// Nothing when the yardstick game is not installed.
std::optional<Figures> benchmarkYardstick(const RunSettings& settings);

}  // namespace triovang::bench
