// Wires the page's console, its sound, its score storage, its replays and the world table
// of the server that served it (when that keeps one) to the program; a page opened with a
// replay plays it first, then starts the program.
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "console/replay/ReplayMachine.h"
#include "console/web/PageCalls.h"
#include "console/web/WebConsole.h"
#include "console/web/WebToneOutput.h"
#include "replay/ReplayCheck.h"
#include "replay/web/BrowserReplayShelf.h"
#include "scores/web/BrowserScoreStore.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"
#include "world/web/BrowserWorldGames.h"

namespace {

// At the game's own speed on the page's screen; Esc stops it.
void playOpenedReplay() {
    std::vector<std::uint8_t> bytes = triovang::replayToPlay();
    if (bytes.empty()) return;
    triovang::ParsedReplay parsed = triovang::parseReplay(bytes);
    if (!parsed.replay) {
        triovang::replayPlayed(triovang::describe(parsed.error).c_str());
        return;
    }
    std::string message;
    try {
        triovang::WebMachine stage(std::make_unique<triovang::WebToneOutput>());
        triovang::ReplayVerdict verdict = triovang::playReplay(*parsed.replay, &stage);
        if (verdict.error) message = triovang::describe(verdict.error);
    } catch (const triovang::ReplayStopped&) {
    }
    triovang::replayPlayed(message.c_str());
}

}  // namespace

int main() {
    triovang::BrowserScoreStore store;
    triovang::BrowserReplayShelf replays;
    triovang::BrowserWorldGames world;
    try {
        playOpenedReplay();
        triovang::ProgramState state;
        triovang::WebConsole console(std::make_unique<triovang::WebToneOutput>());
        triovang::runProgram(console, store, replays, state, &world);
    } catch (const triovang::ProgramEnded&) {
        triovang::page::ended();
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        return 1;
    }
}
