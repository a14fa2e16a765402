/*
 * Checks the bytes that TerminalPainter returns for changes in a ScreenModel, in two ways. Some
 * tests compare exact strings for hand-made terminal capabilities, often through Painted, which
 * has already shown a blank model, so that a paint returns only what changed since. Others feed
 * the bytes to FakeTerminal, which acts on them, and compare its cells with the expected look. The
 * painter keeps track of what the terminal shows, so its output has to reach the terminal in full
 * and in order. Model rows and columns start at 1, those of the fake terminal at 0.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "console/Cp437.h"
#include "console/ScreenModel.h"
#include "console/terminal/Palette.h"
#include "console/terminal/TerminalPainter.h"

namespace triovang {
namespace {

const std::string esc = "\x1b";
// The ESC(B in front selects the ASCII set, so this reset ends line drawing as well as colours,
// bold, blinking and reverse.
const std::string attributesOff = "\x1b(B\x1b[m";
const std::string hideCursor = "\x1b[?25l";
const std::string showCursor = "\x1b[?12l\x1b[?25h";

std::string csi(int number, char final) {
    return "\x1b[" + std::to_string(number) + final;
}

// An xterm-256color-like terminal: every movement, 256 colours, no wrapping on request.
TerminalCaps xtermCaps() {
    TerminalCaps caps;
    // The capabilities count rows and columns from 0 and the escape sequence from 1: row 10,
    // column 28 gives ESC[11;29H.
    caps.cursorAddress = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    caps.columnAddress = [](int column) { return csi(column + 1, 'G'); };
    caps.rowAddress = [](int row) { return csi(row + 1, 'd'); };
    caps.cursorForward = [](int steps) { return csi(steps, 'C'); };
    caps.cursorRight = "\x1b[C";
    caps.cursorLeft = "\b";
    caps.clearScreen = "\x1b[H\x1b[2J";
    caps.attributesOff = attributesOff;
    caps.bold = "\x1b[1m";
    caps.blink = "\x1b[5m";
    caps.reverse = "\x1b[7m";
    // Colours 0 to 7 are codes 30 to 37, and 8 to 15 are 90 to 97: colour 9 gives 82 + 9 = 91.
    caps.foreground = [](int colour) { return csi(colour < 8 ? 30 + colour : 82 + colour, 'm'); };
    caps.background = [](int colour) { return csi(colour < 8 ? 40 + colour : 92 + colour, 'm'); };
    caps.originalColours = "\x1b[39;49m";
    caps.lineDrawingOn = "\x1b(0";
    caps.lineDrawingOff = "\x1b(B";
    // Pairs of the standard letter for a piece and the character to send for it. Here each letter
    // stands for itself, so a horizontal line, q, is sent as q.
    caps.lineDrawing = lineDrawingPairs("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
    caps.hideCursor = hideCursor;
    caps.showCursor = showCursor;
    caps.enterFullScreen = "\x1b[?1049h";
    caps.leaveFullScreen = "\x1b[?1049l";
    caps.wrapOff = "\x1b[?7l";
    caps.wrapOn = "\x1b[?7h";
    caps.autoMargins = true;
    caps.wrapWaitsForNextChar = true;
    caps.clearsInBackground = true;
    caps.colours = 256;
    return caps;
}

// Has the same strings, but bright foregrounds have to be shown as a base colour with bold.
TerminalCaps eightColourCaps() {
    TerminalCaps caps = xtermCaps();
    caps.colours = 8;
    return caps;
}

// Without colour strings a coloured background can only be shown as reverse video and a bright
// foreground as bold.
TerminalCaps noColourCaps() {
    TerminalCaps caps = xtermCaps();
    caps.foreground = nullptr;
    caps.background = nullptr;
    caps.colours = 0;
    return caps;
}

// Wraps at once after the last column and cannot be told not to.
TerminalCaps wrappingCaps() {
    TerminalCaps caps = xtermCaps();
    // Empty strings mean that the terminal lacks them. autoMargins stays on, so writing in the
    // last cell of the window would scroll it.
    caps.wrapOff.clear();
    caps.wrapOn.clear();
    caps.wrapWaitsForNextChar = false;
    return caps;
}

ScreenModel blankModel() {
    ScreenModel model;
    model.setCursorVisible(false);
    return model;
}

// Writes one cell at a position counted from 1. The string is built with an explicit length so
// that byte 0 gets through as well. The model's cursor and attribute are not put back afterwards.
void put(ScreenModel& model, int row, int column, std::uint8_t ch, TextAttr attr) {
    model.moveCursor(row, column);
    model.setAttr(attr);
    model.print(std::string(1, static_cast<char>(ch)));
}

// A painter that has taken over a window and shown a blank model, so the terminal
// is black, the cursor hidden and the pen white on black.
struct Painted {
    explicit Painted(TerminalCaps caps, int rows = 25, int columns = 80, bool utf8 = true)
        : painter(std::move(caps), utf8) {
        // The strings of the takeover and the first paint are thrown away; what a test gets from
        // its next paint is the difference from a blank screen.
        painter.enter(rows, columns);
        painter.paint(model);
    }
    ScreenModel model = blankModel();
    TerminalPainter painter;
};

TEST(TerminalPainter, AStarAndItsCountCostOnlyTheirMovesColoursAndGlyphs) {
    Painted terminal(xtermCaps());
    put(terminal.model, 22, 31, '5', makeTextAttr(12, 0));
    terminal.painter.paint(terminal.model);
    // Only two cells differ from what the terminal shows.
    put(terminal.model, 11, 29, '*', makeTextAttr(15, 0));
    put(terminal.model, 22, 31, '6', makeTextAttr(12, 0));
    // The cells go out from top to bottom, each with a move and a foreground. The model's colour
    // numbers have red and blue swapped against the terminal's, so 12 becomes 9 and is sent as 91.
    // The black background is already set and is not sent.
    EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[11;29H\x1b[97m*\x1b[22;31H\x1b[91m6");
    EXPECT_EQ(terminal.painter.paint(terminal.model), "");
}

TEST(TerminalPainter, AttributesGoOffWithAResetAfterWhichTheColoursAreSentAgain) {
    struct Case {
        const char* what;
        TerminalCaps caps;
        TextAttr first;
        TextAttr second;
        std::string expected;
    };
    // The capabilities have no string that ends just bold, blinking or reverse, so one of them
    // going off takes the full reset, which also loses the colours. From 14 to 9 on 8 colours bold
    // stays, so only 33 changes to 34; from 12 to 4 bold must go, and both 31 and 44 are sent
    // again.
    for (const Case& c : {
             Case{"blinking, then plain", xtermCaps(), makeTextAttr(15, 0, true),
                  makeTextAttr(7, 0), "\x1b[5m\x1b[97mA" + attributesOff + "\x1b[37m\x1b[40mB"},
             Case{"8 colours: bright as bold, then the base colour", eightColourCaps(),
                  makeTextAttr(12, 1), makeTextAttr(4, 1),
                  "\x1b[1m\x1b[31m\x1b[44mA" + attributesOff + "\x1b[31m\x1b[44mB"},
             Case{"8 colours: two bright colours keep the bold", eightColourCaps(),
                  makeTextAttr(14, 0), makeTextAttr(9, 0), "\x1b[1m\x1b[33mA\x1b[34mB"},
             Case{"no colours: a background as reverse, then bright as bold", noColourCaps(),
                  makeTextAttr(7, 1), makeTextAttr(15, 0), "\x1b[7mA" + attributesOff + "\x1b[1mB"},
         }) {
        Painted terminal(c.caps);
        put(terminal.model, 5, 10, 'A', c.first);
        put(terminal.model, 5, 11, 'B', c.second);
        EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[5;10H" + c.expected) << c.what;
    }
}

TEST(TerminalPainter, ABlankSendsOnlyItsBackground) {
    struct Case {
        const char* what;
        TerminalCaps caps;
        TextAttr glyph;
        TextAttr blank;
        std::string expected;
    };
    // A blank does not show its foreground, so a new one is not sent: after 15 on 0, a blank of 14
    // on 1 costs only the 44. Blinking and reverse do show on a blank and have to go off. The
    // reset for that also drops bold and red, and the pen then gets those back, 1 and 31, not the
    // blank's green.
    for (const Case& c : {
             Case{"the same background", xtermCaps(), makeTextAttr(15, 0), makeTextAttr(2, 0),
                  "\x1b[97mA "},
             Case{"another background", xtermCaps(), makeTextAttr(15, 0), makeTextAttr(14, 1),
                  "\x1b[97mA\x1b[44m "},
             Case{"bold stays on", eightColourCaps(), makeTextAttr(12, 0), makeTextAttr(2, 0),
                  "\x1b[1m\x1b[31mA "},
             Case{"blinking goes off", eightColourCaps(), makeTextAttr(12, 0, true),
                  makeTextAttr(2, 0),
                  "\x1b[1m\x1b[5m\x1b[31mA" + attributesOff + "\x1b[1m\x1b[31m\x1b[40m "},
             Case{"no colours: reverse goes off", noColourCaps(), makeTextAttr(7, 2),
                  makeTextAttr(2, 0), "\x1b[7mA" + attributesOff + " "},
         }) {
        Painted terminal(c.caps);
        put(terminal.model, 5, 10, 'A', c.glyph);
        // Green on black: not the white of the cleared terminal.
        put(terminal.model, 5, 11, ' ', c.blank);
        EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[5;10H" + c.expected) << c.what;
    }
}

TEST(TerminalPainter, TheCursorMovesByTheShortestStringTheTerminalHas) {
    struct Case {
        int fromRow, fromColumn, toRow, toColumn;
        std::string move;
    };
    // Writing the first letter leaves the cursor one column further. From column 6 to 7, ESC[C is
    // shorter than ESC[7G; from 51 to 55, ESC[4C is shorter than ESC[55G; and if the column is
    // right already, the row alone is sent. After column 80 the position is uncertain, so the move
    // gives both row and column, even where the column seems to match.
    for (const Case& c : {
             Case{3, 5, 3, 6, ""},  // a write moves on by itself
             Case{3, 5, 3, 7, "\x1b[C"},
             Case{3, 50, 3, 55, "\x1b[4C"},
             Case{3, 5, 3, 3, "\x1b[3G"},
             Case{3, 5, 3, 5, "\b"},
             Case{3, 5, 4, 6, "\x1b[4d"},
             Case{3, 5, 9, 20, "\x1b[9;20H"},
             // After the last column the cursor may have wrapped, or not.
             Case{3, 80, 4, 1, "\x1b[4;1H"},
             Case{3, 80, 4, 80, "\x1b[4;80H"},
         }) {
        Painted terminal(xtermCaps());
        put(terminal.model, c.fromRow, c.fromColumn, 'a', makeTextAttr(7, 0));
        terminal.painter.paint(terminal.model);
        put(terminal.model, c.toRow, c.toColumn, 'b', makeTextAttr(7, 0));
        EXPECT_EQ(terminal.painter.paint(terminal.model), c.move + "b")
            << c.fromRow << "," << c.fromColumn << " to " << c.toRow << "," << c.toColumn;
    }
}

TEST(TerminalPainter, LineDrawingGoesThroughTheTerminalsOwnSetWithoutUtf8) {
    TerminalCaps caps = xtermCaps();
    // A set that puts its pieces on other characters, and has no block.
    caps.lineDrawing = lineDrawingPairs("qRkS");
    Painted terminal(caps, 25, 80, false);
    terminal.model.moveCursor(2, 1);
    // In this set a horizontal line, q, is sent as R and an upper right corner, k, as S. The set
    // stays on between the two, then goes off for é, which falls back to e, and the block without
    // a pair becomes #.
    terminal.model.print(utf8ToCp437("═╗é█"));
    EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[2;1H\x1b(0RS\x1b(Be#");

    // The reset that turns blinking off may also end the line-drawing set.
    put(terminal.model, 3, 1, utf8ToCp437("─")[0], makeTextAttr(7, 0, true));
    put(terminal.model, 3, 2, utf8ToCp437("─")[0], makeTextAttr(7, 0));
    // The second piece is the same, but the reset went back to ASCII, so the colours and ESC(0
    // have to be sent again before it.
    EXPECT_EQ(terminal.painter.paint(terminal.model),
              "\x1b[3;1H\x1b[5m\x1b(0R" + attributesOff + "\x1b[37m\x1b[40m\x1b(0R");
    // Leaving first ends the line-drawing set that the last piece left on, then restores colours,
    // cursor and wrapping before it leaves the full screen.
    EXPECT_EQ(terminal.painter.leave(),
              "\x1b(B\x1b[39;49m" + attributesOff + showCursor + "\x1b[?7h\x1b[25;1H\x1b[?1049l");
}

TEST(TerminalPainter, Utf8GlyphsAreWrittenAsTheyAre) {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because a later setlocale may overwrite the string it returned.
    std::string saved = before ? before : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    TerminalPainter painter(xtermCaps(), true);
    // The painter is made under the UTF-8 locale and paints under the old one, so it may depend on
    // the locale only while it is constructed.
    std::setlocale(LC_CTYPE, saved.c_str());
    painter.enter(25, 80);
    ScreenModel model = blankModel();
    // Byte 1 is the face ☺, byte 0 a blank.
    model.print(utf8ToCp437("═é█") + '\x01' + '\0');
    // Cells that are still as the clear left them are not sent, and byte 0 is written as a space.
    EXPECT_EQ(painter.paint(model), "\x1b[1;1H═é█☺ ");
}

TEST(TerminalPainter, TheBottomRightCellIsWrittenOnlyWhereItCannotScroll) {
    struct Case {
        const char* what;
        TerminalCaps caps;
        int rows, columns;
        bool written;
    };
    TerminalCaps waiting = wrappingCaps();
    waiting.wrapWaitsForNextChar = true;
    TerminalCaps noMargins = wrappingCaps();
    noMargins.autoMargins = false;
    // The corner is left out only if wrapping cannot be turned off, happens at once, and the cell
    // is the last of the window. With 26 rows and 81 columns the extra row and column lie below
    // and to the right, so cell 25,80 is no longer the corner.
    for (const Case& c : {
             Case{"wrapping turned off", xtermCaps(), 25, 80, true},
             Case{"wrap waits for the next character", waiting, 25, 80, true},
             Case{"no automatic margins", noMargins, 25, 80, true},
             Case{"wraps at once", wrappingCaps(), 25, 80, false},
             Case{"wraps at once, but a larger window", wrappingCaps(), 26, 81, true},
         }) {
        Painted terminal(c.caps, c.rows, c.columns);
        put(terminal.model, 25, 80, 'Z', makeTextAttr(7, 0));
        EXPECT_EQ(terminal.painter.paint(terminal.model), c.written ? "\x1b[25;80HZ" : "")
            << c.what;
    }
}

TEST(TerminalPainter, TakingOverTurnsWrappingOffHidesTheCursorAndClearsToBlack) {
    TerminalPainter painter(xtermCaps(), true);
    // White on black is set before the clear, which on this terminal fills with the pen's
    // background and so gives a black window.
    EXPECT_EQ(painter.enter(25, 80), "\x1b[?1049h\x1b[?7l" + hideCursor + attributesOff +
                                         "\x1b[37m\x1b[40m\x1b(B\x1b[H\x1b[2J");
}

TEST(TerminalPainter, TheScreenIsCentredInALargerWindow) {
    Painted terminal(xtermCaps(), 31, 100);
    // Half of the spare room goes before the screen: (31 - 25) / 2 = 3 rows and (100 - 80) / 2 =
    // 10 columns. Cell 1,1 then lands at 4;11 in the escape sequence.
    EXPECT_EQ(terminal.painter.top(), 3);
    EXPECT_EQ(terminal.painter.left(), 10);
    put(terminal.model, 1, 1, 'a', makeTextAttr(7, 0));
    put(terminal.model, 25, 79, 'z', makeTextAttr(7, 0));
    EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[4;11Ha\x1b[28;89Hz");
}

TEST(TerminalPainter, ATooSmallWindowShowsTheNoticeAndNothingOfTheScreen) {
    struct Case {
        int rows, columns;
        std::string notice;
    };
    // The notice is centred and has 39 characters: at 60 columns (60 - 39) / 2 = 10 places stay
    // free before it, so it starts in column 11. The 24-row window is wide enough but still one
    // row short. In 20 columns the text is cut to its first 20 characters, so that it cannot wrap.
    for (const Case& c : {
             Case{20, 60, "\x1b[11;11HMaak het venster minstens 80 x 25 groot"},
             Case{24, 100, "\x1b[13;31HMaak het venster minstens 80 x 25 groot"},
             Case{3, 20, "\x1b[2;1HMaak het venster min"},
         }) {
        TerminalPainter painter(xtermCaps(), true);
        painter.enter(25, 80);
        ScreenModel model;
        model.print("zichtbaar");
        painter.paint(model);
        std::string laidOut = painter.layOut(c.rows, c.columns);
        EXPECT_FALSE(painter.fits());
        EXPECT_EQ(laidOut, "\x1b[H\x1b[2J" + hideCursor + c.notice) << c.rows << " x " << c.columns;
        // While the window is too small, painting returns nothing, which keeps the notice in
        // place.
        EXPECT_EQ(painter.paint(model), "");
    }
}

TEST(TerminalPainter, TheCursorShowsWhereTheModelHasItAndHiddenStaysWhereDrawingLeftIt) {
    Painted terminal(xtermCaps());
    terminal.model.moveCursor(3, 7);
    terminal.model.setCursorVisible(true);
    EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[3;7H" + showCursor);
    EXPECT_EQ(terminal.painter.paint(terminal.model), "");
    terminal.model.print("x");
    EXPECT_EQ(terminal.painter.paint(terminal.model), "x");
    terminal.model.setCursorVisible(false);
    EXPECT_EQ(terminal.painter.paint(terminal.model), hideCursor);
    put(terminal.model, 10, 1, 'y', makeTextAttr(7, 0));
    EXPECT_EQ(terminal.painter.paint(terminal.model), "\x1b[10;1Hy");
}

// ---------------------------------------------------------------------------
// What the bytes make a terminal show: a small terminal that understands the
// strings of the caps above, wraps like xterm and notes any scroll.

class FakeTerminal {
  public:
    // A colour of -1 is the terminal's own, or one that cannot be seen in a blank. The comparison
    // covers all six fields, so an attribute left on by mistake counts as a difference.
    struct Shown {
        std::string glyph;
        int foreground = -1;
        int background = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        bool operator==(const Shown&) const = default;
    };

    // Wrapping, when on, waits for the next character as xterm's does, or happens at once;
    // a clear fills with the pen's background or with the terminal's own.
    struct Kind {
        bool wrapsAtOnce = false;
        bool clearsInBackground = true;
    };
    FakeTerminal(int rows, int columns, Kind kind) : kind_(kind) { resize(rows, columns); }

    // Every cell shows rubbish until something is written over it.
    void resize(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
        cells_.assign(static_cast<std::size_t>(rows * columns), Shown{"~"});
        row_ = column_ = 0;
        pendingWrap_ = false;
    }

    void feed(const std::string& bytes) {
        // Each sequence must be complete within one call, because nothing of an unfinished one is
        // kept for the next.
        for (std::size_t at = 0; at < bytes.size();) {
            auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte == 0x1b) {
                at = escape(bytes, at + 1);
            } else if (byte == '\b') {
                column_ = std::max(0, column_ - 1);
                pendingWrap_ = false;
                ++at;
            } else if (byte < 0x20) {
                ADD_FAILURE() << "control byte " << int(byte);
                ++at;
            } else {
                // The first byte of a UTF-8 character tells its length: é starts with c3 and takes
                // 2 bytes, ═ starts with e2 and takes 3.
                std::size_t length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
                print(bytes.substr(at, length));
                at += length;
            }
        }
    }

    // A blank shows its background and blinking (some consoles show that as a bright
    // background), or its foreground in reverse video.
    Shown at(int row, int column) const {
        Shown shown = cells_[static_cast<std::size_t>(row * columns_ + column)];
        if (shown.glyph == " ") {
            // expectedLook drops the same attributes, so the painter is free to leave a blank's
            // foreground and bold unsent.
            if (!shown.reverse) shown.foreground = -1;
            shown.bold = false;
        }
        return shown;
    }

    bool cursorVisible = false;
    bool scrolled = false;
    int row() const { return row_; }
    int column() const { return column_; }

  private:
    // Starts at the byte after ESC and returns the index after the whole sequence. For ESC[4;11H
    // it passes the parameters 4;11 and the final H to control.
    std::size_t escape(const std::string& bytes, std::size_t at) {
        if (at < bytes.size() && bytes[at] == '(') {
            lineDrawing_ = bytes.at(at + 1) == '0';
            return at + 2;
        }
        if (at >= bytes.size() || bytes[at] != '[') {
            ADD_FAILURE() << "unknown escape";
            return at;
        }
        std::size_t end = at + 1;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                      bytes[end] == ';' || bytes[end] == '?')) {
            ++end;
        }
        control(bytes.substr(at + 1, end - at - 1), bytes.at(end));
        return end + 1;
    }

    static std::vector<int> numbers(const std::string& text) {
        // Starting with one 0 turns an empty text into {0}, so ESC[m acts as code 0, a reset. The
        // text 39;49 becomes {39, 49}.
        std::vector<int> out{0};
        for (char c : text) {
            if (c == ';') {
                out.push_back(0);
            } else if (c != '?') {
                out.back() = out.back() * 10 + (c - '0');
            }
        }
        return out;
    }

    void control(const std::string& parameters, char final) {
        std::vector<int> n = numbers(parameters);
        // A missing or zero number counts as 1, so ESC[H goes to the top left and ESC[C moves one
        // step.
        auto at = [&n](std::size_t i) { return i < n.size() && n[i] > 0 ? n[i] : 1; };
        bool privateMode = !parameters.empty() && parameters[0] == '?';
        // Any control cancels a waiting wrap, a change of colour included; without a move, the
        // next character then overwrites the last column.
        pendingWrap_ = false;
        if (privateMode && (final == 'h' || final == 'l')) {
            if (n[0] == 7) wraps_ = final == 'h';
            if (n[0] == 25) cursorVisible = final == 'h';
        } else if (final == 'H') {
            row_ = at(0) - 1;
            column_ = at(1) - 1;
        } else if (final == 'G') {
            column_ = at(0) - 1;
        } else if (final == 'd') {
            row_ = at(0) - 1;
        } else if (final == 'C') {
            column_ = std::min(columns_ - 1, column_ + at(0));
        } else if (final == 'J' && n[0] == 2) {
            for (Shown& cell : cells_)
                cell = Shown{" ", -1, kind_.clearsInBackground ? pen_.background : -1};
        } else if (final == 'm') {
            for (int code : n) sgr(code);
        } else {
            ADD_FAILURE() << "unknown control " << parameters << final;
        }
    }

    void sgr(int code) {
        // The reset returns both colours to the terminal's own, not to white on black, so a
        // painter that forgot to send them again would be noticed.
        if (code == 0) pen_ = Shown{};
        if (code == 1) pen_.bold = true;
        if (code == 5) pen_.blink = true;
        if (code == 7) pen_.reverse = true;
        if (code >= 30 && code <= 37) pen_.foreground = code - 30;
        if (code >= 90 && code <= 97) pen_.foreground = code - 90 + 8;
        if (code >= 40 && code <= 47) pen_.background = code - 40;
        if (code >= 100 && code <= 107) pen_.background = code - 100 + 8;
        if (code == 39) pen_.foreground = -1;
        if (code == 49) pen_.background = -1;
    }

    void print(const std::string& glyph) {
        if (pendingWrap_) {
            pendingWrap_ = false;
            column_ = 0;
            lineFeed();
        }
        Shown& cell = cells_[static_cast<std::size_t>(row_ * columns_ + column_)];
        cell = pen_;
        // The prefix tells a piece from the plain letter: q in the line-drawing set is kept as
        // "acs q".
        cell.glyph = lineDrawing_ ? "acs " + glyph : glyph;
        // In the last column there are three outcomes: the wrap waits, happens at once, or, with
        // wrapping off, the cursor stays where it is.
        if (column_ + 1 < columns_) {
            ++column_;
        } else if (wraps_ && !kind_.wrapsAtOnce) {
            pendingWrap_ = true;
        } else if (wraps_) {
            column_ = 0;
            lineFeed();
        }
    }

    void lineFeed() {
        // The cells are not moved up; noting the scroll is enough, as the tests fail on it.
        if (++row_ == rows_) {
            scrolled = true;
            row_ = rows_ - 1;
        }
    }

    Kind kind_;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<Shown> cells_;
    Shown pen_;
    int row_ = 0;
    int column_ = 0;
    bool pendingWrap_ = false;
    bool wraps_ = true;
    bool lineDrawing_ = false;
};

// How each cell of the model should look on a terminal with so many colours.
FakeTerminal::Shown expectedLook(const Cell& cell, int colours, bool utf8) {
    struct Glyph {
        std::uint8_t byte;
        const char* utf8;
        const char* plain;
    };
    // Covers the six bytes that the random test prints; any other byte would leave the glyph empty
    // and fail the comparison.
    static const Glyph glyphs[] = {
        {'a', "a", "a"},     {' ', " ", " "},     {0, " ", " "},
        {205, "═", "acs q"}, {179, "│", "acs x"}, {130, "é", "e"},
    };
    FakeTerminal::Shown shown;
    for (const Glyph& glyph : glyphs) {
        if (glyph.byte == cell.ch) shown.glyph = utf8 ? glyph.utf8 : glyph.plain;
    }
    int foreground = foregroundOf(cell.attr);
    int background = backgroundOf(cell.attr);
    shown.blink = blinks(cell.attr);
    if (colours == 16) {
        shown.foreground = terminalColourOf(foreground);
        shown.background = terminalColourOf(background);
    } else if (colours == 8) {
        // Foreground 12 becomes 4 with bold, and terminalColourOf turns that 4 into the terminal's
        // 1.
        shown.foreground = terminalColourOf(foreground % 8);
        shown.background = terminalColourOf(background);
        shown.bold = foreground >= 8;
    } else {
        shown.bold = foreground >= 8;
        shown.reverse = background != 0;
    }
    if (shown.glyph == " ") {
        if (!shown.reverse) shown.foreground = -1;
        shown.bold = false;
    }
    return shown;
}

// Whatever the model goes through, the terminal ends up showing exactly the model.
TEST(TerminalPainter, TheTerminalShowsTheModelAfterEveryUpdate) {
    struct Case {
        const char* what;
        TerminalCaps caps;
        int colours;
        bool utf8;
        bool wrapsAtOnce;
    };
    const std::uint8_t bytes[] = {'a', ' ', 0, 205, 179, 130};
    for (const Case& c : {
             Case{"16 colours", xtermCaps(), 16, false, false},
             Case{"8 colours", eightColourCaps(), 8, false, false},
             Case{"no colours", noColourCaps(), 0, false, false},
             Case{"wraps at once", wrappingCaps(), 16, false, true},
             Case{"UTF-8", xtermCaps(), 16, true, false},
         }) {
        std::string locale = std::setlocale(LC_CTYPE, nullptr);
        if (c.utf8 && !std::setlocale(LC_CTYPE, "C.UTF-8")) continue;
        TerminalPainter painter(c.caps, c.utf8);
        std::setlocale(LC_CTYPE, locale.c_str());
        // The constant seed starts the same random sequence for each kind of terminal, so a
        // failing step can be found again.
        std::mt19937 random(1234);
        auto pick = [&random](int n) { return static_cast<int>(random() % n); };
        int rows = 25, columns = 80;
        FakeTerminal terminal(rows, columns, {c.wrapsAtOnce, true});
        terminal.feed(painter.enter(rows, columns));
        ScreenModel model;
        for (int step = 0; step < 300; ++step) {
            if (step == 100 || step == 200) {
                // Windows have 25 to 30 rows and 80 to 86 columns, so the screen still fits. The
                // resize fills the fake terminal with ~, so the painter has to send the whole
                // screen again.
                rows = 25 + pick(6);
                columns = 80 + pick(7);
                terminal.resize(rows, columns);
                terminal.feed(painter.layOut(rows, columns));
            }
            for (int change = pick(4) == 0 ? 40 : 3; change > 0; --change) {
                model.setAttr(static_cast<TextAttr>(random()));
                model.moveCursor(1 + pick(screenRows), 1 + pick(screenColumns));
                model.print(std::string(1, static_cast<char>(bytes[pick(6)])));
            }
            if (step % 17 == 0) model.clear();
            model.moveCursor(1 + pick(screenRows), 1 + pick(screenColumns));
            model.setCursorVisible(pick(3) == 0);
            terminal.feed(painter.paint(model));
            // Where writing it would scroll, the window's bottom-right cell is left out.
            bool cornerLeftOut = c.wrapsAtOnce && rows == screenRows && columns == screenColumns;
            for (int row = 1; row <= screenRows; ++row) {
                for (int column = 1; column <= screenColumns; ++column) {
                    if (cornerLeftOut && row == screenRows && column == screenColumns) continue;
                    ASSERT_EQ(terminal.at(painter.top() + row - 1, painter.left() + column - 1),
                              expectedLook(model.cell(row, column), c.colours, c.utf8))
                        << c.what << ", step " << step << ", cell " << row << "," << column;
                }
            }
            if (rows > screenRows || columns > screenColumns) {
                // Centring rounds down, so with 26 rows or 81 columns the spare one is at the
                // bottom or right, and the last cell of the window is margin whenever the window
                // is larger.
                ASSERT_EQ(terminal.at(rows - 1, columns - 1),
                          (FakeTerminal::Shown{" ", -1, c.colours ? 0 : -1}))
                    << c.what << ": the margin is black, step " << step;
            }
            ASSERT_EQ(terminal.cursorVisible, model.cursorVisible()) << c.what << ", " << step;
            if (model.cursorVisible()) {
                // Checked only while visible, because a hidden cursor stays where drawing ended.
                ASSERT_EQ(terminal.row(), painter.top() + model.cursorRow() - 1) << c.what;
                ASSERT_EQ(terminal.column(), painter.left() + model.cursorColumn() - 1) << c.what;
            }
            ASSERT_FALSE(terminal.scrolled) << c.what << ", step " << step;
        }
    }
}

// Without bce a clear leaves the terminal's own background, so blanks paint it black.
TEST(TerminalPainter, WithoutBackgroundClearingTheWholeWindowIsPaintedBlack) {
    TerminalCaps caps = xtermCaps();
    caps.clearsInBackground = false;
    TerminalPainter painter(caps, false);
    FakeTerminal terminal(27, 83, {false, false});
    terminal.feed(painter.enter(27, 83));
    for (int row = 0; row < 27; ++row) {
        for (int column = 0; column < 83; ++column) {
            // The clear leaves background -1 here, so a 0 in each cell shows that the painter
            // wrote a black blank there, in the margins and the last corner too.
            ASSERT_EQ(terminal.at(row, column), (FakeTerminal::Shown{" ", -1, 0}))
                << row << "," << column;
        }
    }
    EXPECT_FALSE(terminal.scrolled);
}

}  // namespace
}  // namespace triovang
