/*
 * Converts between UTF-8 bytes and code points. Decoding gets the length and the second byte's
 * range from the lead byte, then checks each continuation byte and adds its six bits. Encoding
 * picks the length from the size of the code point.
 */
#include "console/Utf8.h"

namespace triovang {
namespace {

// The length a lead byte announces and the range its first continuation byte must
// lie in (which rules out overlong forms and surrogates); length 0 when invalid.
struct Utf8Lead {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Utf8Lead utf8Lead(unsigned char lead) {
    if (lead < 0x80) return {1};
    if (lead >= 0xC2 && lead <= 0xDF) return {2};
    // Below A0 the second byte would spell a value under 0x800, which fits in two bytes.
    if (lead == 0xE0) return {3, 0xA0};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3};
    if (lead == 0xF0) return {4, 0x90};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3) return {4};
    return {};
}

}  // namespace

Utf8Char decodeUtf8Char(std::string_view bytes) {
    auto first = static_cast<unsigned char>(bytes[0]);
    Utf8Lead lead = utf8Lead(first);
    if (lead.length == 0) return {Utf8Char::Status::invalid, 0, 1};
    if (lead.length == 1) return {Utf8Char::Status::complete, first, 1};
    // The mask keeps the lead's own bits: for length 3 it is 0x0F, so E2 82 AC builds 0x2, 0x82,
    // then 0x20AC.
    char32_t codePoint = first & (0x7F >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        // Reached only when the bytes so far were valid, so a wrong byte gives invalid even in a
        // cut-off text.
        if (i == bytes.size()) return {Utf8Char::Status::unfinished, 0, i};
        auto c = static_cast<unsigned char>(bytes[i]);
        unsigned char low = i == 1 ? lead.low : 0x80;
        unsigned char high = i == 1 ? lead.high : 0xBF;
        // The length leaves out the offending byte, so the caller can decode it as the start of
        // the next character.
        if (c < low || c > high) return {Utf8Char::Status::invalid, 0, i};
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return {Utf8Char::Status::complete, codePoint, lead.length};
}

std::string utf8Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace triovang
