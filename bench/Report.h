// Prints the figures of both programs side by side, one line per figure, with
// their ratio and the targets our program has to meet; one table for each run.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Figures.h"

namespace triovang::bench {

struct Machine {
    int processors = 0;
    std::string cpuModel;
    std::string kernel;
};

Machine describeMachine();

// One run of our program with the yardstick beside it: the full run measures everything,
// the others (each with another audio device) only the idle figures and the tone start.
struct RunReport {
    std::string title;
    bool full = false;
    bool audioDevice = false;
    Figures ours;
    std::optional<Figures> yardstick;
};

void printReport(std::ostream& out, const Machine& machine, double idleSeconds,
                 const std::vector<RunReport>& runs);

}  // namespace triovang::bench
