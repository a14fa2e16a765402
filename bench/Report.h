// Prints the figures of both programs side by side, one line per figure, with
// their ratio and the targets our program has to meet; one table for each run.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Figures.h"
#include "Runs.h"

namespace triovang::bench {

struct Machine {
    int processors = 0;
    std::string cpuModel;
    std::string kernel;
};

Machine describeMachine();

// One run of our program with the yardstick beside it: the full run measures everything,
// the others (each with another audio device) only the idle figures and the tone start.
// A run at a sound server has the program built with its speaker held open beside it
// instead of the yardstick game, and its own rows and targets.
struct RunReport {
    std::string title;
    bool full = false;
    bool audioDevice = false;
    Figures ours;
    std::optional<Figures> yardstick;
    bool atServer = false;
    std::string beside = yardstickName;
};

void printReport(std::ostream& out, const Machine& machine, double idleSeconds,
                 const std::vector<RunReport>& runs);

}  // namespace triovang::bench
