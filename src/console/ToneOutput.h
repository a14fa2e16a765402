// Where the console's queued tones go: the speaker, or a silent sink timed by
// the clock. Both keep the tone queue's rules: at most 32 tones pending, each
// for exactly its duration, one after another with no gap.
#pragma once

#include <deque>

namespace triovang {

struct Tone {
    double frequency = 0;
    double ticks = 0;
};

constexpr int toneQueueCapacity = 32;

class ToneOutput {
  public:
    virtual ~ToneOutput() = default;
    // Queues the tone; waits only while toneQueueCapacity tones are pending.
    virtual void play(Tone tone) = 0;
    // Returns once every queued tone has sounded.
    virtual void drain() = 0;
};

// The timetable of a queue played by the clock: when each tone starts and ends.
// Times are seconds on any steady clock.
class ToneSchedule {
  public:
    // Appends a tone at time now; returns its start time (now, or the end of the one before).
    double add(Tone tone, double now);
    // Tones not yet finished at time now.
    int pending(double now);
    // When the oldest unfinished tone ends (now when none is pending).
    double oldestEnd(double now);
    // When the last queued tone ends (now when none is pending).
    double lastEnd(double now);

  private:
    void forget(double now);
    std::deque<double> ends_;
};

}  // namespace triovang
