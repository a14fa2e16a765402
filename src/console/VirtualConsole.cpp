/*
 * Runs a program against a clock that is only a number: polls, waits, spins and a full tone queue
 * move now_ forward and nothing really sleeps. Scripted keys lie in keys_ in order of due time,
 * and pollForKey, shared by pollKey and keyWaiting, decides how far an empty poll moves the clock.
 * Pushing or taking keys and calling advance can move scriptEnd_ later; a poll that finds no key,
 * or a tick wait, throws once now_ is past it by more than the margin.
 */
#include "console/VirtualConsole.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "console/Clock.h"

namespace triovang {
namespace {

// Seconds since midnight as hh:mm:ss.mmm, with the days that went by in front.
std::string clockText(double seconds) {
    // For example, 90061.25 is day 1 with 3661.25 s left, which prints as "1d 01:01:01.250".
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
        std::string text = screen.rowText(row);
        if (std::none_of(text.begin(), text.end(),
                         [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
            continue;
        }
        // The row holds a letter, so both searches find a position.
        std::size_t first = text.find_first_not_of(' ');
        std::size_t last = text.find_last_not_of(' ');
        out += "\n  row " + std::to_string(row) + ": " + text.substr(first, last - first + 1);
        ++shown;
    }
    return out.empty() ? " nothing but blanks and stars" : out;
}

}  // namespace

VirtualConsole::VirtualConsole(double startSeconds)
    : now_(startSeconds), scriptEnd_(startSeconds) {}

void VirtualConsole::advance(double seconds) {
    now_ += seconds;
    scriptEnd_ = std::max(scriptEnd_, now_);
}

void VirtualConsole::checkScriptLeft(const char* what) const {
    // The limit itself still passes: with a margin of 300 and the script's end at 43200, a time of
    // 43500 goes on and a later one throws.
    if (now_ <= scriptEnd_ + scriptMargin_) return;
    const ScreenModel& s = screen();
    std::string message =
        (label_.empty() ? std::string("the program") : label_) + " " + what + " at virtual time " +
        clockText(now_) + ", " + std::to_string(static_cast<long>(now_ - scriptEnd_)) +
        " s after the script's last key; " + std::to_string(keysTaken_) + " of " +
        std::to_string(keysScripted_) + " scripted keys taken; cursor " +
        (s.cursorVisible() ? "shown" : "hidden") + " at row " + std::to_string(s.cursorRow()) +
        ", column " + std::to_string(s.cursorColumn()) + "; the screen shows:" + screenWords(s);
    throw ScriptRanOut(message);
}

void VirtualConsole::consoleInit() {
    ++initCount_;
    setColour(7, 0);
}

void VirtualConsole::pushKey(const std::string& key, double delaySeconds) {
    pushKeyAt(key, now_ + delaySeconds);
}

void VirtualConsole::pushKeyAt(const std::string& key, double atSeconds) {
    ScriptedKey k{key, atSeconds};
    ++keysScripted_;
    scriptEnd_ = std::max({scriptEnd_, now_, atSeconds});
    // The upper bound places a key behind those due at the same time, so equal times keep the
    // order of pushing; typeText relies on this for its characters.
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
    // The extra nanosecond keeps rounding from leaving the time just short of the boundary, on the
    // old tick.
    return tickBoundaryAfter(now_, n) + 1e-9;
}

bool VirtualConsole::pollForKey() {
    if (!dueKeyWaiting()) {
        if (idlePolls_ == IdlePolls::tickByTick) idleRule().expectNothingBefore(-1);
        // Zero ticks means no sleep, and the clock then moves by the fixed poll step; a busy
        // console gets there without asking the idle rule.
        std::int64_t ticks = idlePolls_ == IdlePolls::busy ? 0 : idleRule().emptyPoll(clockTick());
        if (ticks > 0) {
            double wake = tickChange(ticks);
            // A key due during the sleep ends it early, at the key's due time.
            if (!keys_.empty()) wake = std::min(wake, keys_.front().due);
            now_ = std::max(now_, wake);
        } else {
            now_ += pollStepSeconds;
        }
    }
    // Looks again because the clock may have moved: a key that fell due meanwhile is reported by
    // this same poll.
    if (!dueKeyWaiting()) {
        checkScriptLeft("asked for a key");
        return false;
    }
    idleRule().activity();
    return true;
}

std::string VirtualConsole::pollKey() {
    if (!pollForKey()) return {};
    std::string key = keys_.front().key;
    keys_.pop_front();
    ++keysTaken_;
    // A key taken long after it was due restarts the margin from the moment it was taken.
    scriptEnd_ = std::max(scriptEnd_, now_);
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
    checkScriptLeft("waited");
}

void VirtualConsole::spin(std::int64_t count) {
    // One unit costs a virtual nanosecond, so a million units pass one millisecond.
    now_ += static_cast<double>(count) * 1e-9;
}

void VirtualConsole::queueTone(double frequency, double ticks) {
    // With the queue full, the clock jumps to the end of the oldest tone; add then drops that
    // tone, which makes room for the new one.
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
    // With nothing pending, lastEnd gives back now_ and the clock stands still.
    now_ = schedule_.lastEnd(now_);
    ended_ = true;
}

}  // namespace triovang
