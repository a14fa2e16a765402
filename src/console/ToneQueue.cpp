#include "console/ToneQueue.h"

namespace triovang {

void ToneQueue::push(Tone tone) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pendingLocked() < toneQueueCapacity; });
    waiting_[(first_ + waitingCount_) % waiting_.size()] = tone;
    ++waitingCount_;
}

void ToneQueue::waitUntilEmpty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pendingLocked() == 0; });
}

int ToneQueue::pending() const {
    std::lock_guard lock(mutex_);
    return pendingLocked();
}

// Ending one tone and taking the next is one step, so the pending count
// never dips in between and a waiting push is woken only when a tone has ended.
std::optional<Tone> ToneQueue::nextTone() {
    std::optional<Tone> next;
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        ended = sounding_;
        if (waitingCount_ > 0) {
            next = waiting_[first_];
            first_ = (first_ + 1) % waiting_.size();
            --waitingCount_;
        }
        sounding_ = next.has_value();
    }
    if (ended) changed_.notify_all();
    return next;
}

bool ToneQueue::toneWaiting() {
    std::lock_guard lock(mutex_);
    return waitingCount_ > 0;
}

}  // namespace triovang
