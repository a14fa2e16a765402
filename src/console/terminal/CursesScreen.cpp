#include "console/terminal/CursesScreen.h"

#include <langinfo.h>
#include <ncurses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/Cp437.h"
#include "console/terminal/Glyphs.h"
#include "console/terminal/Palette.h"

namespace triovang {
namespace {

static_assert(sizeof(chtype) <= sizeof(unsigned long) && sizeof(attr_t) <= sizeof(unsigned long));

constexpr std::string_view tooSmallNotice = "Maak het venster minstens 80 x 25 groot";
constexpr int paletteSize = 16;
constexpr int backgrounds = 8;

static_assert(curses::black == COLOR_BLACK && curses::red == COLOR_RED &&
              curses::green == COLOR_GREEN && curses::yellow == COLOR_YELLOW &&
              curses::blue == COLOR_BLUE && curses::magenta == COLOR_MAGENTA &&
              curses::cyan == COLOR_CYAN && curses::white == COLOR_WHITE);

// std::terminate cannot be handed any state, so the open screen is noted here
// for the handler that gives the terminal back on an uncaught exception.
std::atomic<bool> cursesActive{false};
std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void restoreTerminalThenTerminate() {
    if (cursesActive.exchange(false)) endwin();
    if (previousTerminate) previousTerminate();
    std::abort();
}

chtype lineDrawing(LineGlyph glyph) {
    switch (glyph) {
        case LineGlyph::horizontal:
            return ACS_HLINE;
        case LineGlyph::vertical:
            return ACS_VLINE;
        case LineGlyph::upperLeft:
            return ACS_ULCORNER;
        case LineGlyph::upperRight:
            return ACS_URCORNER;
        case LineGlyph::lowerLeft:
            return ACS_LLCORNER;
        case LineGlyph::lowerRight:
            return ACS_LRCORNER;
        case LineGlyph::leftTee:
            return ACS_LTEE;
        case LineGlyph::rightTee:
            return ACS_RTEE;
        case LineGlyph::bottomTee:
            return ACS_BTEE;
        case LineGlyph::topTee:
            return ACS_TTEE;
        case LineGlyph::cross:
            return ACS_PLUS;
        case LineGlyph::block:
            return ACS_BLOCK;
        case LineGlyph::shade:
            return ACS_CKBOARD;
    }
    return '+';
}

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

void CursesScreen::open() {
    if (open_) return;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw std::runtime_error("TRIOVANG moet in een terminal draaien");
    }
    std::setlocale(LC_ALL, "");
    utf8_ = localeIsUtf8();
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        const char* type = std::getenv("TERM");
        throw std::runtime_error(std::string("onbekend terminaltype: ") + (type ? type : "(geen)"));
    }
    open_ = true;
    previousTerminate = std::set_terminate(restoreTerminalThenTerminate);
    cursesActive = true;
    setUpModes();
    setUpColours();
    setUpGlyphs();
    layOut();
}

void CursesScreen::close() {
    if (!open_) return;
    open_ = false;
    if (cursesActive.exchange(false)) {
        BackgroundOutputAllowed allowed;
        curs_set(1);
        endwin();
    }
    std::set_terminate(previousTerminate);
    delscreen(set_term(nullptr));
}

void CursesScreen::setUpModes() {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    // Output must reach the terminal even while keys wait to be read.
    typeahead(-1);
    setKeyboardModes();
    def_prog_mode();
    // Until it has once been suspended and resumed, ncurses writes every cursor movement
    // apart from the characters that follow it; one round trip here halves the writes.
    endwin();
    refresh();
}

void CursesScreen::setUpColours() {
    int foregrounds = 0;
    if (has_colors() && start_color() == OK) {
        // Pair 0 stays the terminal's own colours; every colour the program shows is
        // sent explicitly, so a terminal with a light background still shows black.
        use_default_colors();
        if (COLORS >= paletteSize && COLOR_PAIRS > paletteSize * backgrounds) {
            foregrounds = paletteSize;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * backgrounds) {
            foregrounds = 8;
        }
    }
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
        for (int background = 0; background < backgrounds; ++background) {
            short pair = colourPairOf(foreground, background, foregrounds);
            if (pair == 0) continue;
            init_pair(pair, terminalColourOf(foreground), terminalColourOf(background));
        }
    }
    for (int attr = 0; attr < 256; ++attr) {
        auto textAttr = static_cast<TextAttr>(attr);
        int foreground = foregroundOf(textAttr);
        int background = backgroundOf(textAttr);
        Look& look = looks_[attr];
        look.attrs = blinks(textAttr) ? A_BLINK : A_NORMAL;
        if (foregrounds < paletteSize && foreground >= 8) look.attrs |= A_BOLD;
        if (foregrounds == 0) {
            if (background != 0) look.attrs |= A_REVERSE;
        } else {
            look.pair = colourPairOf(foreground % foregrounds, background, foregrounds);
        }
    }
    // What curses clears itself (a larger window's margins, the notice) is black too.
    const Look& plain = looks_[makeTextAttr(7, 0)];
    bkgdset(static_cast<chtype>(' ') | static_cast<chtype>(plain.attrs) |
            static_cast<chtype>(COLOR_PAIR(plain.pair)));
}

