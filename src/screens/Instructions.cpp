#include "screens/Instructions.h"

#include "console/Console.h"

namespace triovang {

// Placeholder: waits for a key.
void showInstructions(Console& console) {
    while (console.pollKey().empty()) {
    }
}

}  // namespace triovang
