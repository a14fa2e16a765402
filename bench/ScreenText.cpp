/*
 * Filters terminal output down to its visible bytes in one pass, jumping over escape sequences,
 * and searches the result for a text filtered the same way.
 */
#include "ScreenText.h"

#include <cstddef>

namespace triovang::bench {
namespace {

constexpr char escape = '\x1b';
constexpr char bell = '\x07';

// Index just past the escape sequence that starts at i (CSI, OSC, two- and three-byte forms).
std::size_t skipEscape(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    if (j >= s.size()) return j;
    const char kind = s[j++];
    if (kind == '[') {
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
        // May lie one past the end when the sequence is cut off; the caller's loop condition copes
        // with that.
        return j + 1;
    }
    if (kind == ']') {
        while (j < s.size() && s[j] != bell && !(s[j] == escape && j + 1 < s.size())) ++j;
        if (j < s.size() && s[j] == escape) ++j;
        return j + 1;
    }
    if (kind == '(' || kind == ')' || kind == '#' || kind == '%') return j + 1;
    return j;
}

}  // namespace

std::string printableText(std::string_view output) {
    std::string text;
    for (std::size_t i = 0; i < output.size();) {
        const unsigned char c = static_cast<unsigned char>(output[i]);
        if (c == escape) {
            i = skipEscape(output, i);
        } else {
            // Bytes from 0x80 up are kept, so UTF-8 survives; c has to be unsigned for that.
            if (c > ' ' && c != 0x7f) text.push_back(static_cast<char>(c));
            ++i;
        }
    }
    return text;
}

bool showsText(std::string_view output, std::string_view text) {
    return printableText(output).find(printableText(text)) != std::string::npos;
}

}  // namespace triovang::bench
