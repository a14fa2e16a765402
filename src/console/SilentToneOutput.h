// The silent sink: keeps the tone queue's timing on the steady clock with no
// sound, for machines without an audio device.
#pragma once

#include "console/ClockedToneOutput.h"

namespace triovang {

class SilentToneOutput : public ClockedToneOutput {
  protected:
    double now() override;
    void sleepUntil(double seconds) override;
};

}  // namespace triovang
