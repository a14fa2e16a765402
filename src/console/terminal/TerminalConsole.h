// The console on a real terminal, through ncursesw.
#pragma once

#include <memory>

#include "console/Console.h"
#include "console/ToneOutput.h"

namespace triovang {

class TerminalConsole : public Console {
public:
    explicit TerminalConsole(std::unique_ptr<ToneOutput> speaker);
    ~TerminalConsole() override;

    void consoleInit() override;
    std::string pollKey() override;
    bool keyWaiting() override;
    void spin(std::int64_t count) override;

protected:
    void present() override;
    std::int64_t clockTick() override;
    void waitTicks(std::int64_t n) override;
    void queueTone(double frequency, double ticks) override;
    void drainTones() override;

private:
    std::unique_ptr<ToneOutput> speaker_;
};

}  // namespace triovang
