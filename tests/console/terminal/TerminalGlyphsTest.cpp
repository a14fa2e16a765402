/*
 * Checks the two lookups from a code page 437 byte to something a plain terminal can show: a
 * line-drawing piece, or one ASCII character. Sample glyphs are written as UTF-8 and go through
 * byteOf to get their byte, while loops over the byte values pin down the limits of both tables.
 * The last test compares the two answers for the same byte, so a change to one table may need a
 * matching change in the other.
 */
#include <gtest/gtest.h>

#include "console/Cp437.h"
#include "console/terminal/Glyphs.h"

namespace triovang {
namespace {

// Meant for a single glyph, as only the first converted byte is used. An empty result makes at(0)
// throw and fail the test, where [0] would quietly read as byte 0.
std::uint8_t byteOf(std::string_view utf8) {
    std::string bytes = utf8ToCp437(utf8);
    return static_cast<std::uint8_t>(bytes.at(0));
}

TEST(TerminalGlyphs, BoxPiecesMapToTheLineDrawingPieceOfTheirShape) {
    struct Case {
        const char* glyph;
        LineGlyph piece;
    };
    using enum LineGlyph;
    for (Case c : {
             // Single, double and mixed lines share a piece, because a piece records shape and not
             // line style: ┌, ╔ and ╒ are all upperLeft.
             Case{"─", horizontal}, Case{"═", horizontal}, Case{"│", vertical},
             Case{"║", vertical},   Case{"┌", upperLeft},  Case{"╔", upperLeft},
             Case{"╒", upperLeft},  Case{"┐", upperRight}, Case{"╗", upperRight},
             Case{"╖", upperRight}, Case{"└", lowerLeft},  Case{"╚", lowerLeft},
             Case{"╙", lowerLeft},  Case{"┘", lowerRight}, Case{"╝", lowerRight},
             Case{"╛", lowerRight}, Case{"├", leftTee},    Case{"╠", leftTee},
             Case{"╟", leftTee},    Case{"┤", rightTee},   Case{"╣", rightTee},
             Case{"╡", rightTee},   Case{"┴", bottomTee},  Case{"╩", bottomTee},
             Case{"╨", bottomTee},  Case{"┬", topTee},     Case{"╦", topTee},
             Case{"╤", topTee},     Case{"┼", cross},      Case{"╬", cross},
             Case{"╪", cross},      Case{"█", block},      Case{"▀", block},
             Case{"▄", block},      Case{"░", shade},      Case{"▓", shade},
         }) {
        auto piece = lineGlyphOf(byteOf(c.glyph));
        ASSERT_TRUE(piece) << c.glyph;
        EXPECT_EQ(*piece, c.piece) << c.glyph;
    }
}

TEST(TerminalGlyphs, OnlyTheBoxAndBlockBytesHaveLineDrawingPieces) {
    // The counter is an int, because a std::uint8_t would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) {
        bool boxOrBlock = byte >= 176 && byte <= 223;
        EXPECT_EQ(lineGlyphOf(static_cast<std::uint8_t>(byte)).has_value(), boxOrBlock) << byte;
    }
}

// Whatever a cell holds, the stand-in is a printable ASCII character, never a control byte.
TEST(TerminalGlyphs, EveryByteHasAPrintableAsciiStandIn) {
    for (int byte = 0; byte < 256; ++byte) {
        char standIn = asciiStandIn(static_cast<std::uint8_t>(byte));
        EXPECT_GE(standIn, 32) << byte;
        EXPECT_LE(standIn, 126) << byte;
        if (byte >= 32 && byte < 127) {
            EXPECT_EQ(standIn, byte);
        }
    }
}

TEST(TerminalGlyphs, StandInsLookLikeTheirGlyph) {
    struct Case {
        const char* glyph;
        char standIn;
    };
    for (Case c : {Case{"é", 'e'}, Case{"ë", 'e'}, Case{"Ç", 'C'}, Case{"ü", 'u'}, Case{"Ñ", 'N'},
                   Case{"£", 'L'}, Case{"½", '?'}, Case{"«", '<'}, Case{"ß", 'B'}, Case{"±", '+'},
                   Case{"≥", '>'}, Case{"≤", '<'}, Case{"°", 'o'}, Case{"²", '2'}, Case{"■", '#'},
                   Case{"\u00a0", ' '}, Case{"⌂", '^'}}) {
        EXPECT_EQ(asciiStandIn(byteOf(c.glyph)), c.standIn) << c.glyph;
    }
    // The pictures of the control codes: blank, ☺, ►, ◄, ↑, ↓, →, ←.
    for (auto [byte, standIn] : {std::pair{0, ' '},
                                 {1, 'o'},
                                 {16, '>'},
                                 {17, '<'},
                                 {24, '^'},
                                 {25, 'v'},
                                 {26, '>'},
                                 {27, '<'}}) {
        EXPECT_EQ(asciiStandIn(static_cast<std::uint8_t>(byte)), standIn) << byte;
    }
}

// The two tables are kept apart; where both speak of a box piece they must agree on its shape.
TEST(TerminalGlyphs, StandInsOfBoxPiecesAgreeWithTheirLineDrawingShape) {
    for (int byte = 176; byte <= 223; ++byte) {
        auto code = static_cast<std::uint8_t>(byte);
        char standIn = asciiStandIn(code);
        // The range test above requires a piece for each of these bytes, so the optional is read
        // without a check.
        switch (*lineGlyphOf(code)) {
            case LineGlyph::horizontal:
                EXPECT_TRUE(standIn == '-' || standIn == '=') << byte;
                break;
            case LineGlyph::vertical:
                EXPECT_EQ(standIn, '|') << byte;
                break;
            case LineGlyph::block:
            case LineGlyph::shade:
                EXPECT_EQ(standIn, '#') << byte;
                break;
            // Corners, tees and the cross: byte 218, ┌, is upperLeft and has to give '+'.
            default:
                EXPECT_EQ(standIn, '+') << byte;
                break;
        }
    }
}

}  // namespace
}  // namespace triovang
