// Code page 437: the byte of every screen cell and the Unicode glyph it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace triovang {

// The Unicode code point of a code page 437 byte; byte 0 maps to U+0000.
char32_t cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte of a code point, when the code page has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// A UTF-8 text as code page 437 bytes (characters the code page lacks are dropped).
std::string utf8ToCp437(std::string_view text);

}  // namespace triovang
