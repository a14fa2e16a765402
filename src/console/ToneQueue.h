// The tone queue between the program and the audio thread. The program
// appends tones; the audio side pulls them one at a time, each the moment the
// one before it has ended. A tone is pending from its push until the consumer
// ends it, and only while toneQueueCapacity tones are pending does push wait.
// Every operation is safe between the two threads and holds the lock briefly.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include "console/ToneOutput.h"

namespace triovang {

class ToneQueue {
  public:
    // Appends the tone; waits only while toneQueueCapacity tones are pending.
    void push(Tone tone);
    // Returns once the consumer has ended every pushed tone.
    void waitUntilEmpty();
    // Tones waiting or sounding.
    int pending() const;

    // Consumer: ends the tone handed out last, if any, and hands out the oldest waiting one.
    std::optional<Tone> nextTone();
    // Consumer: whether a tone waits behind the one sounding.
    bool toneWaiting();

  private:
    int pendingLocked() const { return static_cast<int>(waitingCount_) + (sounding_ ? 1 : 0); }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // A ring of the waiting tones; no allocation on either thread.
    std::array<Tone, toneQueueCapacity> waiting_{};
    std::size_t first_ = 0;
    std::size_t waitingCount_ = 0;
    bool sounding_ = false;
};

}  // namespace triovang
