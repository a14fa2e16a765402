/*
 * Reads CPU time, context switches, thread counts and peak memory from the text files under
 * /proc/<pid>. Values that cannot be read come back empty, false or zero, since a process may end
 * at any moment. ThreadTally keeps the latest reading of each thread between samples, so its sums
 * mean something only after sample() has run, and a rate needs the difference of two sums.
 */
#include "ProcStats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace triovang::bench {
namespace {

std::string procPath(pid_t pid, const char* leaf) {
    return "/proc/" + std::to_string(pid) + "/" + leaf;
}

}  // namespace

std::optional<double> cpuSecondsFromStat(pid_t pid) {
    std::ifstream file(procPath(pid, "stat"));
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name may hold blanks and parentheses: fields are counted after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    long utime = 0;
    long stime = 0;
    // After ')' come state (field 3) ... utime is field 14, stime field 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) utime = std::stol(field);
        if (number == 15) stime = std::stol(field);
    }
    // A line with too few fields leaves the stream failed and yields nothing.
    if (!fields) return std::nullopt;
    // Both values are in clock ticks: at 100 ticks a second, 250 + 50 ticks make 3 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool ThreadTally::sample(pid_t pid) {
    std::error_code error;
    bool any = false;
    constexpr std::string_view field = "voluntary_ctxt_switches:";
    for (std::filesystem::directory_iterator task(procPath(pid, "task"), error), end;
         !error && task != end; task.increment(error)) {
        const pid_t id = static_cast<pid_t>(std::stol(task->path().filename().string()));
        Reading reading;
        bool complete = false;
        std::ifstream status(task->path() / "status");
        for (std::string line; std::getline(status, line);) {
            // The match must be at the start of the line, because "nonvoluntary_ctxt_switches:"
            // contains the same text.
            if (line.rfind(field, 0) == 0) {
                reading.switches = std::stol(line.substr(field.size()));
                complete = true;
            }
        }
        long double nanoseconds = 0;
        std::ifstream schedstat(task->path() / "schedstat");
        // The first number in schedstat is the time spent on the CPU, in nanoseconds.
        complete = complete && static_cast<bool>(schedstat >> nanoseconds);
        reading.cpuSeconds = static_cast<double>(nanoseconds / 1e9L);
        // A thread that ended between the listing and the reading keeps what it had.
        if (complete) threads_[id] = reading;
        // One complete thread is enough for success; a thread ending midway does not fail the
        // sample.
        any = any || complete;
    }
    return any;
}

long ThreadTally::switches() const {
    long sum = 0;
    for (const auto& [id, reading] : threads_) sum += reading.switches;
    return sum;
}

double ThreadTally::cpuSeconds() const {
    double sum = 0;
    for (const auto& [id, reading] : threads_) sum += reading.cpuSeconds;
    return sum;
}

int threadCount(pid_t pid) {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task(procPath(pid, "task"), error), end;
         !error && task != end; task.increment(error)) {
        // Each entry under task is one thread. A listing that cannot be opened leaves the count at
        // 0.
        ++count;
    }
    return count;
}

std::optional<long> peakResidentKb(pid_t pid) {
    std::ifstream file(procPath(pid, "status"));
    std::string line;
    while (std::getline(file, line)) {
        // The number starts after the six characters of the label; stol skips the blanks and stops
        // before the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

}  // namespace triovang::bench
