// When an empty key poll may sleep. The program's loops read the clock, act on
// it and then poll for a key, and nothing but a key changes what they do within
// one clock tick. So once a loop has made a whole pass in a tick since it last
// woke, drew or found a key, and found none, its next empty poll may sleep: until the next tick, or
// until the tick the loop named as the first one anything is due, if later. A
// loop with a step to repeat at once (an attempt that came to nothing) keeps its
// next poll awake. A key ends the sleep. The Console applies this rule on every machine, so
// tests see the timing the terminal gives.
#pragma once

#include <cstdint>

namespace triovang {

class IdleRule {
  public:
    // For the next poll only: keys apart, nothing is due before this tick of the day
    // (up to ticksPerDay, the end of the day, when the tick count restarts).
    void expectNothingBefore(std::int64_t tick) { dueTick_ = tick; }
    // For the next poll only: the loop repeats a step in its next pass, so the poll must not sleep.
    void dueAtOnce() { dueAtOnce_ = true; }
    // A poll found a key, or the loop drew: it has something new to finish first.
    void activity() { awakeEmptyTick_ = -1; }
    // An empty poll at this tick: how many tick changes it may sleep for (0: none).
    std::int64_t emptyPoll(std::int64_t tick);

  private:
    std::int64_t awakeEmptyTick_ = -1;  // tick of the last empty poll that did not sleep
    std::int64_t dueTick_ = -1;
    bool dueAtOnce_ = false;
};

}  // namespace triovang
