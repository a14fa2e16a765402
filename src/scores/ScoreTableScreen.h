// The score table screen: the six places over the screen the caller left.
#pragma once

#include "scores/ScoreTable.h"

namespace triovang {

class Console;

void showScoreTable(Console& console, const ScoreTable& table);

}  // namespace triovang
