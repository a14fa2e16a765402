// Adds to the page's program.js what the page's score storage shares with the
// program: the score file's name, the storage calls the program makes and the
// answers it understands, so that web/scores.js copies none of them.
// Run at build time, after the page's constants: storage-constants <program.js>
#include <fstream>
#include <iostream>
#include <string>

#include "scores/ScoreRecord.h"
#include "scores/web/StorageCalls.h"

namespace {

using namespace triovang;

std::string moduleText() {
    std::string text = "// The score storage's part, made from the program's headers too.\n";
    text += "export const scoreFileName = '" + std::string(scoreFileName) + "';\n";
    text += "export const storageCalls = Object.freeze([";
    for (std::string_view call : storage::calls) text += "'" + std::string(call) + "', ";
    text += "]);\n";
    text += "export const storageAnswers = Object.freeze({\n";
    for (const auto& [name, answer] : storage::answerNames)
        text += "    " + std::string(name) + ": " + std::to_string(answer) + ",\n";
    text += "});\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: storage-constants <program.js>\n";
        return 2;
    }
    std::ofstream program(argv[1], std::ios::app);
    program << moduleText();
    program.close();
    return program ? 0 : 1;
}
