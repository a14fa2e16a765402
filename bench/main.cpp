// The benchmark of the real program: runs it, and a well-known terminal game
// as a yardstick beside it, each in an 80 x 25 pseudo-terminal, and prints what
// it measured. Three runs: with no sound server (so SDL's audio, with whatever
// device it finds), then with SDL's dummy and disk drivers, which behave like a
// real audio device; and a fourth at a private PulseAudio server, with the
// program's build whose SDL speaker is held open all the time beside it.
// Usage: triovang_bench <triovang binary> <data directory> [--idle-seconds N]
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Measurements.h"
#include "Report.h"
#include "Runs.h"
#include "SinkListener.h"

namespace {

constexpr int minimumIdleSeconds = 10;
constexpr int defaultIdleSeconds = 30;
constexpr unsigned watchdogSeconds = 1500;
// Beside the program: the bench's build of it whose speaker never rests.
constexpr const char* alwaysOpenBinary = "triovang_always_open";

struct AudioSetting {
    const char* title;
    std::vector<std::string> environment;
    bool device;
};

const AudioSetting audioSettings[] = {
    {"no SDL_AUDIODRIVER (no sound server: SDL's own choice of device)", {}, false},
    {"SDL_AUDIODRIVER=dummy", {"SDL_AUDIODRIVER=dummy"}, true},
    {"SDL_AUDIODRIVER=disk", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE={dir}/speaker.raw"}, true},
};

using namespace triovang::bench;

// Both programs left alone in the same window; a program that lost its track is left out.
void idleSideBySide(Run& ours, Run* theirs, Clock::duration interval, IdleFigures Figures::*which) {
    std::vector<Run*> runs;
    for (Run* run : {&ours, theirs}) {
        if (run && run->onTrack) runs.push_back(run);
    }
    std::vector<PtyProcess*> programs;
    for (Run* run : runs) programs.push_back(run->program.get());
    if (programs.empty()) return;
    const auto figures = measureIdleTogether(programs, interval);
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i]->figures.*which = figures[i];
}

RunReport runSideBySide(const std::filesystem::path& binary, const std::filesystem::path& data,
                        const RunSettings& settings, const AudioSetting& audio, bool full) {
    // One start at a time, so that each start-up is timed as it happens.
    auto theirs = startYardstick();
    if (theirs) yardstickToMenu(*theirs);
    auto ours = startOurs(binary, data, audio.environment);
    oursToMenu(*ours);
    idleSideBySide(*ours, theirs.get(), settings.idleInterval, &Figures::menu);
    oursToGame(*ours);
    // At the start of a game, which answers a key at once and has few stars to capture yet.
    if (audio.device) oursToneStart(*ours);
    if (theirs) yardstickToGame(*theirs);
    idleSideBySide(*ours, theirs.get(), settings.idleInterval, &Figures::game);
    if (full) {
        oursKeysAndEscape(*ours, settings);
        if (theirs) yardstickKeys(*theirs);
    }
    if (theirs) yardstickEnd(*theirs);
    oursQuit(*ours);
    RunReport report{audio.title, full, audio.device, ours->figures, std::nullopt};
    if (theirs) report.yardstick = theirs->figures;
    return report;
}

// Our program at a private PulseAudio server, with the build whose SDL speaker never rests
// beside it: first both menus left alone side by side; then, in a game each with the box at
// the board's edge, an arrow refused with a beep, the two taking turns, timed at the sink;
// then a new game of ours left alone, every capture tune that began in the window counted.
RunReport runAtSoundServer(const std::filesystem::path& binary,
                           const std::filesystem::path& alwaysOpen,
                           const std::filesystem::path& data, const RunSettings& settings) {
    RunReport report{"a private PulseAudio server (null sink, default latency)",
                     false,
                     false,
                     {},
                     std::nullopt,
                     true,
                     "held open"};
    SinkListener sink;
    if (!sink.failure().empty()) {
        report.ours.notes.push_back("no sound server: " + sink.failure());
        return report;
    }
    const std::string runtime = "XDG_RUNTIME_DIR=" + sink.runtimeDir().string();
    // Ours finds the server by itself; SDL_AUDIODRIVER makes the other one use SDL's speaker.
    auto ours = startOurs(binary, data, {runtime});
    oursToMenu(*ours);
    auto open = startOurs(alwaysOpen, data, {runtime, "SDL_AUDIODRIVER=pulseaudio"});
    oursToMenu(*open);
    idleSideBySide(*ours, open.get(), settings.idleInterval, &Figures::menu);
    oursToGame(*ours);
    oursToGame(*open);
    oursBoxToTop(*ours);
    oursBoxToTop(*open);
    oursKeyToSink({ours.get(), open.get()}, sink);
    oursQuit(*open);
    oursNewGame(*ours);
    const auto windowStart = Clock::now();
    idleSideBySide(*ours, nullptr, settings.idleInterval, &Figures::game);
    ours->figures.catchesGameIdle = sink.tunesStartedBetween(windowStart, Clock::now());
    oursQuit(*ours);
    report.ours = ours->figures;
    report.yardstick = open->figures;
    return report;
}

int usage() {
    std::cerr << "usage: triovang_bench <triovang binary> <data directory> [--idle-seconds N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) return usage();
    int idleSeconds = defaultIdleSeconds;
    if (argc == 5) {
        if (std::string(argv[3]) != "--idle-seconds") return usage();
        idleSeconds = std::atoi(argv[4]);
        if (idleSeconds < 1) return usage();
        if (idleSeconds < minimumIdleSeconds) {
            std::cerr << "note: idle intervals under " << minimumIdleSeconds
                      << " s give coarse CPU figures\n";
        }
    }
    // A program that closes its terminal must not take the benchmark down with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // The last guard against a hang: the children die with us (they are set up for it).
    alarm(watchdogSeconds);
    try {
        RunSettings settings;
        settings.idleInterval = std::chrono::seconds(idleSeconds);
        std::vector<RunReport> runs;
        for (const auto& audio : audioSettings) {
            runs.push_back(runSideBySide(std::filesystem::absolute(argv[1]),
                                         std::filesystem::absolute(argv[2]), settings, audio,
                                         runs.empty()));
        }
        const auto binary = std::filesystem::absolute(argv[1]);
        runs.push_back(runAtSoundServer(binary, binary.parent_path() / alwaysOpenBinary,
                                        std::filesystem::absolute(argv[2]), settings));
        printReport(std::cout, describeMachine(), idleSeconds, runs);
    } catch (const std::exception& error) {
        std::cerr << "triovang_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
