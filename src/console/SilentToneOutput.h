// The silent sink: keeps the tone queue's timing on the steady clock with no
// sound, for machines without an audio device.
#pragma once

#include "console/ToneOutput.h"

namespace triovang {

class SilentToneOutput : public ToneOutput {
  public:
    void play(Tone tone) override;
    void drain() override;

  private:
    ToneSchedule schedule_;
};

}  // namespace triovang
