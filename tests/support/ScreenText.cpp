/*
 * Turns cells of the screen model into text that tests can compare: glyph bytes are gathered per
 * row and converted to UTF-8 in one go, colours are written as hex digits.
 */
#include "support/ScreenText.h"

#include "console/Cp437.h"
#include "console/Utf8.h"

namespace triovang {

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<std::uint8_t>(c);
        out += byte == 0 ? std::string(" ") : utf8Encode(cp437ToUnicode(byte));
    }
    return out;
}

std::string rowText(const ScreenModel& screen, int row) {
    std::string bytes;
    for (int column = 1; column <= screenColumns; ++column) {
        bytes += static_cast<char>(screen.cell(row, column).ch);
    }
    return cp437ToUtf8(bytes);
}

std::string screenText(const ScreenModel& screen) {
    std::string out;
    for (int row = 1; row <= screenRows; ++row) {
        std::string line = rowText(screen, row);
        // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        if (row < screenRows) out += '\n';
    }
    return out;
}

std::string rowColours(const ScreenModel& screen, int row, int firstColumn, int lastColumn) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        TextAttr a = screen.cell(row, column).attr;
        if (column > firstColumn) out += ' ';
        if (blinks(a)) out += '*';
        // Background comes first: foreground 14 on background 1 reads "1E".
        out += hex[backgroundOf(a)];
        out += hex[foregroundOf(a)];
    }
    return out;
}

}  // namespace triovang
