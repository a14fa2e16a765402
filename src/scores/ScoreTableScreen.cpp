#include "scores/ScoreTableScreen.h"

#include "console/Console.h"

namespace triovang {

// Placeholder: waits for a key.
void showScoreTable(Console& console, const ScoreTable&) {
    while (console.pollKey().empty()) {
    }
}

}  // namespace triovang
