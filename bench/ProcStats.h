// Readings of a running process from /proc: the CPU time it has used, how often
// its threads went to sleep, how many threads it has and its peak resident memory.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>

namespace triovang::bench {

// utime + stime of all its threads, in seconds (clock-tick resolution, usually 10 ms).
std::optional<double> cpuSecondsFromStat(pid_t pid);

// Each thread's voluntary context switches (each is a sleep, so a wake-up follows) and its
// time on the CPU from schedstat (nanosecond resolution), read again at every sample. A
// thread that has ended keeps its last reading, so a thread that lives only a while (the
// audio device's, while a tone sounds) counts too, up to its last sample.
class ThreadTally {
  public:
    // False when the process is gone.
    bool sample(pid_t pid);
    long switches() const;
    double cpuSeconds() const;

  private:
    struct Reading {
        long switches = 0;
        double cpuSeconds = 0;
    };
    std::map<pid_t, Reading> threads_;
};
// Its threads now (0 when it is gone).
int threadCount(pid_t pid);
// VmHWM, the peak resident set, in kilobytes.
std::optional<long> peakResidentKb(pid_t pid);

}  // namespace triovang::bench
