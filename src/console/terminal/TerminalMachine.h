// The console's machine on a real terminal: the screen model mirrored through
// terminfo, keys read as raw bytes and decoded, the clock from the local time of
// day, tones handed to the speaker. Idle sleeps last until a later clock tick or
// a key, so the program's polling loops cost next to no processor time. The
// terminal is given back on every way out: endProgram (by the destructor),
// Ctrl+C, SIGTERM, SIGHUP, SIGQUIT, a lost terminal and an uncaught exception;
// Ctrl+Z suspends to the shell and the screen comes back from the model. While
// suspended, and while the window is too small for the screen, the program stands
// still: its clock stops, and keys typed at the notice are thrown away (the
// signal keys still act). What the console shows is written to the terminal
// before the program sleeps, spins or sounds a tone, and otherwise a few
// milliseconds later at most: a loop's pass then costs one write, not one for
// each of its steps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/Machine.h"
#include "console/ToneOutput.h"
#include "console/terminal/SignalWatch.h"
#include "console/terminal/StoppedTime.h"
#include "console/terminal/TerminalInput.h"
#include "console/terminal/TerminalScreen.h"
#include "console/terminal/WallClock.h"

namespace triovang {

class TerminalMachine : public Machine {
  public:
    explicit TerminalMachine(std::unique_ptr<ToneOutput> speaker);
    ~TerminalMachine() override;
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    void open() override;
    void takeIn() override;
    bool keyReady() override { return input_.hasKey(); }
    std::string takeKey() override { return input_.takeKey(); }
    bool dropTypedKeys() override;
    double clockSeconds() override;
    void idle(std::int64_t ticks) override;
    void waitTicks(std::int64_t n) override;
    void show(const ScreenModel& screen) override;
    void busyWork(std::int64_t count) override;
    ToneOutput& speaker() override;

  private:
    // Sleeps until the tick count has changed this many times, or a key or signal comes.
    void sleepUntilTick(std::int64_t changes);
    void readKeys();
    void handleSignals();
    // Returns once the window holds the screen; until then the clock stands still.
    void standStillWhileTooSmall();
    void showAgain();
    // Writes what was shown and is not on the terminal yet; if only it is due, when it
    // has waited long enough to be seen.
    void writeShown();
    void writeShownIfDue();
    void suspendToShell();
    [[noreturn]] void endBySignal(int signal);

    std::unique_ptr<ToneOutput> speaker_;
    std::optional<SignalWatch> signals_;
    TerminalScreen terminal_;
    TerminalInput input_;
    StoppedTime stoppedTime_;
    TimeOfDay timeOfDay_;
    // What was shown last: a resize or a return from the shell shows it again.
    const ScreenModel* shown_ = nullptr;
    // Since when, on the steady clock, the terminal lags behind what was shown.
    std::optional<double> unwrittenSince_;
};

}  // namespace triovang
