#include "console/terminal/TerminalMachine.h"

#include <unistd.h>

#include <csignal>

#include "console/Clock.h"
#include "console/SteadyClock.h"
#include "console/terminal/WallClock.h"

namespace triovang {
namespace {

// Far below what an eye tells from at once, and far above a pass of the program's loops.
constexpr double longestUnwrittenSeconds = 0.005;

}  // namespace

TerminalMachine::TerminalMachine(std::unique_ptr<ToneOutput> speaker)
    : speaker_(std::move(speaker)), input_(STDIN_FILENO) {}

// A signal that came while the program was ending still decides the exit status.
TerminalMachine::~TerminalMachine() {
    terminal_.close();
    if (signals_ && signals_->endingSignal() != 0) signals_->dieOf(signals_->endingSignal());
}

// The handlers go in before the terminal is taken over, so no signal can end the
// program while the terminal is in its modes.
void TerminalMachine::open() {
    if (!signals_) signals_.emplace();
    terminal_.open();
}

// Signals are acted on at the next key poll or wait, not on every print.
void TerminalMachine::takeIn() {
    writeShownIfDue();
    handleSignals();
    readKeys();
}

// A lone Esc, or the start of a sequence, typed before the screen is held by the decoder
// for a moment: it goes too, or it would come out as the Esc key just after the flush.
bool TerminalMachine::dropTypedKeys() {
    handleSignals();
    input_.discardTyped(steadySeconds());
    return true;
}

// Keys typed meanwhile end the sleep.
void TerminalMachine::idle(std::int64_t ticks) {
    if (ticks <= 0) return;
    sleepUntilTick(ticks);
    takeIn();
}

void TerminalMachine::readKeys() {
    input_.readAvailable(steadySeconds());
}

void TerminalMachine::sleepUntilTick(std::int64_t changes) {
    writeShown();
    double seconds =
        secondsToNextTick(clockSeconds()) + static_cast<double>(changes - 1) / ticksPerSecond;
    input_.sleepUntil(steadySeconds() + seconds, signals_ ? signals_->wakeFd() : -1);
}

// The time of day as the program sees it: the stretches it stood still left out.
double TerminalMachine::clockSeconds() {
    writeShownIfDue();
    return stoppedTime_.programSeconds(timeOfDay_.secondsSinceMidnight());
}

// One sleep to the n-th tick boundary; keys typed meanwhile wake it and are read as
// they come, so an Esc is told from a sequence by its real timing.
void TerminalMachine::waitTicks(std::int64_t n) {
    std::int64_t last = tickAt(clockSeconds());
    while (n > 0) {
        sleepUntilTick(n);
        takeIn();
        std::int64_t now = tickAt(clockSeconds());
        n -= (now - last + ticksPerDay) % ticksPerDay;
        last = now;
    }
}

void TerminalMachine::show(const ScreenModel& screen) {
    shown_ = &screen;
    if (!unwrittenSince_) unwrittenSince_ = steadySeconds();
    writeShownIfDue();
}

void TerminalMachine::busyWork(std::int64_t count) {
    writeShown();
    Machine::busyWork(count);
}

ToneOutput& TerminalMachine::speaker() {
    writeShown();
    return *speaker_;
}

void TerminalMachine::writeShown() {
    if (!unwrittenSince_) return;
    unwrittenSince_.reset();
    terminal_.show(*shown_);
}

void TerminalMachine::writeShownIfDue() {
    if (unwrittenSince_ && steadySeconds() - *unwrittenSince_ >= longestUnwrittenSeconds) {
        writeShown();
    }
}

void TerminalMachine::showAgain() {
    unwrittenSince_.reset();
    if (shown_) terminal_.show(*shown_);
}

void TerminalMachine::handleSignals() {
    if (!signals_) return;
    if (int signal = signals_->endingSignal()) endBySignal(signal);
    if (input_.closed()) endBySignal(SIGHUP);
    if (signals_->takeSuspend()) suspendToShell();
    if (signals_->takeResize()) {
        terminal_.resize();
        showAgain();
    }
    if (!terminal_.fits()) standStillWhileTooSmall();
}

// Nothing of the program runs behind the notice: no clock tick passes, so a wait or a
// game goes on where it was, and a key typed blind cannot act on the hidden screen.
// Ctrl+C and the other signal keys come as signals and still act.
void TerminalMachine::standStillWhileTooSmall() {
    bool stoppedHere = stoppedTime_.stop(steadySeconds());
    while (!terminal_.fits()) {
        input_.sleepUntil(steadySeconds() + 60, signals_->wakeFd());
        input_.dropAvailable(steadySeconds());
        if (int signal = signals_->endingSignal()) endBySignal(signal);
        if (input_.closed()) endBySignal(SIGHUP);
        if (signals_->takeSuspend()) suspendToShell();
        if (signals_->takeResize()) terminal_.resize();
    }
    if (stoppedHere) stoppedTime_.start(steadySeconds());
    showAgain();
}

void TerminalMachine::suspendToShell() {
    bool stoppedHere = stoppedTime_.stop(steadySeconds());
    terminal_.suspend();
    signals_->stopProcess();
    terminal_.resume();
    showAgain();
    if (stoppedHere) stoppedTime_.start(steadySeconds());
}

void TerminalMachine::endBySignal(int signal) {
    terminal_.close();
    signals_->dieOf(signal);
}

}  // namespace triovang
