// The game's name in block letters on the title screen, and the sparkle that
// recolours its blocks one at a time while the screen waits.
#pragma once

#include <array>
#include <string_view>

namespace triovang {

class Console;

// TRIOVANG: seven rows of 58 characters, only blocks and blanks (UTF-8 here).
// Letters are 6 columns wide (the I 2), with 2 blank columns between them.
inline constexpr std::array<std::string_view, 7> titleBanner = {
    "██████  █████   ██   ████   ██  ██   ████   ██  ██   ████ ",
    "  ██    ██  ██  ██  ██  ██  ██  ██  ██  ██  ███ ██  ██  ██",
    "  ██    ██  ██  ██  ██  ██  ██  ██  ██  ██  ██████  ██    ",
    "  ██    █████   ██  ██  ██  ██  ██  ██████  ██ ███  ██ ███",
    "  ██    ██ ██   ██  ██  ██  ██  ██  ██  ██  ██  ██  ██  ██",
    "  ██    ██  ██  ██  ██  ██   ████   ██  ██  ██  ██  ██  ██",
    "  ██    ██  ██  ██   ████     ██    ██  ██  ██  ██   █████",
};

inline constexpr int bannerTopRow = 11;
inline constexpr int bannerLeftColumn = 11;

// Prints the banner in the current colours, rows 11..17 from column 11.
void drawTitleBanner(Console& console);

// Ten tries at a random cell of rows 11..18; a try that hits a block gives it
// a random colour and sets the colours back to 15 on 0.
void sparkleBanner(Console& console);

}  // namespace triovang
