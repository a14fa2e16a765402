/*
 * Both copies are printed at the caller's positions and only then moved, so on return the caller's
 * struct already holds the columns for the next step.
 */
#include "screens/TitleAnimation.h"

#include "console/Console.h"
#include "screens/TitleBanner.h"

namespace triovang {
namespace {

constexpr double stepSeconds = 0.1;

}  // namespace

void titleAnimationStep(Console& console, CreditPositions& positions) {
    drawCreditCopy(console, positions.first);
    drawCreditCopy(console, positions.second);
    positions.first = nextCreditPosition(positions.first);
    positions.second = nextCreditPosition(positions.second);
    console.waitSeconds(stepSeconds);
    sparkleBanner(console);
}

}  // namespace triovang
