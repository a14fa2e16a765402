// The bytes that make a terminal show the screen model, worked out without
// touching the terminal. The painter remembers what the terminal shows: the
// cells it has written, the pen (colours, attributes, line-drawing set) and
// the cursor, and sends only what differs, in the shortest strings the
// terminal offers, with no reset at the end. It centres the 80 x 25 screen in
// a larger window, puts up a notice while the window is too small, clears to
// black and never lets the terminal scroll.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/ScreenModel.h"
#include "console/terminal/TerminalCaps.h"

namespace triovang {

class TerminalPainter {
  public:
    // With utf8 the glyphs are written as UTF-8, otherwise in the terminal's own
    // line-drawing set and ASCII; the glyph widths come from the current locale.
    TerminalPainter(TerminalCaps caps, bool utf8);

    // Takes the terminal over: full-screen mode, no wrapping, hidden cursor; then
    // lays out a window of this size.
    std::string enter(int rows, int columns);
    // Gives the terminal back with its own colours, a visible cursor and the cursor
    // on its bottom row.
    std::string leave();
    // What leave sends whatever the terminal's state, for when the state cannot be asked.
    std::string leaveFromAnyState() const;
    // Clears a window of this size to black, with the notice when it is too small;
    // the next paint draws the whole screen.
    std::string layOut(int rows, int columns);
    // The cells that differ from what the terminal shows, and the cursor.
    std::string paint(const ScreenModel& model);

    bool fits() const { return fits_; }
    // The terminal row and column (from 0) of the screen's top-left cell.
    int top() const { return top_; }
    int left() const { return left_; }

  private:
    // How a cell is drawn: terminal colours (-1: none or not known) and attributes.
    struct Look {
        int foreground = -1;
        int background = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        bool operator==(const Look&) const = default;
    };
    struct Glyph {
        std::string bytes;
        bool lineDrawing = false;
    };
    enum class Known { no, off, on };

    void setUpLooks();
    void setUpGlyphs(bool utf8);
    void forget();
    std::string giveBack(bool lineDrawingOff) const;
    void clearToBlack(std::string& out);
    void drawNotice(std::string& out);
    void setCursorShown(std::string& out, bool shown);
    void moveTo(std::string& out, int row, int column);
    // A movement from the terminal's capabilities, kept at `at` of `kept` when that is one
    // of the screen's cells, rows or columns: terminfo formats each anew, which costs more
    // than the rest of a cell's painting.
    template <class Make>
    const std::string& movement(std::vector<std::optional<std::string>>& kept, int at,
                                std::string& scratch, Make make);
    void usePen(std::string& out, const Look& look, bool lineDrawing);
    void put(std::string& out, int row, int column, const Look& look, const Glyph& glyph);

    TerminalCaps caps_;
    int foregrounds_ = 0;  // 16, 8 or 0 colours for the text
    bool wrapOff_ = false;
    bool bottomRightScrolls_ = false;
    std::array<Look, 256> looks_{};
    std::array<Glyph, 256> glyphs_{};

    int rows_ = 0;
    int columns_ = 0;
    bool fits_ = false;
    int top_ = 0;
    int left_ = 0;
    std::array<Cell, screenRows * screenColumns> shown_{};
    // Movements to the screen's cells, columns and rows, for the window as laid out, and
    // forward by 1 to 79 columns, for any window.
    std::vector<std::optional<std::string>> addresses_;
    std::vector<std::optional<std::string>> columnAddresses_;
    std::vector<std::optional<std::string>> rowAddresses_;
    std::vector<std::optional<std::string>> forwards_;

    bool penKnown_ = false;
    Look pen_;
    Known lineDrawing_ = Known::no;
    bool cursorKnown_ = false;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    Known cursorShown_ = Known::no;
};

}  // namespace triovang
