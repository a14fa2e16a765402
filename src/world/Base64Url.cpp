/*
 * Turns bytes into base64url text and back through one alphabet, whose inverse table is built at
 * compile time. The encoder takes three bytes at a time and spells a remainder of one or two bytes
 * with two or three characters; the decoder accepts exactly such spellings and answers nothing for
 * others.
 */
#include "world/Base64Url.h"

#include <array>

namespace triovang {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<int, 256> decodeTable() {
    std::array<int, 256> table{};
    for (int& value : table) value = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr std::array<int, 256> decoding = decodeTable();

}  // namespace

std::string base64UrlEncode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Rounds 4/3 of the size up: 1, 2 and 3 bytes give 2, 3 and 4 characters.
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += alphabet[(group >> shift) & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t group = bytes[i] << 16;
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
    } else if (rest == 2) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += alphabet[(group >> 6) & 63];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> base64UrlDecode(std::string_view text) {
    // A lone last character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        int value = decoding[static_cast<unsigned char>(c)];
        if (value < 0) return std::nullopt;
        // Older bits shift out at the top harmlessly: group is unsigned and at most its low 12
        // bits are still needed.
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((group >> bits) & 0xFF));
        }
    }
    // The bits left over must be zero, so that each byte string has one spelling.
    if ((group & ((1u << bits) - 1)) != 0) return std::nullopt;
    return bytes;
}

}  // namespace triovang
