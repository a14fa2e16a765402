// The benchmark's runs: our program driven through its title screen, menu
// and a game, and a well-known terminal game driven the same way as far as it
// applies, as a yardstick. Each program is driven step by step, so that both
// can be left alone side by side in the same time window.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Figures.h"
#include "PtyProcess.h"
#include "TempDir.h"

namespace triovang::bench {

struct RunSettings {
    Clock::duration idleInterval = std::chrono::seconds(15);
    int escapeRounds = 10;
};

// One program in its pseudo-terminal and private directory, with what was measured.
struct Run {
    TempDir directory;
    std::unique_ptr<PtyProcess> program;
    Figures figures;
    // Every step so far reached the screen it was after; the first that fails ends the run.
    bool onTrack = true;
};

// The child's environment: a known terminal type and locale, a private home.
std::vector<std::string> benchEnvironment(const std::filesystem::path& home);

// Our program, with extra "NAME=value" entries ("{dir}" stands for its private directory).
std::unique_ptr<Run> startOurs(const std::filesystem::path& binary,
                               const std::filesystem::path& dataDir,
                               const std::vector<std::string>& extraEnvironment);
void oursToMenu(Run& run);
void oursToGame(Run& run);
// Arrow keys in the game, then Esc to the menu and back into a game, escapeRounds times.
void oursKeysAndEscape(Run& run, const RunSettings& settings);
// A refused key's beep in the game, each after the audio device has rested.
void oursToneStart(Run& run);
// In a game: the box up against the board's top edge, where Up is refused with a beep.
void oursBoxToTop(Run& run);
class SinkListener;
// In their games, box at the top, the programs take turns with Up; each beep timed at the sink.
void oursKeyToSink(const std::vector<Run*>& runs, SinkListener& sink);
// From a game: Esc to the menu, and a new game.
void oursNewGame(Run& run);
// From a game: Esc to the menu, then its quit choice.
void oursQuit(Run& run);

inline constexpr const char* yardstickBinary = "/usr/games/bastet";
inline constexpr const char* yardstickName = "bastet";

// Nothing when the yardstick game is not installed.
std::unique_ptr<Run> startYardstick();
void yardstickToMenu(Run& run);
void yardstickToGame(Run& run);
void yardstickKeys(Run& run);
void yardstickEnd(Run& run);

}  // namespace triovang::bench
