// Readings of a running process from /proc: the CPU time it has used, how often
// its threads went to sleep, how many threads it has and its peak resident memory.
#pragma once

#include <sys/types.h>

#include <optional>

namespace triovang::bench {

// utime + stime of all its threads, in seconds (clock-tick resolution, usually 10 ms).
std::optional<double> cpuSecondsFromStat(pid_t pid);
// Time on the CPU summed over its threads from schedstat, in seconds (nanosecond resolution).
std::optional<double> cpuSecondsFromSchedstat(pid_t pid);
// Voluntary context switches summed over its threads: each is a sleep, so a wake-up follows.
std::optional<long> voluntarySwitches(pid_t pid);
// Its threads now (0 when it is gone).
int threadCount(pid_t pid);
// VmHWM, the peak resident set, in kilobytes.
std::optional<long> peakResidentKb(pid_t pid);

}  // namespace triovang::bench
