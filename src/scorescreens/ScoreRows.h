// One row of the score table: the place number, the name and the score of a
// place, in rows 14-19; shared by the score table screen and the score entry.
#pragma once

#include "state/ScoreTable.h"

namespace triovang {

class Console;

// The screen row of place p (1..6).
constexpr int scoreRowOf(int p) {
    return 13 + p;
}
constexpr int scoreNameColumn = 31;

// Draws place p's number and score, and its name when withName is set.
void drawScoreRow(Console& console, int p, const ScorePlace& place, bool withName);

}  // namespace triovang
