// Wires the terminal console, the speaker and the working directory's files (the
// score file, the replays folder) to the program, after the command line; or plays
// a replay on the terminal (--replay) or with no screen (--verify).
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/pulse/Speaker.h"
#include "console/replay/ReplayMachine.h"
#include "console/terminal/TerminalConsole.h"
#include "replay/ReplayCheck.h"
#include "replay/posix/ReplayFolder.h"
#include "scores/posix/PosixScoreStore.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"
#include "world/PlayerName.h"
#include "world/client/WorldClient.h"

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
        case triovang::CommandAction::replay:
        case triovang::CommandAction::verify:
            break;
    }
    return std::nullopt;
}

int refuseReplay(const std::string& file, const triovang::ReplayError& error) {
    std::cerr << "triovang: " << file << ": " << triovang::describe(error) << "\n";
    return triovang::exitBadReplay;
}

std::optional<triovang::ReplayFile> readReplay(const std::string& file, int& status) {
    triovang::ReadReplay read = triovang::readReplayFile(file);
    if (read.error) {
        status = refuseReplay(file, read.error);
        return std::nullopt;
    }
    triovang::ParsedReplay parsed = triovang::parseReplay(read.bytes);
    if (!parsed.replay) status = refuseReplay(file, parsed.error);
    return parsed.replay;
}

// The score on the first line; what the game was below it.
int verify(const std::string& file) {
    int status = 0;
    std::optional<triovang::ReplayFile> replay = readReplay(file, status);
    if (!replay) return status;
    triovang::ReplayVerdict verdict = triovang::playReplay(*replay);
    if (verdict.error) return refuseReplay(file, verdict.error);
    std::cout << verdict.score << "\n"
              << (verdict.endedByEsc ? "met Esc gestopt" : "170 sterren") << " na " << verdict.ticks
              << " tikken\n";
    return 0;
}

// The file is read before the terminal is taken over, so a bad one leaves it untouched.
int watch(const std::string& file) {
    int status = 0;
    std::optional<triovang::ReplayFile> replay = readReplay(file, status);
    if (!replay) return status;
    triovang::ReplayVerdict verdict;
    try {
        triovang::TerminalMachine stage(triovang::openSpeaker());
        verdict = triovang::playReplay(*replay, &stage);
    } catch (const triovang::ReplayStopped&) {
        return 0;
    }
    if (verdict.error) return refuseReplay(file, verdict.error);
    return 0;
}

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

}  // namespace

// The console lives inside the try block, so the terminal is given back before
// a failure is reported.
int main(int argc, char** argv) {
    triovang::CommandLine line =
        triovang::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (std::optional<int> answered = answerCommandLine(line)) return *answered;
    std::unique_ptr<triovang::WorldClient> world;
    int status = 0;
    try {
        if (line.action == triovang::CommandAction::verify) return verify(line.file);
        if (line.action == triovang::CommandAction::replay) return watch(line.file);
        bool refused = false;
        world = openWorld(line, refused);
        if (refused) return triovang::exitRefused;
        triovang::ProgramState state;
        triovang::PosixScoreStore store;
        triovang::ReplayFolder replays;
        triovang::TerminalConsole console(triovang::openSpeaker());
        triovang::runProgram(console, store, replays, state, world.get());
    } catch (const triovang::ProgramEnded&) {
        status = 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        status = 1;
    }
    // After the terminal is given back: a line per game sent to the world table.
    if (world)
        for (const std::string& result : world->finish()) std::cout << result << '\n';
    return status;
}
