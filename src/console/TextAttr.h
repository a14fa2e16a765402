// The colour attribute of a screen cell: foreground 0-15 in bits 0-3,
// background 0-7 in bits 4-6, blink in bit 7.
#pragma once

#include <cstdint>

namespace triovang {

using TextAttr = std::uint8_t;

constexpr TextAttr makeTextAttr(int foreground, int background, bool blink = false) {
    return static_cast<TextAttr>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                 (blink ? 0x80 : 0));
}
constexpr int foregroundOf(TextAttr attr) {
    return attr & 0x0F;
}
constexpr int backgroundOf(TextAttr attr) {
    return (attr >> 4) & 0x07;
}
constexpr bool blinks(TextAttr attr) {
    return (attr & 0x80) != 0;
}

}  // namespace triovang
