// Wires the page's console, its sound and its score storage to the program.
#include <exception>
#include <iostream>
#include <memory>

#include "console/web/PageCalls.h"
#include "console/web/WebConsole.h"
#include "console/web/WebToneOutput.h"
#include "scores/web/BrowserFileLayer.h"
#include "shell/Startup.h"
#include "state/ProgramState.h"

// Opens the score storage before anything can load from it, then runs the program until an
// exception ends it. Console and state live inside the try block and are destroyed before a
// handler runs; only ProgramEnded tells the page.
int main() {
    triovang::openScoreStorage();
    triovang::BrowserFileLayer files;
    try {
        triovang::ProgramState state;
        triovang::WebConsole console(std::make_unique<triovang::WebToneOutput>());
        triovang::runProgram(console, files, state);
    } catch (const triovang::ProgramEnded&) {
        triovang::page::ended();
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "triovang: " << failure.what() << '\n';
        return 1;
    }
}
