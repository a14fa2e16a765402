#include "errors/DiskErrorBox.h"

#include "console/Console.h"

namespace triovang {

// Placeholder: waits for a key.
void showDiskErrorBox(Console& console, ErrorCode) {
    while (console.pollKey().empty()) {
    }
}

}  // namespace triovang
