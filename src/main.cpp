// Wires the terminal console to the program.
#include "console/sdl/Speaker.h"
#include "console/terminal/TerminalConsole.h"
#include "shell/ProgramState.h"
#include "shell/Startup.h"

int main() {
    triovang::ProgramState state;
    triovang::TerminalConsole console(triovang::openSpeaker());
    try {
        triovang::runProgram(console, state);
    } catch (const triovang::ProgramEnded&) {
    }
    return 0;
}
