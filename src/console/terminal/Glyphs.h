// What a code page 437 byte looks like on a terminal that cannot show its
// Unicode glyph: a line-drawing piece of the terminal's own set for the box
// and block characters, a plain ASCII stand-in for everything else.
#pragma once

#include <cstdint>
#include <optional>

namespace triovang {

// The pieces of a terminal's line-drawing set; double lines use the single ones.
enum class LineGlyph {
    horizontal,
    vertical,
    upperLeft,
    upperRight,
    lowerLeft,
    lowerRight,
    leftTee,    // ├
    rightTee,   // ┤
    bottomTee,  // ┴
    topTee,     // ┬
    cross,
    block,
    shade,
};

// The line-drawing piece for the box, shade and block bytes 176-223.
std::optional<LineGlyph> lineGlyphOf(std::uint8_t byte);

// A printable ASCII character (32-126) that stands in for the byte's glyph.
char asciiStandIn(std::uint8_t byte);

}  // namespace triovang
