/*
 * Prints the gathered figures as one text table per run, with ratios and targets. A single static
 * table of rows ties each figure to its reader, its target and the kinds of run that show it;
 * printRun walks that table in order, filters it, and puts our value beside the yardstick's. Empty
 * figures travel as empty optionals up to the formatting, where they become "n/a" or "-", so a
 * missing measurement is not printed as zero. describeMachine supplies the header line that
 * printReport writes before the runs.
 */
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

// With none a figure is shown for information, with "-" as target and no verdict; atMost accepts
// the target itself, below does not.
enum class Bound { none, atMost, below };

// The table fills this struct by position, so a field added in the middle would shift the values
// after it; new ones belong at the end with a default.
struct Row {
    const char* name;
    const char* unit;
    std::function<std::optional<double>(const Figures&)> value;
    Bound bound = Bound::none;
    double target = 0;
    int decimals = 2;
    bool idleRow = false;    // shown for every run, not only the full one
    bool toneRow = false;    // only for runs with an audio device
    bool serverRow = false;  // only for the run at a sound server
    // The target at a sound server, where it differs.
    std::optional<double> serverTarget = std::nullopt;
    // The target is over the figure of the program beside ours, not absolute.
    bool overBeside = false;
};

// Wraps a plain counter as a figure that is present, so zero is printed as 0 and not as "n/a".
std::optional<double> count(int n) {
    return static_cast<double>(n);
}

