#include "Report.h"

#include <sched.h>
#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Runs.h"

namespace triovang::bench {
namespace {

enum class Bound { none, atMost, below };

struct Row {
    const char* name;
    const char* unit;
    std::function<std::optional<double>(const Figures&)> value;
    Bound bound = Bound::none;
    double target = 0;
    int decimals = 2;
};

std::optional<double> count(int n) {
    return static_cast<double>(n);
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"start_to_first_output", "s", [](const Figures& f) { return f.firstOutputSeconds; },
         Bound::none, 0, 3},
        {"start_to_full_screen", "s", [](const Figures& f) { return f.startSeconds; }, Bound::none,
         0, 3},
        {"cpu_menu_idle", "%core", [](const Figures& f) { return f.menu.cpuPercent; },
         Bound::atMost, 0.2, 3},
        {"cpu_menu_idle_schedstat", "%core",
         [](const Figures& f) { return f.menu.cpuPercentPrecise; }, Bound::atMost, 0.2, 3},
        {"bytes_menu_idle", "B/s", [](const Figures& f) { return f.menu.bytesPerSecond; },
         Bound::atMost, 1024, 1},
        {"cpu_game_idle", "%core", [](const Figures& f) { return f.game.cpuPercent; },
         Bound::atMost, 0.1, 3},
        {"cpu_game_idle_schedstat", "%core",
         [](const Figures& f) { return f.game.cpuPercentPrecise; }, Bound::atMost, 0.1, 3},
        {"bytes_game_idle", "B/s", [](const Figures& f) { return f.game.bytesPerSecond; },
         Bound::atMost, 150, 1},
        {"key_latency_median", "ms", [](const Figures& f) { return f.keyMedianMs; }, Bound::below,
         1, 3},
        {"key_latency_p99", "ms", [](const Figures& f) { return f.keyP99Ms; }, Bound::below, 5, 3},
        {"key_latency_max", "ms", [](const Figures& f) { return f.keyMaxMs; }, Bound::none, 0, 3},
        {"key_presses_measured", "count", [](const Figures& f) { return count(f.keySamples); },
         Bound::none, 0, 0},
        {"key_presses_held_up", "count", [](const Figures& f) { return count(f.keyHeldUp); },
         Bound::none, 0, 0},
        {"key_presses_unanswered", "count", [](const Figures& f) { return count(f.keyMissed); },
         Bound::none, 0, 0},
        {"esc_to_menu_median", "ms", [](const Figures& f) { return f.escMedianMs; }, Bound::atMost,
         30, 1},
        {"esc_to_menu_max", "ms", [](const Figures& f) { return f.escMaxMs; }, Bound::atMost, 30,
         1},
        {"peak_resident_memory", "KiB",
         [](const Figures& f) {
             return f.peakResidentKb ? std::optional<double>(static_cast<double>(*f.peakResidentKb))
                                     : std::nullopt;
         },
         Bound::none, 0, 0},
    };
    return table;
}

std::string formatted(std::optional<double> value, int decimals) {
    if (!value) return "n/a";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

std::string targetText(const Row& row) {
    if (row.bound == Bound::none) return "-";
    return std::string(row.bound == Bound::atMost ? "<= " : "< ") +
           formatted(row.target, row.target < 1 ? 1 : 0);
}

std::string verdict(const Row& row, std::optional<double> value) {
    if (row.bound == Bound::none) return "";
    if (!value) return "n/a";
    const bool met = row.bound == Bound::atMost ? *value <= row.target : *value < row.target;
    return met ? "met" : "MISSED";
}

std::string firstCpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    return "unknown";
}

void printNotes(std::ostream& out, const char* name, const Figures& figures) {
    for (const auto& note : figures.notes) out << "note (" << name << "): " << note << "\n";
}

}  // namespace

Machine describeMachine() {
    Machine machine;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) machine.processors = CPU_COUNT(&set);
    machine.cpuModel = firstCpuModel();
    utsname names{};
    if (uname(&names) == 0) machine.kernel = std::string(names.sysname) + " " + names.release;
    return machine;
}

void printReport(std::ostream& out, const Machine& machine, double idleSeconds, const Figures& ours,
                 const std::optional<Figures>& yardstick) {
    char line[256];
    out << "machine: nproc " << machine.processors << ", CPU " << machine.cpuModel << ", "
        << machine.kernel << "\n";
    out << "idle intervals " << idleSeconds << " s each; %core = percent of one core\n";
    if (!yardstick) {
        out << yardstickName << " is not installed (" << yardstickBinary
            << "): only triovang measured\n";
    }
    std::snprintf(line, sizeof line, "%-26s %-6s %12s %12s %10s %s\n", "figure", "unit", "triovang",
                  yardstick ? yardstickName : "-", "target", "triovang vs target");
    out << line;
    for (const auto& row : rows()) {
        const auto ourValue = row.value(ours);
        const std::string theirs = yardstick ? formatted(row.value(*yardstick), row.decimals) : "-";
        const bool escapeRow = std::string(row.name).rfind("esc_", 0) == 0;
        std::snprintf(line, sizeof line, "%-26s %-6s %12s %12s %10s %s\n", row.name, row.unit,
                      formatted(ourValue, row.decimals).c_str(),
                      escapeRow && yardstick ? "-" : theirs.c_str(), targetText(row).c_str(),
                      verdict(row, ourValue).c_str());
        out << line;
    }
    printNotes(out, "triovang", ours);
    if (yardstick) printNotes(out, yardstickName, *yardstick);
}

}  // namespace triovang::bench
