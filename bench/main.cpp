// The benchmark of the real program: runs it, and a well-known terminal game
// as a yardstick, in an 80 x 25 pseudo-terminal and prints what it measured.
// Usage: triovang_bench <triovang binary> <data directory> [--idle-seconds N]
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "Report.h"
#include "Runs.h"

namespace {

constexpr int minimumIdleSeconds = 10;
constexpr int defaultIdleSeconds = 30;
constexpr unsigned watchdogSeconds = 900;

int usage() {
    std::cerr << "usage: triovang_bench <triovang binary> <data directory> [--idle-seconds N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace triovang::bench;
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
        const Figures ours = benchmarkOurs(std::filesystem::absolute(argv[1]),
                                           std::filesystem::absolute(argv[2]), settings);
        const auto yardstick = benchmarkYardstick(settings);
        printReport(std::cout, describeMachine(), idleSeconds, ours, yardstick);
    } catch (const std::exception& error) {
        std::cerr << "triovang_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
