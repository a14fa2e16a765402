// The credit line of the title screen: two copies of the credit text that
// move one column to the right per animation step round a ring of 80 columns.
#pragma once

#include <string_view>

namespace triovang {

class Console;

// Fourteen characters; the blank in front wipes what the last drawing left behind.
inline constexpr std::string_view creditText = " (c) Sterwerk ";

inline constexpr int creditRow = 21;

// The column of the first character of each copy, 1..80; they start at 15 and
// 55 and move together, so they stay 40 apart and never overlap.
struct CreditPositions {
    int first = 15;
    int second = 55;
};

// Prints one copy from position, going on at column 1 when it runs past column 80.
void drawCreditCopy(Console& console, int position);

// One column to the right; past column 80 comes column 1.
int nextCreditPosition(int position);

}  // namespace triovang
