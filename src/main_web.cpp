// Wires the page's console, its sound and its score storage to the program.
#include <exception>
#include <iostream>
#include <memory>

#include "console/web/PageCalls.h"
#include "console/web/WebConsole.h"
#include "console/web/WebToneOutput.h"
#include "scores/web/BrowserScoreStore.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"

int main() {
    triovang::BrowserScoreStore store;
    try {
        triovang::ProgramState state;
        triovang::WebConsole console(std::make_unique<triovang::WebToneOutput>());
        triovang::runProgram(console, store, state);
    } catch (const triovang::ProgramEnded&) {
        triovang::page::ended();
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        return 1;
    }
}
