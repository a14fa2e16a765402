// One step of the title screen's animation: the credit line moves one column,
// a tenth of a second passes, the banner sparkles.
#pragma once

#include "screens/CreditLine.h"

namespace triovang {

class Console;

// Draws both credit copies at positions, advances them, waits 0.1 s and sparkles.
void titleAnimationStep(Console& console, CreditPositions& positions);

}  // namespace triovang
