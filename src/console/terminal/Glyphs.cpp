#include "console/terminal/Glyphs.h"

#include <array>

namespace triovang {
namespace {

using enum LineGlyph;

// Bytes 176-223, sixteen a row.
constexpr std::array<LineGlyph, 48> boxPieces = {
    shade,      shade,      shade,     vertical,   rightTee,   rightTee,   rightTee,   upperRight,
    upperRight, rightTee,   vertical,  upperRight, lowerRight, lowerRight, lowerRight, upperRight,
    lowerLeft,  bottomTee,  topTee,    leftTee,    horizontal, cross,      leftTee,    leftTee,
    lowerLeft,  upperLeft,  bottomTee, topTee,     leftTee,    horizontal, cross,      bottomTee,
    bottomTee,  topTee,     topTee,    lowerLeft,  lowerLeft,  upperLeft,  upperLeft,  cross,
    cross,      lowerRight, upperLeft, block,      block,      block,      block,      block,
};

constexpr int firstBoxByte = 176;

// Stand-ins for the pictures of bytes 0-31 and for bytes 128-255.
constexpr char lowStandIns[] =
    " oOv***o#o#mfdd*"   // 0-15: blank, faces, card suits, bullets, notes, sun
    "><|!PS-|^v><L-^v";  // 16-31: pointers and arrows, pilcrow, section sign
constexpr char highStandIns[] =
    "CueaaaaceeeiiiAA"  // 128-143: accented letters
    "EaAooouuyOUcLYPf"  // 144-159: accented letters, currencies
    "aiounNao?--?"
    "?!<>"               // 160-175: accented letters, punctuation
    "###|++++++|+++++"   // 176-191: shades and box pieces
    "++++-++++++++=++"   // 192-207: box pieces
    "+++++++++++#####"   // 208-223: box pieces and blocks
    "aBGpEoutOOOd8oen"   // 224-239: Greek letters and mathematical signs
    "=+><||/~o..vn2# ";  // 240-255: mathematical signs, square, non-breaking space

static_assert(sizeof(lowStandIns) == 32 + 1);
static_assert(sizeof(highStandIns) == 128 + 1);

}  // namespace

std::optional<LineGlyph> lineGlyphOf(std::uint8_t byte) {
    int index = byte - firstBoxByte;
    if (index < 0 || index >= static_cast<int>(boxPieces.size())) return std::nullopt;
    return boxPieces[index];
}

char asciiStandIn(std::uint8_t byte) {
    if (byte < 32) return lowStandIns[byte];
    if (byte < 127) return static_cast<char>(byte);
    if (byte == 127) return '^';  // the house
    return highStandIns[byte - 128];
}

}  // namespace triovang
