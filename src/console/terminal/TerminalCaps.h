// What the terminal can do, as far as the screen painter needs it: the
// strings that move the cursor, set colours and attributes, switch the
// line-drawing set, take the screen over and give it back, and the flags
// that say how it wraps and clears. Read from the terminfo database for the
// terminal in TERM, with padding left out: the terminals this program meets
// need none. A string the terminal lacks is empty, a missing parameterised
// string an empty function.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace triovang {

struct TerminalCaps {
    // Parameterised strings, already expanded for their arguments. Rows and columns
    // count from 0, as terminfo does.
    using WithOne = std::function<std::string(int)>;
    using WithTwo = std::function<std::string(int, int)>;

    WithTwo cursorAddress;          // cup: row, column
    WithOne columnAddress;          // hpa
    WithOne rowAddress;             // vpa
    WithOne cursorForward;          // cuf: so many columns right
    std::string cursorRight;        // cuf1
    std::string cursorLeft;         // cub1
    std::string clearScreen;        // clear
    std::string attributesOff;      // sgr0
    std::string bold;               // bold
    std::string blink;              // blink
    std::string reverse;            // rev
    WithOne foreground;             // setaf
    WithOne background;             // setab
    std::string originalColours;    // op
    std::string lineDrawingOn;      // smacs
    std::string lineDrawingOff;     // rmacs
    std::string enableLineDrawing;  // enacs
    // acsc: the terminal's character for each VT100 line-drawing character.
    std::map<char, char> lineDrawing;
    std::string hideCursor;             // civis
    std::string showCursor;             // cnorm
    std::string enterFullScreen;        // smcup
    std::string leaveFullScreen;        // rmcup
    std::string wrapOff;                // rmam
    std::string wrapOn;                 // smam
    bool autoMargins = false;           // am: writing the last column moves to the next row
    bool wrapWaitsForNextChar = false;  // xenl: that move waits for the next character
    bool clearsInBackground = false;    // bce: clearing fills with the current background
    int colours = 0;                    // colors
    // lines and cols: the window size for when the terminal cannot be asked.
    int defaultRows = 0;
    int defaultColumns = 0;
};

// Sets up terminfo for the terminal in TERM on standard output and reads its
// capabilities; throws std::runtime_error for an unknown terminal type ("onbekend
// terminaltype: ...") or one that cannot move its cursor ("deze terminal kan de cursor
// niet plaatsen").
TerminalCaps loadTerminalCaps();

// Lets go of what loadTerminalCaps set up; the capabilities read stay usable.
void releaseTerminalCaps();

// A terminfo string without its padding delays ($<5>, $<2*/>).
std::string withoutPadding(std::string_view text);

// The pairs of an acsc string: VT100 character, then the terminal's own.
std::map<char, char> lineDrawingPairs(std::string_view acsc);

}  // namespace triovang
