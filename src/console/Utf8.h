// UTF-8, the one decoder and encoder the program has: screen texts written in
// the source and the bytes a terminal sends are read with the same rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace triovang {

struct Utf8Char {
    enum class Status { complete, unfinished, invalid };
    Status status = Status::invalid;
    char32_t codePoint = 0;
    // Bytes taken: the whole character, or the bytes that cannot start or continue one.
    std::size_t length = 0;
};

// The character at the start of bytes (which must not be empty). Overlong forms,
// surrogates and code points above U+10FFFF are invalid; a character that bytes
// ends inside is unfinished.
Utf8Char decodeUtf8Char(std::string_view bytes);

// The UTF-8 bytes of a code point.
std::string utf8Encode(char32_t codePoint);

}  // namespace triovang
