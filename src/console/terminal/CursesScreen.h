// The real terminal as a mirror of the screen model, through ncursesw: takes
// the terminal over and gives it back, copies the model's damaged cells with
// their glyphs, colours and blinking, shows the cursor as the model has it,
// centres the 80 x 25 screen in a larger window and asks for a larger one
// when the window is too small. Never scrolls the terminal.
#pragma once

#include <array>
#include <cstdint>

#include "console/ScreenModel.h"

namespace triovang {

class CursesScreen {
  public:
    CursesScreen() = default;
    ~CursesScreen() { close(); }
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // Takes the terminal over; throws std::runtime_error when there is none.
    void open();
    // Gives the terminal back as it was; does nothing when not open.
    void close();

    // Copies the model's damaged cells (all of them after a resize or a suspension)
    // and its cursor to the terminal, which shows them when this returns.
    void show(const ScreenModel& model);
    // Reads the new window size; the next show draws everything anew.
    void resize();
    // Gives the terminal to the shell for a while; resume takes it back.
    void suspend();
    void resume();

  private:
    // How a cell attribute is drawn: curses attributes and colour pair.
    struct Look {
        unsigned long attrs = 0;
        short pair = 0;
    };
    void setUpModes();
    void setUpColours();
    void setUpGlyphs();
    void layOut();
    void drawNotice();
    bool drawCells(const ScreenModel& model);
    void drawCell(int row, int column, const Cell& cell);
    bool placeCursor(const ScreenModel& model, bool drew);

    bool open_ = false;
    bool utf8_ = false;
    bool fits_ = false;
    bool redrawAll_ = true;
    int top_ = 0;
    int left_ = 0;
    int cursorShown_ = -1;  // what the terminal shows: -1 unknown, 0 hidden, 1 visible
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    std::array<Look, 256> looks_{};
    std::array<wchar_t, 256> wideGlyphs_{};
    std::array<unsigned long, 256> narrowGlyphs_{};
};

}  // namespace triovang
