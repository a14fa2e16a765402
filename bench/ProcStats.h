// Readings of a running process from /proc: the CPU time it has used and
// its peak resident memory.
#pragma once

#include <sys/types.h>

#include <optional>

namespace triovang::bench {

// utime + stime of all its threads, in seconds (clock-tick resolution, usually 10 ms).
std::optional<double> cpuSecondsFromStat(pid_t pid);
// Time on the CPU summed over its threads from schedstat, in seconds (nanosecond resolution).
std::optional<double> cpuSecondsFromSchedstat(pid_t pid);
// VmHWM, the peak resident set, in kilobytes.
std::optional<long> peakResidentKb(pid_t pid);

}  // namespace triovang::bench
