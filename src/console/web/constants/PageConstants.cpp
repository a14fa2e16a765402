// Writes the numbers and names the page shares with the program as a JavaScript
// module, so that the page's scripts take them from the program's own headers
// instead of copies: the clock tick, the screen's size, the key queue's capacity,
// the key codes the page hands over, the calls of the page's bridge and the names
// of what the program waits for.
// Run at build time: page-constants <output.js>
#include <cstdio>
#include <string>

#include "console/Awaiting.h"
#include "console/Clock.h"
#include "console/Keys.h"
#include "console/ScanCodes.h"
#include "console/ScreenModel.h"
#include "console/web/PageCalls.h"

namespace {

using namespace triovang;

std::string number(const char* name, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "export const %s = %.17g;\n", name, value);
    return text;
}

std::string moduleText() {
    std::string text = "// Made from the program's headers when the page is built.\n";
    text += number("ticksPerSecond", ticksPerSecond);
    text += number("secondsPerTick", secondsPerTick);
    text += number("screenRows", screenRows);
    text += number("screenColumns", screenColumns);
    text += number("screenBytes", page::screenBytes);
    text += number("keyQueueCapacity", static_cast<double>(keys::queueCapacity));
    text += number("extendedKeyBase", page::extendedKeyBase);
    text += "export const scanCodes = Object.freeze({\n";
    const std::pair<const char*, int> codes[] = {
        {"shiftTab", scanCodes::shiftTab},
        {"f1", scanCodes::f1},
        {"f10", scanCodes::f10},
        {"home", scanCodes::home},
        {"up", scanCodes::up},
        {"pageUp", scanCodes::pageUp},
        {"left", scanCodes::left},
        {"right", scanCodes::right},
        {"end", scanCodes::end},
        {"down", scanCodes::down},
        {"pageDown", scanCodes::pageDown},
        {"insert", scanCodes::insert},
        {"del", scanCodes::del},
    };
    for (const auto& [name, code] : codes)
        text += "    " + std::string(name) + ": " + std::to_string(code) + ",\n";
    text += "});\n";
    // The one-character keys the page hands over as their codes.
    text += "export const controlCodes = Object.freeze({\n";
    const std::pair<const char*, const std::string*> controls[] = {
        {"enter", &keys::enter}, {"escape", &keys::escape}, {"backspace", &keys::backspace},
        {"tab", &keys::tab},     {"ctrlY", &keys::ctrlY},   {"space", &keys::space},
    };
    for (const auto& [name, key] : controls) {
        text += "    " + std::string(name) + ": " +
                std::to_string(static_cast<unsigned char>((*key)[0])) + ",\n";
    }
    text += "});\n";
    // What the program waits for, as page::awaiting numbers it.
    const auto names = [&](const char* name, const auto& list) {
        text += "export const " + std::string(name) + " = Object.freeze({\n";
        for (std::size_t i = 0; i < list.size(); ++i)
            text += "    " + std::string(list[i]) + ": " + std::to_string(i) + ",\n";
        text += "});\n";
    };
    names("shownScreens", shownScreenNames);
    names("keysMean", keysMeanNames);
    text += "export const bridgeCalls = Object.freeze([";
    for (std::string_view call : page::bridgeCalls) text += "'" + std::string(call) + "', ";
    text += "]);\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: page-constants <output.js>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text = moduleText();
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = std::fclose(out) == 0 && written;
    return written ? 0 : 1;
}
