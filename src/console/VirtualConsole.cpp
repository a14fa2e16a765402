#include "console/VirtualConsole.h"

#include <algorithm>
#include <cmath>

#include "console/Clock.h"

namespace triovang {

VirtualConsole::VirtualConsole(double startSeconds) : now_(startSeconds) {}

void VirtualConsole::consoleInit() {
    ++initCount_;
    setColour(7, 0);
}

void VirtualConsole::pushKey(const std::string& key, double delaySeconds) {
    pushKeyAt(key, now_ + delaySeconds);
}

void VirtualConsole::pushKeyAt(const std::string& key, double atSeconds) {
    ScriptedKey k{key, atSeconds};
    auto later =
        std::upper_bound(keys_.begin(), keys_.end(), k,
                         [](const ScriptedKey& a, const ScriptedKey& b) { return a.due < b.due; });
    keys_.insert(later, k);
}

void VirtualConsole::typeText(std::string_view text, double delaySeconds) {
    for (char c : text) pushKey(std::string(1, c), delaySeconds);
}

bool VirtualConsole::dueKeyWaiting() const {
    return !keys_.empty() && keys_.front().due <= now_;
}

// Just past the n-th tick boundary from now.
double VirtualConsole::tickChange(std::int64_t n) const {
    return tickBoundaryAfter(now_, n) + 1e-9;
}

bool VirtualConsole::pollForKey() {
    if (!dueKeyWaiting()) {
        if (idlePolls_ == IdlePolls::tickByTick) idleRule().expectNothingBefore(-1);
        std::int64_t ticks = idlePolls_ == IdlePolls::busy ? 0 : idleRule().emptyPoll(clockTick());
        if (ticks > 0) {
            double wake = tickChange(ticks);
            if (!keys_.empty()) wake = std::min(wake, keys_.front().due);
            now_ = std::max(now_, wake);
        } else {
            now_ += pollStepSeconds;
        }
    }
    if (!dueKeyWaiting()) return false;
    idleRule().activity();
    return true;
}

std::string VirtualConsole::pollKey() {
    if (!pollForKey()) return {};
    std::string key = keys_.front().key;
    keys_.pop_front();
    return key;
}

bool VirtualConsole::keyWaiting() {
    return pollForKey();
}

std::int64_t VirtualConsole::clockTick() {
    return tickAt(now_);
}

// The first change of the tick count comes at the next tick boundary.
void VirtualConsole::waitTicks(std::int64_t n) {
    if (n <= 0) return;
    now_ = std::max(now_, tickChange(n));
}

void VirtualConsole::spin(std::int64_t count) {
    now_ += static_cast<double>(count) * 1e-9;
}

void VirtualConsole::queueTone(double frequency, double ticks) {
    if (schedule_.pending(now_) >= toneQueueCapacity) now_ = schedule_.oldestEnd(now_);
    double start = schedule_.add(Tone{frequency, ticks}, now_);
    tones_.push_back(ToneRecord{frequency, ticks, start});
}

int VirtualConsole::countTones(double frequency, double ticks) const {
    return static_cast<int>(std::count_if(tones_.begin(), tones_.end(), [&](const ToneRecord& t) {
        return t.frequency == frequency && t.ticks == ticks;
    }));
}

void VirtualConsole::drainTones() {
    now_ = schedule_.lastEnd(now_);
    ended_ = true;
}

}  // namespace triovang
