// The score table screen: the six places in the scoreWindow over whatever
// the caller left outside it, three twinkling stars until a key is pressed.
#pragma once

#include "state/ScoreTable.h"

namespace triovang {

class Console;

void showScoreTable(Console& console, const ScoreTable& table);

}  // namespace triovang
