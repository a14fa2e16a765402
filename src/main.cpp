// Wires the terminal console and the speaker to the program.
#include <exception>
#include <iostream>

#include "console/sdl/Speaker.h"
#include "console/terminal/TerminalConsole.h"
#include "state/ProgramState.h"
#include "shell/Startup.h"

// The console lives inside the try block, so the terminal is given back before
// a failure is reported.
int main() {
    try {
        triovang::ProgramState state;
        triovang::TerminalConsole console(triovang::openSpeaker());
        triovang::runProgram(console, state);
    } catch (const triovang::ProgramEnded&) {
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        return 1;
    }
}
