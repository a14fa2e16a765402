/*
 * Turns a screen model into strings of terminal bytes and returns them for the caller to write.
 * The constructor works out a look for each attribute and a glyph for each byte, so painting a
 * cell is two table lookups. paint compares the model with shown_ and passes each differing cell
 * to put, which goes through moveTo and usePen; these send what the remembered cursor and pen
 * lack. That memory is updated as the string is built, so strings must reach the terminal whole
 * and in order. enter or layOut has to come before paint, which returns nothing until a window is
 * known to fit.
 */
#include "console/terminal/TerminalPainter.h"

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <utility>

#include "console/Cp437.h"
#include "console/Utf8.h"
#include "console/terminal/Glyphs.h"
#include "console/terminal/Palette.h"

namespace triovang {
namespace {

constexpr std::string_view tooSmallNotice = "Maak het venster minstens 80 x 25 groot";
// The attribute that layOut records for the blank cells of a cleared window, and the look of the
// notice.
constexpr TextAttr black = makeTextAttr(7, 0);
constexpr int paletteSize = 16;

// The VT100 character that stands for a line-drawing piece in acsc.
char vt100CharOf(LineGlyph glyph) {
    switch (glyph) {
        case LineGlyph::horizontal:
            return 'q';
        case LineGlyph::vertical:
            return 'x';
        case LineGlyph::upperLeft:
            return 'l';
        case LineGlyph::upperRight:
            return 'k';
        case LineGlyph::lowerLeft:
            return 'm';
        case LineGlyph::lowerRight:
            return 'j';
        case LineGlyph::leftTee:
            return 't';
        case LineGlyph::rightTee:
            return 'u';
        case LineGlyph::bottomTee:
            return 'v';
        case LineGlyph::topTee:
            return 'w';
        case LineGlyph::cross:
            return 'n';
        case LineGlyph::block:
            return '0';
        case LineGlyph::shade:
            return 'a';
    }
    // Reached only by a value outside the cases above; setUpGlyphs looks it up like the others and
    // falls back to ASCII when the terminal lacks it.
    return '+';
}

}  // namespace

TerminalPainter::TerminalPainter(TerminalCaps caps, bool utf8) : caps_(std::move(caps)) {
    // usePen calls both colour functions, so one without the other counts as no colours:
    // foregrounds_ stays 0 and the looks keep -1. A terminal with 256 colours gets 16 here, one
    // with 8 to 15 gets 8, one with fewer gets 0.
    bool colourStrings = caps_.foreground && caps_.background;
    if (colourStrings && caps_.colours >= paletteSize) {
        foregrounds_ = paletteSize;
    } else if (colourStrings && caps_.colours >= 8) {
        foregrounds_ = 8;
    }
    // An attribute that cannot be turned off again is never turned on.
    if (caps_.attributesOff.empty()) {
        caps_.bold.clear();
        caps_.blink.clear();
        caps_.reverse.clear();
    }
    // Wrapping is turned off only if it can be turned on again, since giveBack has to undo what
    // enter did.
    wrapOff_ = !caps_.wrapOff.empty() && !caps_.wrapOn.empty();
    forwards_.assign(screenColumns, std::nullopt);
    // With wrapping on and not put off until the next character, writing the last column moves the
    // cursor to a new line at once, which on the bottom row scrolls the window.
    bottomRightScrolls_ = !wrapOff_ && caps_.autoMargins && !caps_.wrapWaitsForNextChar;
    // Both tables read what was settled above (foregrounds_ and the emptied attribute strings), so
    // they are filled last.
    setUpLooks();
    setUpGlyphs(utf8);
}

// Bright foregrounds show in bold where the terminal has fewer than 16 colours; without
// colours a background shows as reverse video.
void TerminalPainter::setUpLooks() {
    for (int attr = 0; attr < 256; ++attr) {
        auto textAttr = static_cast<TextAttr>(attr);
        int foreground = foregroundOf(textAttr);
        int background = backgroundOf(textAttr);
        Look& look = looks_[attr];
        look.blink = blinks(textAttr) && !caps_.blink.empty();
        look.bold = foregrounds_ < paletteSize && foreground >= 8 && !caps_.bold.empty();
        // Without colours both stay at -1, equal to a fresh pen, so usePen never calls the colour
        // functions.
        if (foregrounds_ == 0) {
            look.reverse = background != 0 && !caps_.reverse.empty();
        } else {
            // With 8 colours foreground 12 becomes 4 and look.bold marks it as bright; with 16 it
            // stays 12.
            look.foreground = terminalColourOf(foreground % foregrounds_);
            look.background = terminalColourOf(background);
        }
    }
}

// A glyph the locale cannot show in one column, and byte 0, become their ASCII stand-in.
void TerminalPainter::setUpGlyphs(bool utf8) {
    bool lineDrawing = !caps_.lineDrawingOn.empty() && !caps_.lineDrawingOff.empty();
    for (int byte = 0; byte < 256; ++byte) {
        auto code = static_cast<std::uint8_t>(byte);
        Glyph& glyph = glyphs_[byte];
        if (utf8) {
            char32_t unicode = byte == 0 ? U' ' : cp437ToUnicode(code);
            // put counts one column for each glyph. A width of 0 or 2, or -1 for a character the
            // locale cannot print, would put the remembered cursor beside the real one.
            if (wcwidth(static_cast<wchar_t>(unicode)) != 1) {
                unicode = static_cast<char32_t>(asciiStandIn(code));
            }
            glyph.bytes = utf8Encode(unicode);
            continue;
        }
        auto piece = lineGlyphOf(code);
        if (piece && lineDrawing) {
            auto found = caps_.lineDrawing.find(vt100CharOf(*piece));
            if (found != caps_.lineDrawing.end()) {
                glyph.bytes = std::string(1, found->second);
                glyph.lineDrawing = true;
                continue;
            }
        }
        glyph.bytes = std::string(1, asciiStandIn(code));
    }
}

// Makes the next usePen, moveTo and setCursorShown send their strings in full. The values in pen_
// and the cursor fields stay behind but are stale until their flags are set again.
void TerminalPainter::forget() {
    penKnown_ = false;
    lineDrawing_ = Known::no;
    cursorKnown_ = false;
    cursorShown_ = Known::no;
}

std::string TerminalPainter::enter(int rows, int columns) {
    forget();
    std::string out = caps_.enterFullScreen + caps_.enableLineDrawing;
    if (wrapOff_) out += caps_.wrapOff;
    setCursorShown(out, false);
    out += layOut(rows, columns);
    return out;
}

std::string TerminalPainter::leave() {
    // An unknown line-drawing state also gets the switch-off string; it is left out only when the
    // set is known to be off.
    std::string out = giveBack(lineDrawing_ != Known::off);
    forget();
    return out;
}

// Changes no state, so it can be asked for in advance while painting goes on. The result holds the
// bottom row of the current window and has to be fetched again after a layOut.
std::string TerminalPainter::leaveFromAnyState() const {
    return giveBack(true);
}

std::string TerminalPainter::giveBack(bool lineDrawingOff) const {
    std::string out = lineDrawingOff ? caps_.lineDrawingOff : std::string();
    out += caps_.originalColours + caps_.attributesOff + caps_.showCursor;
    if (wrapOff_) out += caps_.wrapOn;
    // rows_ is 0 until the first layOut, when there is no bottom row to go to.
    if (rows_ > 0) out += caps_.cursorAddress(rows_ - 1, 0);
    out += caps_.leaveFullScreen;
    return out;
}

std::string TerminalPainter::layOut(int rows, int columns) {
    // At least one row and column, so that rows_ - 1 and columns_ - 1 are valid positions.
    rows_ = std::max(rows, 1);
    columns_ = std::max(columns, 1);
    fits_ = rows_ >= screenRows && columns_ >= screenColumns;
    // A window of 30 rows by 100 columns gives top_ 2 and left_ 10; an odd spare row or column
    // ends up below or to the right.
    top_ = fits_ ? (rows_ - screenRows) / 2 : 0;
    left_ = fits_ ? (columns_ - screenColumns) / 2 : 0;
    // Kept movements contain window positions, which shift with top_ and left_, so they are
    // dropped here. forwards_ holds distances and survives. When the screen does not fit the lists
    // are empty and movement formats each string anew.
    addresses_.assign(fits_ ? screenRows * screenColumns : 0, std::nullopt);
    columnAddresses_.assign(fits_ ? screenColumns : 0, std::nullopt);
    rowAddresses_.assign(fits_ ? screenRows : 0, std::nullopt);
    std::string out;
    clearToBlack(out);
    // Matches what clearToBlack leaves behind, so the next paint skips blanks in this attribute.
    shown_.fill(Cell{' ', black});
    if (!fits_) drawNotice(out);
    return out;
}

// With bce the clear takes the pen's black background; otherwise blanks written in that
// pen make the window black, which matters only where there are colours.
void TerminalPainter::clearToBlack(std::string& out) {
    const Look& look = looks_[black];
    // Comes before the clear, which on some terminals fills the window with the pen's current
    // background.
    usePen(out, look, false);
    if (!caps_.clearScreen.empty()) {
        out += caps_.clearScreen;
        // Where the clear leaves the cursor is not relied on; the next moveTo sends a full
        // address.
        cursorKnown_ = false;
    }
    bool clearIsBlack =
        !caps_.clearScreen.empty() && (caps_.clearsInBackground || foregrounds_ == 0);
    if (clearIsBlack) return;
    const Glyph blank{" ", false};
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) put(out, row, column, look, blank);
    }
}

