/*
 * Plays the machine under the console on virtual time: waits move now_ at once instead of
 * sleeping. Scripted keys stand in a queue sorted by due time; keyReady compares the front one
 * with now_, and takeKey removes it, so takeKey needs a keyReady that returned true. Between
 * looks, idle moves the clock towards the next key or tick. scriptEnd_ follows the latest scripted
 * or taken key, and idle and waitTicks throw ScriptRanOut once the clock is too far past it.
 */
#include "support/VirtualMachine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "console/Clock.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

// Seconds since midnight as hh:mm:ss.mmm, with the days that went by in front.
std::string clockText(double seconds) {
    // For example 90061.5 gives 1 day and 3661.5 s within it, printed as "1d 01:01:01.500".
    auto days = static_cast<long>(std::floor(seconds / 86400));
    double inDay = seconds - static_cast<double>(days) * 86400;
    auto whole = static_cast<long>(std::floor(inDay));
    char text[48];
    std::snprintf(text, sizeof text, "%s%02ld:%02ld:%06.3f",
                  days > 0 ? (std::to_string(days) + "d ").c_str() : "", whole / 3600,
                  whole / 60 % 60, inDay - static_cast<double>(whole / 60 * 60));
    return text;
}

// The rows that hold words, trimmed: enough to tell which screen is showing.
std::string screenWords(const ScreenModel& screen) {
    std::string out;
    int shown = 0;
    for (int row = 1; row <= screenRows && shown < 8; ++row) {
        std::string text = rowText(screen, row);
        if (std::none_of(text.begin(), text.end(),
                         [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
            continue;
        }
        std::size_t first = text.find_first_not_of(' ');
        std::size_t last = text.find_last_not_of(' ');
        out += "\n  row " + std::to_string(row) + ": " + text.substr(first, last - first + 1);
        ++shown;
    }
    return out.empty() ? " nothing but blanks and stars" : out;
}

}  // namespace

VirtualMachine::VirtualMachine(double startSeconds)
    : now_(startSeconds), scriptEnd_(startSeconds) {}

void VirtualMachine::advance(double seconds) {
    now_ += seconds;
    // Time the test itself skips must not use up the margin the program has.
    scriptEnd_ = std::max(scriptEnd_, now_);
}

void VirtualMachine::checkScriptLeft(const char* what) const {
    // With the last key at 43205 and the default margin of 300, the first time that throws lies
    // just beyond 43505.
    if (now_ <= scriptEnd_ + scriptMargin_) return;
    static const ScreenModel blank;
    const ScreenModel& s = screen_ ? *screen_ : blank;
    std::string message =
        (label_.empty() ? std::string("the program") : label_) + " " + what + " at virtual time " +
        clockText(now_) + ", " + std::to_string(static_cast<long>(now_ - scriptEnd_)) +
        " s after the script's last key; " + std::to_string(keysTaken_) + " of " +
        std::to_string(keysScripted_) + " scripted keys taken; cursor " +
        (s.cursorVisible() ? "shown" : "hidden") + " at row " + std::to_string(s.cursorRow()) +
        ", column " + std::to_string(s.cursorColumn()) + "; the screen shows:" + screenWords(s);
    throw ScriptRanOut(message);
}

void VirtualMachine::pushKey(const std::string& key, double delaySeconds) {
    pushKeyAt(key, now_ + delaySeconds);
}

void VirtualMachine::pushKeyAt(const std::string& key, double atSeconds) {
    ScriptedKey k{key, atSeconds};
    ++keysScripted_;
    scriptEnd_ = std::max({scriptEnd_, now_, atSeconds});
    auto later =
        std::upper_bound(keys_.begin(), keys_.end(), k,
                         [](const ScriptedKey& a, const ScriptedKey& b) { return a.due < b.due; });
    keys_.insert(later, k);
}

void VirtualMachine::typeText(std::string_view text, double delaySeconds) {
    for (char c : text) pushKey(std::string(1, c), delaySeconds);
}

void VirtualMachine::takeIn() {
    if (onPoll) onPoll();
}

bool VirtualMachine::keyReady() {
    return !keys_.empty() && keys_.front().due <= now_;
}

std::string VirtualMachine::takeKey() {
    std::string key = keys_.front().key;
    keys_.pop_front();
    ++keysTaken_;
    // A key may be taken long after it was due; the margin then counts from the taking.
    scriptEnd_ = std::max(scriptEnd_, now_);
    // The key has already left the queue here, so the callback sees the remaining keys and may
    // push more.
    if (onKeyTaken) onKeyTaken(key);
    return key;
}

// Just past the n-th tick boundary from now.
double VirtualMachine::tickChange(std::int64_t n) const {
    // The extra nanosecond puts the clock past the boundary, so rounding can't leave it on the old
    // tick.
    return tickBoundaryAfter(now_, n) + 1e-9;
}

// Without the program's word on what is due, a sleep ends at the next tick.
void VirtualMachine::idle(std::int64_t ticks) {
    if (idlePolls_ == IdlePolls::busy) ticks = 0;
    if (idlePolls_ == IdlePolls::tickByTick) ticks = std::min<std::int64_t>(ticks, 1);
    if (ticks > 0) {
        double wake = tickChange(ticks);
        // A key that falls due during the sleep ends it early, so the program sees the key at its
        // due time and not at the next tick.
        if (!keys_.empty()) wake = std::min(wake, keys_.front().due);
        now_ = std::max(now_, wake);
    } else {
        now_ += pollStepSeconds;
    }
    if (!keyReady()) checkScriptLeft("asked for a key");
}

// The first change of the tick count comes at the next tick boundary.
void VirtualMachine::waitTicks(std::int64_t n) {
    // Unlike idle, this wait runs its full length even when a key falls due.
    now_ = std::max(now_, tickChange(n));
    checkScriptLeft("waited");
}

void VirtualMachine::drew(const ScreenModel& screen) {
    if (watch) watch(screen);
}

void VirtualMachine::busyWork(std::int64_t count) {
    // Each count costs one virtual nanosecond, so a loop of 1,000,000 takes 1 ms.
    now_ += static_cast<double>(count) * 1e-9;
}

void VirtualMachine::Speaker::sleepUntil(double seconds) {
    machine_.now_ = std::max(machine_.now_, seconds);
}

void VirtualMachine::Speaker::sound(Tone tone, double start) {
    machine_.tones_.push_back(ToneRecord{tone.frequency, tone.ticks, start});
}

void VirtualMachine::Speaker::drain() {
    ClockedToneOutput::drain();
    machine_.ended_ = true;
}

int VirtualMachine::countTones(double frequency, double ticks) const {
    return static_cast<int>(std::count_if(tones_.begin(), tones_.end(), [&](const ToneRecord& t) {
        // The doubles are compared exactly, so pass the same values that the program gave the
        // tone.
        return t.frequency == frequency && t.ticks == ticks;
    }));
}

}  // namespace triovang
