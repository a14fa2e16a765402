// The console's machine on a real terminal: the screen model mirrored through
// terminfo, keys read as raw bytes and decoded, the clock from the local time of
// day, tones handed to the speaker. Idle sleeps last until a later clock tick or
// a key, so the program's polling loops cost next to no processor time. The
// terminal is given back on every way out: endProgram (by the destructor),
// Ctrl+C, SIGTERM, SIGHUP, SIGQUIT, a lost terminal and an uncaught exception;
// Ctrl+Z suspends to the shell and the screen comes back from the model. While
// suspended, and while the window is too small for the screen, the program stands
// still: its clock stops, and keys typed at the notice are thrown away (the
// signal keys still act).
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
    ToneOutput& speaker() override { return *speaker_; }

  private:
    // Sleeps until the tick count has changed this many times, or a key or signal comes.
    void sleepUntilTick(std::int64_t changes);
    void readKeys();
    void handleSignals();
    // Returns once the window holds the screen; until then the clock stands still.
    void standStillWhileTooSmall();
    void showAgain();
    void suspendToShell();
    [[noreturn]] void endBySignal(int signal);

    std::unique_ptr<ToneOutput> speaker_;
    std::optional<SignalWatch> signals_;
    TerminalScreen terminal_;
    TerminalInput input_;
    StoppedTime stoppedTime_;
    // What was shown last: a resize or a return from the shell shows it again.
    const ScreenModel* shown_ = nullptr;
};

}  // namespace triovang
