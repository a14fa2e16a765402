// Wires the terminal console, the speaker and the working directory's score file to the
// program, after the command line.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/sdl/Speaker.h"
#include "console/terminal/TerminalConsole.h"
#include "scores/posix/PosixScoreStore.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"

namespace {

// --help and --version answer without a terminal, with the program's exit status; a wrong
// argument ends before the terminal is touched. Nothing for a line that asks to play.
std::optional<int> answerCommandLine(const triovang::CommandLine& line) {
    switch (line.action) {
        case triovang::CommandAction::help:
            std::cout << triovang::usageText();
            return 0;
        case triovang::CommandAction::version:
            std::cout << triovang::versionText();
            return 0;
        case triovang::CommandAction::refused:
            std::cerr << "triovang: " << line.refusal << "\n"
                      << "Meer uitleg: triovang --help\n";
            return triovang::exitRefused;
        case triovang::CommandAction::play:
            break;
    }
    return std::nullopt;
}

}  // namespace

// The console lives inside the try block, so the terminal is given back before
// a failure is reported.
int main(int argc, char** argv) {
    triovang::CommandLine line =
        triovang::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (std::optional<int> status = answerCommandLine(line)) return *status;
    try {
        triovang::ProgramState state;
        triovang::PosixScoreStore store;
        triovang::TerminalConsole console(triovang::openSpeaker());
        triovang::runProgram(console, store, state);
    } catch (const triovang::ProgramEnded&) {
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        return 1;
    }
}