void CursesScreen::setUpGlyphs() {
    for (int byte = 0; byte < 256; ++byte) {
        auto code = static_cast<std::uint8_t>(byte);
        auto glyph = static_cast<wchar_t>(cp437ToUnicode(code));
        if (byte == 0) glyph = L' ';
        if (wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(asciiStandIn(code));
        wideGlyphs_[byte] = glyph;
        auto lines = lineGlyphOf(code);
        narrowGlyphs_[byte] = lines ? lineDrawing(*lines) : static_cast<chtype>(asciiStandIn(code));
    }
}

void CursesScreen::resize() {
    if (!open_) return;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    layOut();
}

void CursesScreen::layOut() {
    fits_ = LINES >= screenRows && COLS >= screenColumns;
    top_ = fits_ ? (LINES - screenRows) / 2 : 0;
    left_ = fits_ ? (COLS - screenColumns) / 2 : 0;
    clear();
    redrawAll_ = true;
    cursorShown_ = -1;
    if (!fits_) drawNotice();
}

void CursesScreen::drawNotice() {
    int length = static_cast<int>(tooSmallNotice.size());
    int column = COLS > length ? (COLS - length) / 2 : 0;
    const Look& look = looks_[makeTextAttr(7, 0)];
    attrset(static_cast<attr_t>(look.attrs) | static_cast<attr_t>(COLOR_PAIR(look.pair)));
    mvaddnstr(LINES / 2, column, tooSmallNotice.data(), std::min(length, COLS - column));
    leaveok(stdscr, TRUE);
    curs_set(0);
    refresh();
}

// When the shell has already taken the terminal back, it is left as the shell set it.
void CursesScreen::suspend() {
    if (!open_ || !inForeground()) return;
    BackgroundOutputAllowed allowed;
    endwin();
}

// After endwin the next refresh restores the program's modes itself; otherwise the shell
// may have changed them meanwhile. The model redraws the screen.
void CursesScreen::resume() {
    if (!open_) return;
    if (!isendwin()) reset_prog_mode();
    resize();
}

void CursesScreen::show(const ScreenModel& model) {
    if (!open_ || !fits_) return;
    bool drew = drawCells(model);
    bool cursorChanged = placeCursor(model, drew);
    if (drew || cursorChanged) refresh();
}

bool CursesScreen::drawCells(const ScreenModel& model) {
    bool drew = false;
    for (int row = 1; row <= screenRows; ++row) {
        RowDamage damage = model.damage(row);
        if (redrawAll_) damage = RowDamage{1, screenColumns};
        for (int column = damage.first; column <= damage.last; ++column) {
            drawCell(row, column, model.cell(row, column));
            drew = true;
        }
    }
    redrawAll_ = false;
    return drew;
}

// Writing the bottom-right cell reports an error because the cursor cannot move on;
// the cell is written all the same and nothing scrolls.
void CursesScreen::drawCell(int row, int column, const Cell& cell) {
    const Look& look = looks_[cell.attr];
    int y = top_ + row - 1;
    int x = left_ + column - 1;
    if (utf8_) {
        wchar_t text[2] = {wideGlyphs_[cell.ch], L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, static_cast<attr_t>(look.attrs), look.pair, nullptr);
        mvadd_wch(y, x, &wide);
    } else {
        mvaddch(y, x,
                static_cast<chtype>(narrowGlyphs_[cell.ch]) | static_cast<chtype>(look.attrs) |
                    static_cast<chtype>(COLOR_PAIR(look.pair)));
    }
}

// A hidden cursor is left wherever drawing put it, which saves cursor movements.
bool CursesScreen::placeCursor(const ScreenModel& model, bool drew) {
    int visible = model.cursorVisible() ? 1 : 0;
    bool changed = visible != cursorShown_;
    if (changed) {
        leaveok(stdscr, visible ? FALSE : TRUE);
        curs_set(visible);
        cursorShown_ = visible;
    }
    if (!visible) return changed;
    bool moved = model.cursorRow() != cursorRow_ || model.cursorColumn() != cursorColumn_;
    if (changed || moved || drew) {
        cursorRow_ = model.cursorRow();
        cursorColumn_ = model.cursorColumn();
        move(top_ + cursorRow_ - 1, left_ + cursorColumn_ - 1);
    }
    return changed || moved;
}

}  // namespace triovang
