#include "console/terminal/TerminalConsole.h"

#include <ncurses.h>

namespace triovang {

// Placeholder: to be replaced by the real ncurses backend.
TerminalConsole::TerminalConsole(std::unique_ptr<ToneOutput> speaker) : speaker_(std::move(speaker)) {}
TerminalConsole::~TerminalConsole() = default;
void TerminalConsole::consoleInit() {}
std::string TerminalConsole::pollKey() { return {}; }
bool TerminalConsole::keyWaiting() { return false; }
void TerminalConsole::drainTones() { speaker_->drain(); }
void TerminalConsole::spin(std::int64_t) {}
void TerminalConsole::present() {}
std::int64_t TerminalConsole::clockTick() { return 0; }
void TerminalConsole::waitTicks(std::int64_t) {}
void TerminalConsole::queueTone(double frequency, double ticks) { speaker_->play(Tone{frequency, ticks}); }

}  // namespace triovang
