/*
 * Clears the whole screen before it prints the stars, so a screen must call it before drawing
 * anything of its own. The colours are set ahead of the clear because the clear fills the cells
 * with the current ones.
 */
#include "ui/StarfieldHeader.h"

#include <array>

#include "console/Console.h"
#include "ui/TextBlock.h"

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
    // The block sets the same colours again, as printBlock takes its colours from the TextBlock.
    printBlock(console, {1, 1, {headerForeground, headerBackground}}, headerRows);
}

}  // namespace triovang
