// Runs program code on the virtual console until it ends or returns.
#pragma once

#include <functional>

#include "console/Console.h"
#include "support/VirtualConsole.h"

namespace triovang::test {

// Runs body; true when it ended through endProgram.
inline bool endsProgram(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnded&) {
        return true;
    }
    return false;
}

// The colour codes printed by rowColours (support/ScreenText.h) for one cell.
inline std::string colours(int foreground, int background, bool blink = false) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = blink ? "*" : "";
    out += hex[background];
    out += hex[foreground];
    return out;
}

}  // namespace triovang::test
