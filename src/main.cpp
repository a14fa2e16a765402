// Wires the terminal console, the speaker and the working directory's files to the
// program, after the command line.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "console/sdl/Speaker.h"
#include "console/terminal/TerminalConsole.h"
#include "scores/posix/PosixFileLayer.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"
#include "world/PlayerName.h"
#include "world/client/WorldClient.h"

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

// The world table's client, when the command line asks for one; nothing when its name is not
// one the table takes (said on standard error).
std::unique_ptr<triovang::WorldClient> openWorld(const triovang::CommandLine& line, bool& refused) {
    refused = false;
    if (line.worldUrl.empty()) return nullptr;
    triovang::PlayerName name = triovang::checkPlayerName(line.worldName);
    if (!name.refusal.empty()) {
        std::cerr << "triovang: de naam '" << line.worldName
                  << "' kan niet: hoogstens 15 tekens, geen stuurtekens, niet leeg\n"
                  << "Meer uitleg: triovang --help\n";
        refused = true;
        return nullptr;
    }
    return std::make_unique<triovang::WorldClient>(line.worldUrl, name.text);
}

// The console lives inside the try block, so the terminal is given back before
// a failure or the world table's lines are printed.
int main(int argc, char** argv) {
    triovang::CommandLine line =
        triovang::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action != triovang::CommandAction::play) return answerCommandLine(line);
    bool refused = false;
    std::unique_ptr<triovang::WorldClient> world = openWorld(line, refused);
    if (refused) return triovang::exitRefused;
    int status = 0;
    try {
        triovang::ProgramState state;
        triovang::PosixFileLayer files;
        triovang::TerminalConsole console(triovang::openSpeaker());
        triovang::runProgram(console, files, state, world.get());
    } catch (const triovang::ProgramEnded&) {
        status = 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        status = 1;
    }
    if (world)
        for (const std::string& result : world->finish()) std::cout << result << '\n';
    return status;
}
