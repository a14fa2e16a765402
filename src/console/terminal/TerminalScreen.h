// The real terminal as a mirror of the screen model: takes the terminal over
// and gives it back (keyboard modes, full-screen mode, cursor), and writes
// what the painter works out, each update in one write. Copies the model's
// changed cells with their glyphs, colours and blinking, shows the cursor as
// the model has it, centres the 80 x 25 screen in a larger window and asks
// for a larger one when the window is too small. Never scrolls the terminal.
#pragma once

#include <termios.h>

#include <optional>
#include <utility>

#include "console/ScreenModel.h"
#include "console/terminal/TerminalPainter.h"

namespace triovang {

class TerminalScreen {
  public:
    TerminalScreen() = default;
    ~TerminalScreen() { close(); }
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Takes the terminal over; throws std::runtime_error when there is none.
    void open();
    // Gives the terminal back as it was; does nothing when not open.
    void close();

    // Copies the model's changed cells (all of them after a resize or a suspension)
    // and its cursor to the terminal, which shows them when this returns.
    void show(const ScreenModel& model);
    // Reads the new window size; the next show draws everything anew.
    void resize();
    // Whether the window holds the 80 x 25 screen (true when the terminal is not open).
    bool fits() const { return !painter_ || painter_->fits(); }
    // Gives the terminal to the shell for a while; resume takes it back.
    void suspend();
    void resume();

  private:
    void takeOver();
    void giveBack();
    void noteWayBack();
    // Rows and columns of the window.
    std::pair<int, int> windowSize() const;

    std::optional<TerminalPainter> painter_;
    termios shellModes_{};
    termios programModes_{};
    int fallbackRows_ = screenRows;
    int fallbackColumns_ = screenColumns;
};

}  // namespace triovang
