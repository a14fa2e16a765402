// Adds to the page's program.js what the page's part of a world table shares with the
// program and its server: the calls the program makes and the header with which the server
// names its API, so that web/world.js copies none of them.
// Run at build time, after the page's constants: world-constants <program.js>
#include <fstream>
#include <iostream>
#include <string>

#include "game/WorldGames.h"
#include "world/web/WorldCalls.h"

namespace {

std::string moduleText() {
    std::string text = "// The world table's part, made from the program's headers too.\n";
    text += "export const worldCalls = Object.freeze([";
    for (std::string_view call : triovang::world::calls) text += "'" + std::string(call) + "', ";
    text += "]);\n";
    text += "export const worldApiHeader = '" + std::string(triovang::worldApiHeader) + "';\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: world-constants <program.js>\n";
        return 2;
    }
    std::ofstream program(argv[1], std::ios::app);
    program << moduleText();
    program.close();
    return program ? 0 : 1;
}