void TerminalPainter::drawNotice(std::string& out) {
    // paint returns early while the window is too small, so a cursor left visible by an earlier
    // paint has to be hidden here.
    setCursorShown(out, false);
    int length = static_cast<int>(tooSmallNotice.size());
    // The notice is 39 characters of ASCII, one column each. In 60 columns it starts at column 10;
    // in 20 columns it starts at 0 and is cut off after 20.
    int first = columns_ > length ? (columns_ - length) / 2 : 0;
    int shown = std::min(length, columns_ - first);
    for (int at = 0; at < shown; ++at) {
        put(out, rows_ / 2, first + at, looks_[black],
            Glyph{std::string(1, tooSmallNotice[at]), false});
    }
}

std::string TerminalPainter::paint(const ScreenModel& model) {
    std::string out;
    if (!fits_) return out;
    // Hidden before the cells are drawn, so that it is not seen jumping along with them.
    if (!model.cursorVisible()) setCursorShown(out, false);
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = model.cell(row, column);
            // The model counts from 1 and shown_ from 0: row 3, column 5 is index 2 * 80 + 4 =
            // 164.
            Cell& shown = shown_[(row - 1) * screenColumns + (column - 1)];
            if (cell == shown) continue;
            put(out, top_ + row - 1, left_ + column - 1, looks_[cell.attr], glyphs_[cell.ch]);
            // Recorded even when put leaves out the bottom-right cell, so that cell is not tried
            // again at every paint.
            shown = cell;
        }
    }
    // A hidden cursor stays wherever drawing left it, which saves cursor movements.
    if (model.cursorVisible()) {
        // A cursor position outside the model's screen is drawn at the nearest edge, not in the
        // border around it.
        int row = std::clamp(model.cursorRow(), 1, screenRows);
        int column = std::clamp(model.cursorColumn(), 1, screenColumns);
        moveTo(out, top_ + row - 1, left_ + column - 1);
        setCursorShown(out, true);
    }
    return out;
}

