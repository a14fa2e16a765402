// The console on a real terminal: the screen model mirrored through terminfo,
// keys read as raw bytes and decoded, the clock from the local time of day,
// tones handed to the speaker. Idle key polls sleep as the idle rule allows,
// until a later clock tick or a key, so the program's polling loops cost next to
// no processor time. The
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

#include "console/Console.h"
#include "console/ToneOutput.h"
#include "console/terminal/SignalWatch.h"
#include "console/terminal/StoppedTime.h"
#include "console/terminal/TerminalInput.h"
#include "console/terminal/TerminalScreen.h"

namespace triovang {

class TerminalConsole : public Console {
  public:
    explicit TerminalConsole(std::unique_ptr<ToneOutput> speaker);
    ~TerminalConsole() override;

    void consoleInit() override;
    std::string pollKey() override;
    bool keyWaiting() override;
    void flushKeys() override;
    void spin(std::int64_t count) override;

  protected:
    void present() override;
    std::int64_t clockTick() override;
    void waitTicks(std::int64_t n) override;
    void queueTone(double frequency, double ticks) override;
    void drainTones() override;

  private:
    bool keyReady();
    // Sleeps until the tick count has changed this many times, or a key or signal comes.
    void sleepUntilTick(std::int64_t changes);
    void readKeys();
    void handleSignals();
    // Returns once the window holds the screen; until then the clock stands still.
    void standStillWhileTooSmall();
    void showModel();
    void flushOutput();
    void suspendToShell();
    // The time of day as the program sees it: the stretches it stood still left out.
    double programSeconds() const;
    [[noreturn]] void endBySignal(int signal);

    std::unique_ptr<ToneOutput> speaker_;
    std::optional<SignalWatch> signals_;
    TerminalScreen terminal_;
    TerminalInput input_;
    StoppedTime stoppedTime_;
    bool outputPending_ = false;
};

}  // namespace triovang
