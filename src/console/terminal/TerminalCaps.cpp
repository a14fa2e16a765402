#include "console/terminal/TerminalCaps.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

// Last: curses.h and term.h define macros with ordinary names (lines, columns, clear...).
#include <curses.h>
#include <term.h>

namespace triovang {
namespace {

// tigetstr's answer for a name that is not a string capability.
const char* const notAString = reinterpret_cast<const char*>(-1);

const char* rawString(const char* name) {
    const char* value = tigetstr(name);
    return value == notAString ? nullptr : value;
}

std::string plainString(const char* name) {
    const char* value = rawString(name);
    return value ? withoutPadding(value) : std::string();
}

// tiparm takes its arguments as it finds them in the pattern, so both are always passed.
std::string expand(const std::string& pattern, int first, int second) {
    const char* expanded = tiparm(pattern.c_str(), first, second);
    return expanded ? withoutPadding(expanded) : std::string();
}

TerminalCaps::WithOne withOne(const char* name) {
    const char* value = rawString(name);
    if (!value) return {};
    return [pattern = std::string(value)](int first) { return expand(pattern, first, 0); };
}

TerminalCaps::WithTwo withTwo(const char* name) {
    const char* value = rawString(name);
    if (!value) return {};
    return [pattern = std::string(value)](int first, int second) {
        return expand(pattern, first, second);
    };
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

int number(const char* name) {
    int value = tigetnum(name);
    return value > 0 ? value : 0;
}

[[noreturn]] void unknownTerminal() {
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("onbekend terminaltype: ") + (type ? type : "(geen)"));
}

// A known type such as dumb, or a hardcopy terminal: the type is fine, the cursor is what
// the program cannot do without.
[[noreturn]] void cursorCannotMove() {
    throw std::runtime_error("deze terminal kan de cursor niet plaatsen");
}

}  // namespace

TerminalCaps loadTerminalCaps() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        if (error == 1) cursorCannotMove();  // setupterm's answer for a hardcopy terminal
        unknownTerminal();
    }
    TerminalCaps caps;
    caps.cursorAddress = withTwo("cup");
    if (!caps.cursorAddress) {
        releaseTerminalCaps();
        cursorCannotMove();
    }
    caps.columnAddress = withOne("hpa");
    caps.rowAddress = withOne("vpa");
    caps.cursorForward = withOne("cuf");
    caps.cursorRight = plainString("cuf1");
    caps.cursorLeft = plainString("cub1");
    caps.clearScreen = plainString("clear");
    caps.attributesOff = plainString("sgr0");
    caps.bold = plainString("bold");
    caps.blink = plainString("blink");
    caps.reverse = plainString("rev");
    caps.foreground = withOne("setaf");
    caps.background = withOne("setab");
    caps.originalColours = plainString("op");
    caps.lineDrawingOn = plainString("smacs");
    caps.lineDrawingOff = plainString("rmacs");
    caps.enableLineDrawing = plainString("enacs");
    caps.lineDrawing = lineDrawingPairs(plainString("acsc"));
    caps.hideCursor = plainString("civis");
    caps.showCursor = plainString("cnorm");
    caps.enterFullScreen = plainString("smcup");
    caps.leaveFullScreen = plainString("rmcup");
    caps.wrapOff = plainString("rmam");
    caps.wrapOn = plainString("smam");
    caps.autoMargins = flag("am");
    caps.wrapWaitsForNextChar = flag("xenl");
    caps.clearsInBackground = flag("bce");
    caps.colours = number("colors");
    caps.defaultRows = number("lines");
    caps.defaultColumns = number("cols");
    return caps;
}

void releaseTerminalCaps() {
    if (cur_term) del_curterm(cur_term);
}

// Padding is $< followed by digits, a decimal point, * and / up to the closing >.
std::string withoutPadding(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 2, "$<") == 0) {
            std::size_t end = at + 2;
            while (end < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                    text[end] == '*' || text[end] == '/')) {
                ++end;
            }
            if (end < text.size() && text[end] == '>' && end > at + 2) {
                at = end + 1;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

std::map<char, char> lineDrawingPairs(std::string_view acsc) {
    std::map<char, char> pairs;
    for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) pairs[acsc[at]] = acsc[at + 1];
    return pairs;
}

}  // namespace triovang
