/*
 * Checks the moving credit line: the text itself, drawing a copy at a column, advancing that
 * column and one whole animation step. The row is treated as a ring of 80 columns, so a copy that
 * runs off the right edge continues at the left. Drawing tests fill the row with dots first, which
 * tells blanks written by a drawing from untouched cells.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens/CreditLine.h"
#include "screens/TitleAnimation.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

// Fills the credit row with dots, so the cells a drawing writes show.
void dotCreditRow(VirtualConsole& console) {
    console.setColour(15, 0);
    console.locate(creditRow, 1, false);
    console.printText(std::string(80, '.'));
}

// The dotted row with creditText's characters placed from each start column, round the ring.
std::string dottedRowWith(std::initializer_list<int> starts,
                          std::string row = std::string(80, '.')) {
    for (int start : starts) {
        for (int i = 0; i < static_cast<int>(creditText.size()); ++i) {
            // From column 70, character 10 lands at index 79 (column 80) and character 11 at index
            // 0 (column 1).
            row[static_cast<std::size_t>((start - 1 + i) % 80)] = creditText[i];
        }
    }
    return row;
}

TEST(CreditLineTest, CreditTextIsFourteenCharactersBetweenBlanks) {
    ASSERT_EQ(creditText.size(), 14u);
    EXPECT_EQ(creditText.front(), ' ');
    EXPECT_EQ(creditText.back(), ' ');
}

TEST(CreditLineTest, ACopyRunningPastColumn80GoesOnAtColumn1) {
    const std::string text(creditText);
    struct Case {
        int position;
        std::string expected;
    };
    // At 70, eleven characters fit and three wrap; at 80, one fits and thirteen wrap. At 67 the
    // copy ends exactly on column 80, so nothing wraps.
    const Case cases[] = {
        {70, text.substr(11) + std::string(66, '.') + text.substr(0, 11)},
        {80, text.substr(1) + std::string(66, '.') + text.substr(0, 1)},
        {67, std::string(66, '.') + text},
        {1, text + std::string(66, '.')},
    };
    for (const Case& c : cases) {
        VirtualConsole console;
        dotCreditRow(console);
        drawCreditCopy(console, c.position);
        EXPECT_EQ(rowText(console.screen(), creditRow), c.expected) << "position " << c.position;
        // A copy that spilled into the next row instead of wrapping would show here.
        EXPECT_EQ(rowText(console.screen(), creditRow + 1), std::string(80, ' '));
    }
}

TEST(CreditLineTest, PositionsMoveOneColumnAndWrapFrom80To1) {
    EXPECT_EQ(nextCreditPosition(1), 2);
    EXPECT_EQ(nextCreditPosition(79), 80);
    EXPECT_EQ(nextCreditPosition(80), 1);
}

TEST(CreditLineTest, AStepDrawsBothCopiesThenMovesThemAndWaitsATenth) {
    VirtualConsole console;
    dotCreditRow(console);
    CreditPositions positions{80, 40};
    double start = console.now();
    titleAnimationStep(console, positions);
    EXPECT_EQ(positions.first, 1);
    EXPECT_EQ(positions.second, 41);
    EXPECT_EQ(rowText(console.screen(), creditRow), dottedRowWith({80, 40}));
    // A clock tick lasts about 0.0549 seconds, so the bounds accept a wait of one to two ticks.
    EXPECT_GE(console.now() - start, 0.054);
    EXPECT_LE(console.now() - start, 0.11);

    // The next step starts at column 1; the blanks in front wiped columns 80 and 40.
    titleAnimationStep(console, positions);
    std::string expected = dottedRowWith({1, 41});
    expected[79] = ' ';
    expected[39] = ' ';
    EXPECT_EQ(rowText(console.screen(), creditRow), expected);
    EXPECT_FALSE(console.screen().cursorVisible());
}

}  // namespace
}  // namespace triovang
