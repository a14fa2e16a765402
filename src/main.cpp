// Wires the terminal console, the speaker and the working directory's files to the
// program, after the command line.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/pulse/Speaker.h"
#include "console/terminal/TerminalConsole.h"
#include "scores/posix/PosixFileLayer.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"

namespace {

// --help and --version answer without a terminal; a wrong argument ends before the
// terminal is touched.
int answerCommandLine(const triovang::CommandLine& line) {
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
    return 0;
}

}  // namespace

// The console lives inside the try block, so the terminal is given back before
// a failure is reported.
int main(int argc, char** argv) {
    triovang::CommandLine line =
        triovang::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action != triovang::CommandAction::play) return answerCommandLine(line);
    try {
        triovang::ProgramState state;
        triovang::PosixFileLayer files;
        triovang::TerminalConsole console(triovang::openSpeaker());
        triovang::runProgram(console, files, state);
    } catch (const triovang::ProgramEnded&) {
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        return 1;
    }
}
