#include "ui/StarfieldHeader.h"

#include <array>

#include "console/Console.h"

namespace triovang {
namespace {

constexpr int headerForeground = 11;
constexpr int headerBackground = 0;
constexpr std::array<const char*, 6> headerRows = {
    "   * *   * * *     * *   * *     * *   * * *   * *   *     *   * * *     * * *",
    " * *   *   *     * * *     *   * * * * * * *   *   *   * *     *     * *   * *",
    "   * * * * * * * * *       * * * * *       * *   *   *       *     *   *   * *",
    "   * *   *   * * * * * *     * *     *   * * * *   *   *   * *     * *     *  ",
    " * * *   *   * *   * *   * * * * *   *   * *     * * *     *     * *   *   * *",
    " * *  *  * * *   * * * *     *   *   * * *         * * *      * *   *   * *   ",
};

}  // namespace

void drawStarfieldHeader(Console& console) {
    console.setColour(headerForeground, headerBackground);
    console.clearScreen();
    for (int row = 1; row <= static_cast<int>(headerRows.size()); ++row) {
        console.locate(row, 1, 0);
        console.printText(headerRows[row - 1]);
    }
}

}  // namespace triovang
