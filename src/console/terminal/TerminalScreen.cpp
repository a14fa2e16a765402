#include "console/terminal/TerminalScreen.h"

#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "console/terminal/TerminalCaps.h"

namespace triovang {
namespace {

// Giving the terminal back from a background process group must not stop the process
// with SIGTTOU: a job's other processes stop at once on Ctrl+Z and the shell may take
// the terminal before this process has restored it.
class BackgroundOutputAllowed {
  public:
    BackgroundOutputAllowed() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGTTOU, &ignore, &saved_);
    }
    ~BackgroundOutputAllowed() { sigaction(SIGTTOU, &saved_, nullptr); }
    BackgroundOutputAllowed(const BackgroundOutputAllowed&) = delete;
    BackgroundOutputAllowed& operator=(const BackgroundOutputAllowed&) = delete;

  private:
    struct sigaction saved_ {};
};

// std::terminate cannot be handed any state, so what gives the terminal back is kept
// here, written out in advance, for the handler that runs on an uncaught exception.
// `taken` is false while the record changes, so the handler never uses half of one.
struct WayBack {
    std::atomic<bool> taken{false};
    std::array<char, 1024> bytes{};
    std::size_t length = 0;
    termios modes{};
};
WayBack wayBack;
std::terminate_handler previousTerminate = nullptr;

// A terminal that has gone away, or takes nothing, takes no more output; the program
// learns of it from its input.
void writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

[[noreturn]] void restoreTerminalThenTerminate() {
    if (wayBack.taken.exchange(false)) {
        BackgroundOutputAllowed allowed;
        writeAll(std::string_view(wayBack.bytes.data(), wayBack.length));
        tcsetattr(STDIN_FILENO, TCSANOW, &wayBack.modes);
    }
    if (previousTerminate) previousTerminate();
    std::abort();
}

bool inForeground() {
    return tcgetpgrp(STDOUT_FILENO) == getpgrp();
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Keys reach the program as bytes: no echo, no line editing, no flow control and no
// translation of Enter, while Ctrl+C and Ctrl+Z still raise their signals.
void setKeyboardModes() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

}  // namespace

void TerminalScreen::open() {
    if (painter_) return;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw std::runtime_error("TRIOVANG moet in een terminal draaien");
    }
    std::setlocale(LC_ALL, "");
    bool utf8 = localeIsUtf8();
    TerminalCaps caps = loadTerminalCaps();
    if (caps.defaultRows > 0 && caps.defaultColumns > 0) {
        fallbackRows_ = caps.defaultRows;
        fallbackColumns_ = caps.defaultColumns;
    }
    painter_.emplace(std::move(caps), utf8);
    tcgetattr(STDIN_FILENO, &shellModes_);
    setKeyboardModes();
    tcgetattr(STDIN_FILENO, &programModes_);
    previousTerminate = std::set_terminate(restoreTerminalThenTerminate);
    takeOver();
}

void TerminalScreen::close() {
    if (!painter_) return;
    giveBack();
    std::set_terminate(previousTerminate);
    releaseTerminalCaps();
    painter_.reset();
}

void TerminalScreen::takeOver() {
    auto [rows, columns] = windowSize();
    writeAll(painter_->enter(rows, columns));
    noteWayBack();
}

void TerminalScreen::giveBack() {
    if (!wayBack.taken.exchange(false)) return;
    BackgroundOutputAllowed allowed;
    writeAll(painter_->leave());
    tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
}

void TerminalScreen::noteWayBack() {
    wayBack.taken = false;
    std::string bytes = painter_->leaveFromAnyState();
    wayBack.length = std::min(bytes.size(), wayBack.bytes.size());
    std::copy_n(bytes.begin(), wayBack.length, wayBack.bytes.begin());
    wayBack.modes = shellModes_;
    wayBack.taken = true;
}

std::pair<int, int> TerminalScreen::windowSize() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        return {size.ws_row, size.ws_col};
    }
    return {fallbackRows_, fallbackColumns_};
}

void TerminalScreen::resize() {
    if (!painter_ || !wayBack.taken) return;
    auto [rows, columns] = windowSize();
    writeAll(painter_->layOut(rows, columns));
    noteWayBack();
}

// When the shell has already taken the terminal back, it is left as the shell set it.
void TerminalScreen::suspend() {
    if (!painter_ || !inForeground()) return;
    giveBack();
}

// The shell may have changed the modes meanwhile, even when it was not given the
// terminal; the model redraws the screen.
void TerminalScreen::resume() {
    if (!painter_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &programModes_);
    takeOver();
}

void TerminalScreen::show(const ScreenModel& model) {
    if (!painter_ || !wayBack.taken) return;
    writeAll(painter_->paint(model));
}

}  // namespace triovang
