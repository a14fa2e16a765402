// The page's speaker: each tone is handed to the page's sound, which plays it
// from the same synthesiser as the desktop, and the queue's rules (at most 32
// pending, drain waits for the last) are kept by the clock on this side. Waits
// are the page's asynchronous sleeps: in the browser's single thread the tone
// queue's blocking wait would hang the page.
#pragma once

#include "console/ClockedToneOutput.h"

namespace triovang {

class WebToneOutput : public ClockedToneOutput {
  protected:
    double now() override;
    // A key does not end it.
    void sleepUntil(double seconds) override;
    void sound(Tone tone, double start) override;
};

}  // namespace triovang
