#include "console/terminal/TerminalConsole.h"

#include <unistd.h>

#include <csignal>

#include "console/Clock.h"
#include "console/terminal/WallClock.h"

namespace triovang {

TerminalConsole::TerminalConsole(std::unique_ptr<ToneOutput> speaker)
    : speaker_(std::move(speaker)), input_(STDIN_FILENO) {}

// A signal that came while the program was ending still decides the exit status.
TerminalConsole::~TerminalConsole() {
    terminal_.close();
    if (signals_ && signals_->endingSignal() != 0) signals_->dieOf(signals_->endingSignal());
}

// The handlers go in before the terminal is taken over, so no signal can end the
// program while the terminal is in its modes.
void TerminalConsole::consoleInit() {
    if (!signals_) signals_.emplace();
    terminal_.open();
    setColour(7, 0);
    showModel();
}

std::string TerminalConsole::pollKey() {
    if (!keyReady()) return {};
    return input_.takeKey();
}

bool TerminalConsole::keyWaiting() {
    return keyReady();
}

// A lone Esc, or the start of a sequence, typed before the screen is held by the decoder
// for a moment: it goes too, or it would come out as the Esc key just after the flush.
void TerminalConsole::flushKeys() {
    flushOutput();
    handleSignals();
    input_.discardTyped(steadySeconds());
}

// An idle poll sleeps as the idle rule allows; keys typed meanwhile end the sleep.
bool TerminalConsole::keyReady() {
    flushOutput();
    handleSignals();
    readKeys();
    if (!input_.hasKey()) {
        if (std::int64_t ticks = idleRule().emptyPoll(clockTick()); ticks > 0) {
            sleepUntilTick(ticks);
            handleSignals();
            readKeys();
        }
    }
    if (!input_.hasKey()) return false;
    idleRule().activity();
    return true;
}

void TerminalConsole::readKeys() {
    input_.readAvailable(steadySeconds());
}

void TerminalConsole::sleepUntilTick(std::int64_t changes) {
    double seconds =
        secondsToNextTick(programSeconds()) + static_cast<double>(changes - 1) / ticksPerSecond;
    input_.sleepUntil(steadySeconds() + seconds, signals_ ? signals_->wakeFd() : -1);
}

std::int64_t TerminalConsole::clockTick() {
    flushOutput();
    return tickAt(programSeconds());
}

double TerminalConsole::programSeconds() const {
    return stoppedTime_.programSeconds(secondsSinceMidnight());
}

// One sleep to the n-th tick boundary; keys typed meanwhile wake it and are read as
// they come, so an Esc is told from a sequence by its real timing.
void TerminalConsole::waitTicks(std::int64_t n) {
    flushOutput();
    std::int64_t last = clockTick();
    while (n > 0) {
        sleepUntilTick(n);
        handleSignals();
        readKeys();
        std::int64_t now = clockTick();
        n -= (now - last + ticksPerDay) % ticksPerDay;
        last = now;
    }
}

void TerminalConsole::spin(std::int64_t count) {
    flushOutput();
    burnWork(count);
}

// Signals are acted on at the next key poll or wait, not on every print.
void TerminalConsole::present() {
    outputPending_ = true;
}

// What one step of the program drew reaches the terminal in one refresh, before the
// program next reads a key or the clock, waits, or sounds a tone: nothing in between
// takes a visible time, and the terminal gets a fraction of the bytes.
void TerminalConsole::flushOutput() {
    if (!outputPending_) return;
    outputPending_ = false;
    showModel();
}

void TerminalConsole::showModel() {
    terminal_.show(screen());
}

void TerminalConsole::queueTone(double frequency, double ticks) {
    flushOutput();
    speaker_->play(Tone{frequency, ticks});
}

void TerminalConsole::drainTones() {
    flushOutput();
    speaker_->drain();
}

void TerminalConsole::handleSignals() {
    if (!signals_) return;
    if (int signal = signals_->endingSignal()) endBySignal(signal);
    if (input_.closed()) endBySignal(SIGHUP);
    if (signals_->takeSuspend()) suspendToShell();
    if (signals_->takeResize()) {
        terminal_.resize();
        showModel();
    }
    if (!terminal_.fits()) standStillWhileTooSmall();
}

// Nothing of the program runs behind the notice: no clock tick passes, so a wait or a
// game goes on where it was, and a key typed blind cannot act on the hidden screen.
// Ctrl+C and the other signal keys come as signals and still act.
void TerminalConsole::standStillWhileTooSmall() {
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
    showModel();
}

void TerminalConsole::suspendToShell() {
    bool stoppedHere = stoppedTime_.stop(steadySeconds());
    terminal_.suspend();
    signals_->stopProcess();
    terminal_.resume();
    showModel();
    if (stoppedHere) stoppedTime_.start(steadySeconds());
}

void TerminalConsole::endBySignal(int signal) {
    terminal_.close();
    signals_->dieOf(signal);
}

}  // namespace triovang
