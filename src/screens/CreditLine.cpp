/*
 * Draws text on a ring of columns by splitting it at the right edge.
 */
#include "screens/CreditLine.h"

#include <algorithm>
#include <string>

#include "console/Console.h"
#include "console/ScreenModel.h"

namespace triovang {

void drawCreditCopy(Console& console, int position) {
    const int length = static_cast<int>(creditText.size());
    // From column 70, 81 - 70 = 11 characters fit in 70..80 and the other 3 go to columns 1..3; up
    // to column 67 all 14 fit.
    int count = std::min(screenColumns + 1 - position, length);
    console.locate(creditRow, position, false);
    console.printText(creditText.substr(0, static_cast<std::size_t>(count)));
    if (count < length) {
        console.locate(creditRow, 1, false);
        console.printText(creditText.substr(static_cast<std::size_t>(count)));
    }
}

int nextCreditPosition(int position) {
    int next = position + 1;
    return next == screenColumns + 1 ? 1 : next;
}

}  // namespace triovang
