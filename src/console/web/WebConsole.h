// The console in a web page: the screen model handed to the page's canvas,
// keys from the page's keyboard events, the clock and the sleeps from the page.
// The program's blocking loops stay as they are: where the terminal console
// sleeps, this one yields to the browser in one asynchronous sleep (an idle
// key poll's sleep ends early on a key), and only then can the page draw,
// take keys and play sound.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/Console.h"
#include "console/ToneOutput.h"

namespace triovang {

class WebConsole : public Console {
  public:
    explicit WebConsole(std::unique_ptr<ToneOutput> speaker);

    void consoleInit() override;
    std::string pollKey() override;
    bool keyWaiting() override;
    void spin(std::int64_t count) override;

  protected:
    void present() override { outputPending_ = true; }
    std::int64_t clockTick() override;
    void waitTicks(std::int64_t n) override;
    void queueTone(double frequency, double ticks) override;
    void drainTones() override;

  private:
    bool keyReady();
    // Sleeps until the tick count has changed this many times (a key ends it early when wakeOnKey).
    void sleepTicks(std::int64_t changes, bool wakeOnKey);
    void flushOutput();

    std::unique_ptr<ToneOutput> speaker_;
    std::array<std::uint8_t, 2 * screenRows * screenColumns> cells_{};
    bool outputPending_ = true;
};

// The text pollKey returns for a key of the page (see page::takeKey); empty for a
// character that code page 437 lacks.
std::string keyTextOf(int pageKey);

}  // namespace triovang
