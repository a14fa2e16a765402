// A tone output whose queue is kept by a clock alone: play waits while
// toneQueueCapacity tones are pending and then hands the tone on, drain waits
// until the last one has ended. A backend supplies the clock, its sleep, and
// what becomes of a tone (nothing, for the silent sink).
#pragma once

#include "console/ToneOutput.h"

namespace triovang {

class ClockedToneOutput : public ToneOutput {
  public:
    void play(Tone tone) override;
    void drain() override;

  protected:
    // Seconds on the backend's steady clock.
    virtual double now() = 0;
    virtual void sleepUntil(double seconds) = 0;
    // Called once the tone has its place in the queue, with the time it starts sounding.
    virtual void sound(Tone, double /*start*/) {}

  private:
    ToneSchedule schedule_;
};

}  // namespace triovang
