// The console's machine in a web page: the screen model handed to the page's
// canvas, keys from the page's keyboard events, the clock and the sleeps from
// the page. The program's blocking loops stay as they are: where the terminal
// sleeps, the page yields to the browser in one asynchronous sleep (an idle key
// poll's sleep ends early on a key), and only then can the page draw, take keys
// and play sound.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/Machine.h"
#include "console/ToneOutput.h"
#include "console/web/PageCalls.h"

namespace triovang {

class WebMachine : public Machine {
  public:
    explicit WebMachine(std::unique_ptr<ToneOutput> speaker);

    void open() override;
    bool keyReady() override { return page::keyWaiting(); }
    std::string takeKey() override;
    double clockSeconds() override { return page::clockSeconds(); }
    void idle(std::int64_t ticks) override;
    void waitTicks(std::int64_t n) override;
    void show(const ScreenModel& screen) override;
    void busyWork(std::int64_t count) override;
    void awaitingChanged(const Awaiting& what) override;
    ToneOutput& speaker() override { return *speaker_; }

  private:
    // Sleeps until the tick count has changed this many times (a key ends it early when wakeOnKey).
    void sleepTicks(std::int64_t changes, bool wakeOnKey);

    std::unique_ptr<ToneOutput> speaker_;
    std::array<std::uint8_t, 2 * screenRows * screenColumns> cells_{};
};

// The text pollKey returns for a key of the page (see page::takeKey); keys::unknown
// for a character that code page 437 lacks.
std::string keyTextOf(int pageKey);

}  // namespace triovang