void TerminalPainter::setCursorShown(std::string& out, bool shown) {
    Known wanted = shown ? Known::on : Known::off;
    // Known::no equals neither wanted state, so the first call after forget always sends its
    // string.
    if (cursorShown_ == wanted) return;
    out += shown ? caps_.showCursor : caps_.hideCursor;
    cursorShown_ = wanted;
}

// The shortest of the movements the terminal offers from where the cursor is known to be.
void TerminalPainter::moveTo(std::string& out, int row, int column) {
    if (cursorKnown_ && row == cursorRow_ && column == cursorColumn_) return;
    bool onScreen =
        row >= top_ && row < top_ + screenRows && column >= left_ && column < left_ + screenColumns;
    // These outlive the candidates made below, because best may point into one of them until it is
    // appended to out.
    std::string address;
    std::string byColumn;
    std::string byRow;
    std::string forward;
    // The absolute address works from anywhere, so it is the one to beat and the only choice when
    // the cursor is unknown. Positions in the border around the screen pass -1 and are not kept.
    // With top_ 2 and left_ 10, window row 5, column 12 is kept at 3 * 80 + 2 = 242.
    const std::string* best =
        &movement(addresses_, onScreen ? (row - top_) * screenColumns + (column - left_) : -1,
                  address, [&] { return caps_.cursorAddress(row, column); });
    auto consider = [&best](const std::string& candidate) {
        // An empty string means the terminal lacks that movement, not that it is free. On equal
        // length the earlier candidate stays.
        if (!candidate.empty() && candidate.size() < best->size()) best = &candidate;
    };
    if (cursorKnown_ && row == cursorRow_) {
        int steps = column - cursorColumn_;
        if (caps_.columnAddress) {
            consider(movement(columnAddresses_, column - left_, byColumn,
                              [&] { return caps_.columnAddress(column); }));
        }
        if (steps > 0 && caps_.cursorForward) {
            consider(
                movement(forwards_, steps, forward, [&] { return caps_.cursorForward(steps); }));
        }
        if (steps == 1) consider(caps_.cursorRight);
        if (steps == -1) consider(caps_.cursorLeft);
    } else if (cursorKnown_ && column == cursorColumn_ && caps_.rowAddress) {
        consider(movement(rowAddresses_, row - top_, byRow, [&] { return caps_.rowAddress(row); }));
    }
    out += *best;
    cursorKnown_ = true;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// The result refers either to scratch or to a slot in kept, so it is valid only while scratch
// lives and until layOut replaces the list.
template <class Make>
const std::string& TerminalPainter::movement(std::vector<std::optional<std::string>>& kept, int at,
                                             std::string& scratch, Make make) {
    if (at < 0 || static_cast<std::size_t>(at) >= kept.size()) {
        scratch = make();
        return scratch;
    }
    std::optional<std::string>& slot = kept[static_cast<std::size_t>(at)];
    if (!slot) slot = make();
    return *slot;
}

// Attributes go off only all together, and the colours with them.
void TerminalPainter::usePen(std::string& out, const Look& look, bool lineDrawing) {
    bool attributeOff =
        (pen_.bold && !look.bold) || (pen_.blink && !look.blink) || (pen_.reverse && !look.reverse);
    // Going from bold to plain in the same colour therefore sends the reset and then both colours
    // again, since the fresh pen_ holds -1 for each.
    if (!penKnown_ || attributeOff) {
        out += caps_.attributesOff;
        // The reset may also have switched the character set back, so a set that was on becomes
        // unknown and is sent again below. A set that was off stays off.
        if (lineDrawing_ == Known::on) lineDrawing_ = Known::no;
        pen_ = Look{};
        penKnown_ = true;
    }
    if (look.bold && !pen_.bold) out += caps_.bold;
    if (look.blink && !pen_.blink) out += caps_.blink;
    if (look.reverse && !pen_.reverse) out += caps_.reverse;
    if (look.foreground != pen_.foreground) out += caps_.foreground(look.foreground);
    if (look.background != pen_.background) out += caps_.background(look.background);
    pen_ = look;
    Known wanted = lineDrawing ? Known::on : Known::off;
    if (lineDrawing_ != wanted) {
        out += lineDrawing ? caps_.lineDrawingOn : caps_.lineDrawingOff;
        lineDrawing_ = wanted;
    }
}

// The terminal's bottom-right cell is left out where writing it would scroll the window.
// A blank shows only its background, so it takes the foreground and bold of the pen as
// it is; not blinking, which some consoles show as a bright background.
void TerminalPainter::put(std::string& out, int row, int column, const Look& look,
                          const Glyph& glyph) {
    if (bottomRightScrolls_ && row == rows_ - 1 && column == columns_ - 1) return;
    moveTo(out, row, column);
    Look wanted = look;
    // After forget pen_ is stale, so the first blank sets its own look. A blank in reverse video
    // shows the text colour as its fill and cannot borrow another.
    if (glyph.bytes == " " && penKnown_ && !look.reverse) {
        wanted.foreground = pen_.foreground;
        wanted.bold = pen_.bold;
    }
    usePen(out, wanted, glyph.lineDrawing);
    out += glyph.bytes;
    if (column + 1 < columns_) {
        cursorColumn_ = column + 1;
    } else {
        // After the last column the cursor may stay, wait or wrap, depending on the terminal, so
        // its position counts as unknown.
        cursorKnown_ = false;
    }
}

}  // namespace triovang
