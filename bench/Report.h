// Prints the figures of both programs side by side, one line per figure,
// with the targets our program has to meet.
#pragma once

#include <optional>
#include <ostream>

#include "Figures.h"

namespace triovang::bench {

struct Machine {
    int processors = 0;
    std::string cpuModel;
    std::string kernel;
};

Machine describeMachine();

void printReport(std::ostream& out, const Machine& machine, double idleSeconds, const Figures& ours,
                 const std::optional<Figures>& yardstick);

}  // namespace triovang::bench