const std::vector<Row>& rows() {
    // Built at the first call and shared afterwards; the order here is the order of printing.
    // After the bound come target, decimals, the idle, tone and server flags and the server
    // target: 0.15, 3, true, false, false, 0.1 means at most 0.15, or 0.1 at a sound server, with
    // three decimals on an idle row.
    static const std::vector<Row> table = {
        {"start_to_first_output", "s", [](const Figures& f) { return f.firstOutputSeconds; },
         Bound::none, 0, 3},
        {"start_to_full_screen", "s", [](const Figures& f) { return f.startSeconds; }, Bound::none,
         0, 3},
        {"cpu_menu_idle", "%core", [](const Figures& f) { return f.menu.cpuPercent; },
         Bound::atMost, 0.15, 3, true, false, false, 0.1},
        {"cpu_menu_idle_schedstat", "%core",
         [](const Figures& f) { return f.menu.cpuPercentPrecise; }, Bound::atMost, 0.15, 3, true,
         false, false, 0.1},
        {"wakeups_menu_idle", "1/s", [](const Figures& f) { return f.menu.wakeupsPerSecond; },
         Bound::atMost, 12, 1, true, false, false, 9.1},
        {"bytes_menu_idle", "B/s", [](const Figures& f) { return f.menu.bytesPerSecond; },
         Bound::atMost, 1024, 1, true},
        {"cpu_game_idle", "%core", [](const Figures& f) { return f.game.cpuPercent; },
         Bound::atMost, 0.05, 3, true},
        {"cpu_game_idle_schedstat", "%core",
         [](const Figures& f) { return f.game.cpuPercentPrecise; }, Bound::atMost, 0.05, 3, true},
        {"wakeups_game_idle", "1/s", [](const Figures& f) { return f.game.wakeupsPerSecond; },
         Bound::atMost, 4, 1, true, false, false, 6},
        {"catches_game_idle", "count",
         [](const Figures& f) {
             // An uncounted figure has to stay empty here, for a count of 0 catches is a result of
             // its own.
             return f.catchesGameIdle ? count(*f.catchesGameIdle) : std::optional<double>{};
         },
         Bound::none, 0, 0, false, false, true},
        {"bytes_game_idle", "B/s", [](const Figures& f) { return f.game.bytesPerSecond; },
         Bound::atMost, 150, 1, true},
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
        {"tone_start_median", "ms", [](const Figures& f) { return f.toneStartMedianMs; },
         Bound::atMost, 30, 2, false, true},
        {"tone_start_max", "ms", [](const Figures& f) { return f.toneStartMaxMs; }, Bound::atMost,
         30, 2, false, true},
        {"key_to_sink_median", "ms", [](const Figures& f) { return f.keyToSinkMedianMs; },
         Bound::atMost, 0, 2, false, false, true, std::nullopt, true},
        {"key_to_sink_max", "ms", [](const Figures& f) { return f.keyToSinkMaxMs; }, Bound::atMost,
         0, 2, false, false, true, std::nullopt, true},
        {"sink_beeps_measured", "count", [](const Figures& f) { return count(f.sinkSamples); },
         Bound::none, 0, 0, false, false, true},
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

// A row without a server target keeps its ordinary one at a server too.
double targetOf(const Row& row, bool atServer) {
    return atServer && row.serverTarget ? *row.serverTarget : row.target;
}

std::string targetText(const Row& row, bool atServer) {
    if (row.bound == Bound::none) return "-";
    const double target = targetOf(row, atServer);
    // Decimals follow the target's size: 0.15 gives "<= 0.15", 12 gives "<= 12" and 9.1 gives "<=
    // 9.1". A target over the program beside ours carries a plus, so 0 there reads "<= +0.00".
    return std::string(row.bound == Bound::atMost ? "<= " : "< ") + (row.overBeside ? "+" : "") +
           formatted(target, target < 1 ? 2 : (target == static_cast<int>(target) ? 0 : 1));
}

std::string verdict(const Row& row, bool atServer, std::optional<double> value,
                    std::optional<double> beside) {
    if (row.bound == Bound::none) return "";
    // A target that rests on the other program's figure cannot be judged without it.
    if (!value || (row.overBeside && !beside)) return "n/a";
    // For such a row the other figure is added: with target 0 and 12.5 ms beside, our 12.5 is met
    // and 12.6 is missed. The unrounded values are compared, so 0.1501 against 0.15 is missed
    // though the table prints 0.150.
    const double target = targetOf(row, atServer) + (row.overBeside ? *beside : 0);
    const bool met = row.bound == Bound::atMost ? *value <= target : *value < target;
    return met ? "met" : "MISSED";
}

std::string firstCpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // The entry repeats for each processor, and the first is taken. The text after the colon
        // is used without its leading blanks; a system whose cpuinfo has no such line gives
        // "unknown".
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
    // Counts the processors this process may run on, not those in the machine; a run bound to two
    // cores reports 2. If the call fails, the default of Machine stays.
    if (sched_getaffinity(0, sizeof set, &set) == 0) machine.processors = CPU_COUNT(&set);
    machine.cpuModel = firstCpuModel();
    utsname names{};
    if (uname(&names) == 0) machine.kernel = std::string(names.sysname) + " " + names.release;
    return machine;
}

namespace {

// Ours divided by theirs, so 3 against 2 gives "1.50" and a value under 1 means ours is the
// smaller. A zero on their side gives "-" instead of a division by zero.
std::string ratioText(std::optional<double> ours, std::optional<double> theirs) {
    if (!ours || !theirs || *theirs <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *ours / *theirs);
    return text;
}

void printRun(std::ostream& out, const RunReport& run) {
    const bool yardstick = run.yardstick.has_value();
    const char* beside = run.beside.c_str();
    out << "\n== " << run.title << (yardstick ? ", side by side with " : "")
        << (yardstick ? beside : "") << "\n";
    char line[256];
    // The widths here must match those of the row format below, or the headings no longer stand
    // over their columns.
    std::snprintf(line, sizeof line, "%-26s %-6s %12s %12s %8s %10s %s\n", "figure", "unit",
                  "triovang", yardstick ? beside : "-", "ratio", "target", "triovang vs target");
    out << line;
    for (const auto& row : rows()) {
        // At a sound server the idle and server rows remain; elsewhere the server rows drop out.
        // So cpu_menu_idle passes in both cases, key_latency_median not at a server, and
        // key_to_sink_median nowhere else.
        if (run.atServer ? !row.idleRow && !row.serverRow : row.serverRow) continue;
        // A run that is not full leaves out the rows without a flag, such as the start times and
        // the key latencies.
        if (!run.full && !row.idleRow && !row.toneRow && !row.serverRow) continue;
        if (row.toneRow && !run.audioDevice) continue;
        const auto ourValue = row.value(run.ours);
        // Tone and Esc rows are shown for our program alone. Their other column gets "-", while
        // "n/a" stands for a figure that was looked up and found empty.
        const bool oursOnly = row.toneRow || std::string(row.name).rfind("esc_", 0) == 0;
        const auto theirValue =
            yardstick && !oursOnly ? row.value(*run.yardstick) : std::optional<double>{};
        const std::string theirs =
            yardstick && !oursOnly ? formatted(theirValue, row.decimals) : "-";
        // The std::string makes this a comparison of the characters, not of two pointers. Counts
        // get no ratio, as they tell how much was measured and not how well.
        const std::string ratio =
            row.unit == std::string("count") ? "-" : ratioText(ourValue, theirValue);
        // The temporary strings behind c_str() live until the end of this full expression, so they
        // are still valid while snprintf reads them.
        std::snprintf(line, sizeof line, "%-26s %-6s %12s %12s %8s %10s %s\n", row.name, row.unit,
                      formatted(ourValue, row.decimals).c_str(), theirs.c_str(), ratio.c_str(),
                      targetText(row, run.atServer).c_str(),
                      verdict(row, run.atServer, ourValue, theirValue).c_str());
        out << line;
    }
    printNotes(out, "triovang", run.ours);
    if (yardstick) printNotes(out, beside, *run.yardstick);
}

}  // namespace

void printReport(std::ostream& out, const Machine& machine, double idleSeconds,
                 const std::vector<RunReport>& runs) {
    out << "machine: nproc " << machine.processors << ", CPU " << machine.cpuModel << ", "
        << machine.kernel << "\n";
    out << "idle intervals " << idleSeconds
        << " s each, both programs in the same window; %core = percent of one core;"
           " wake-ups = voluntary context switches of all threads; ratio = triovang / "
        << yardstickName << "\n";
    // The first run stands for all of them here; a report without runs prints just the header.
    if (!runs.empty() && !runs.front().yardstick) {
        out << yardstickName << " is not installed (" << yardstickBinary
            << "): only triovang measured\n";
    }
    for (const auto& run : runs) printRun(out, run);
}

}  // namespace triovang::bench
