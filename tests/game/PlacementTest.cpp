/*
 * Checks when a star is placed, where it may land and how many random draws an attempt uses.
 * Timing is set up by writing lastSpawnTime or lastCaptureTime by hand and then running passes or
 * moving the virtual clock. Chance is removed by searching for a seed whose first draws meet a
 * condition, with two successive draws naming a cell. The console must be seeded right before the
 * code under test, because a draw in between would shift the whole sequence. Some tests call
 * placeStar directly to see a single attempt, others go through runPlayPass to see when the loop
 * makes one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/Clock.h"
#include "game/GameTestSupport.h"
#include "game/PlayLoop.h"
#include "game/StarPlacement.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

using test::BoardCell;

// Fits the box at its starting place only, rows and columns 1 to 3: cell 3,3 is inside and 4,3 is
// not. It does not follow a box that has moved.
bool inTopLeftBox(BoardCell cell) {
    return cell.row <= 3 && cell.column <= 3;
}

class PlacementTest : public test::GameTest {};

TEST_F(PlacementTest, TheFirstStarComesInTheFirstPassAndTheNextSixTicksLater) {
    game.lastSpawnTime = console.timerSeconds() - 10;  // as start-up left it
    EXPECT_FALSE(runPlayPass(console, game));
    ASSERT_EQ(game.starCount, 1);
    EXPECT_EQ(test::starsOnBoard(game), 1);
    EXPECT_EQ(test::starsOnScreen(console.screen()), 1);
    EXPECT_TRUE(test::playfieldAgrees(console.screen(), game));
    EXPECT_EQ(test::cellsText(console.screen(), 22, 27, 31), "    1");
    EXPECT_EQ(game.lastSpawnTime, console.timerSeconds());

    const float first = game.lastSpawnTime;
    // The bound of 2000 passes turns a star that never comes into a failed assertion instead of an
    // endless loop.
    for (int pass = 0; pass < 2000 && game.starCount == 1; ++pass) runPlayPass(console, game);
    ASSERT_EQ(game.starCount, 2);
    // Spawn times are in seconds, so the difference is divided by the tick length and rounded
    // before it is compared with whole ticks.
    EXPECT_EQ(std::lround((game.lastSpawnTime - first) / secondsPerTick), 6);
    EXPECT_TRUE(test::playfieldAgrees(console.screen(), game));
}

TEST(PlacementMidnightTest, AClockThatWrappedAtMidnightPlacesAtOnce) {
    test::PollWatchingConsole console(86400 - 0.1);
    GameState game;
    test::startGame(console, game);
    // The last star is dated just before midnight, so after the wrap the clock reads far less than
    // lastSpawnTime. A plain wait for the difference to grow would last almost a day.
    game.lastSpawnTime = console.timerSeconds();
    for (int pass = 0; pass < 1000 && game.starCount == 0; ++pass) runPlayPass(console, game);
    EXPECT_EQ(game.starCount, 1);
    // A time near 86400 would mean the star came before the wrap; below 0.1 it came within a tenth
    // of a second after it.
    EXPECT_LT(game.lastSpawnTime, 0.1f);
}

TEST(PlacementAfterCaptureTest, NoStarLandsInTheBoxWithinThreeTenthsOfASecondAfterACapture) {
    const double inBox = test::findSeed(
        2, [](const std::vector<double>& v) { return inTopLeftBox(test::cellOf(v[0], v[1])); });
    const double outsideBox = test::findSeed(
        2, [](const std::vector<double>& v) { return !inTopLeftBox(test::cellOf(v[0], v[1])); });
    struct Case {
        double seed;
        int ticksAfterCapture;
        bool placed;
        ColourPair colours;
    };
    // Three tenths of a second falls between five and six ticks, so the same cell in the box is
    // refused at 5 and accepted at 6. Outside the box there is no wait, even at 0 ticks.
    const Case cases[] = {
        {inBox, 0, false, litColours},
        {inBox, 5, false, litColours},
        {inBox, 6, true, litColours},
        {outsideBox, 0, true, plainColours},
    };
    for (const Case& c : cases) {
        test::PollWatchingConsole console;
        GameState game;
        test::startGame(console, game);
        game.lastCaptureTime = console.timerSeconds();
        // An arbitrary mark: a placement overwrites it with the current time, so finding 7
        // afterwards shows that the attempt was refused.
        game.lastSpawnTime = 7;
        test::advanceTicks(console, c.ticksAfterCapture);
        // Two values give the cell, and the third is what the generator must return next if the
        // attempt drew one cell and no more.
        const std::vector<double> draws = test::drawsAfterSeed(c.seed, 3);
        const BoardCell cell = test::cellOf(draws[0], draws[1]);
        const std::string screen = screenText(console.screen());
        console.seedRandom(c.seed);

        placeStar(console, game);

        const std::string label = std::to_string(c.ticksAfterCapture);
        const Cell& shown =
            console.screen().cell(cellScreenRow(cell.row), cellScreenColumn(cell.column));
        if (!c.placed) {
            EXPECT_EQ(game.starCount, 0) << label;
            EXPECT_EQ(test::starsOnBoard(game), 0) << label;
            EXPECT_EQ(game.lastSpawnTime, 7) << label;
            EXPECT_EQ(screenText(console.screen()), screen) << label;
            // The attempt ends with its one draw: the cell was free.
            EXPECT_EQ(console.randomUnit(), draws[2]) << label;
            continue;
        }
        EXPECT_EQ(game.starCount, 1) << label;
        EXPECT_EQ(game.board[cell.row][cell.column], 1) << label;
        EXPECT_EQ(shown.ch, '*') << label;
        EXPECT_EQ(shown.attr, test::attrOf(c.colours)) << label;
        EXPECT_EQ(game.lastSpawnTime, console.timerSeconds()) << label;
    }
}

TEST_F(PlacementTest, AfterACaptureTheNextStarComesInTheVeryNextPass) {
    const double seed = test::findSeed(3, [](const std::vector<double>& v) {
        return !inTopLeftBox(test::cellOf(v[1], v[2]));  // v[0] chooses the star that stays
    });
    // Three stars in the box make the first pass a capture that leaves one. The hold keeps that
    // pass from placing a star itself, which would use up the draws the seed was chosen for.
    stand({{1, 1}, {2, 2}, {3, 3}});
    holdPlacement();
    console.seedRandom(seed);
    EXPECT_FALSE(runPlayPass(console, game));
    ASSERT_EQ(game.starCount, 1);
    EXPECT_FALSE(runPlayPass(console, game));
    EXPECT_EQ(game.starCount, 2);
    EXPECT_TRUE(test::playfieldAgrees(console.screen(), game));
}

TEST_F(PlacementTest, AnAttemptGivesUpAfterElevenDrawsAndTheNextPassTriesAgain) {
    for (int row = 4; row <= boardRows; ++row) {
        for (int column = 1; column <= boardColumns; ++column) stand({{row, column}});
    }
    // Draws 1..11 hit filled rows 4..11, draw 12 a free cell of rows 1..3.
    const double seed = test::findSeed(24, [](const std::vector<double>& v) {
        // Values go in pairs, so draw 0 uses v[0] and v[1], and draw 10 uses v[20] and v[21]. The
        // twelfth draw is then v[22] and v[23].
        for (int draw = 0; draw < 11; ++draw) {
            if (test::cellOf(v[2 * draw], v[2 * draw + 1]).row < 4) return false;
        }
        return test::cellOf(v[22], v[23]).row < 4;
    });
    const std::vector<double> draws = test::drawsAfterSeed(seed, 25);
    const int starsBefore = game.starCount;
    game.lastSpawnTime = 7;

    console.seedRandom(seed);
    placeStar(console, game);
    EXPECT_EQ(game.starCount, starsBefore);
    EXPECT_EQ(console.randomUnit(), draws[22]);  // exactly 11 draws were made

    // Seeding again replays the eleven misses inside a pass. The failed attempt leaves
    // lastSpawnTime at 7, so the star is still due and the second pass goes on with the twelfth
    // draw.
    console.seedRandom(seed);
    EXPECT_FALSE(runPlayPass(console, game));
    EXPECT_EQ(game.starCount, starsBefore);
    EXPECT_EQ(game.lastSpawnTime, 7);
    EXPECT_FALSE(runPlayPass(console, game));
    EXPECT_EQ(game.starCount, starsBefore + 1);
    const BoardCell twelfth = test::cellOf(draws[22], draws[23]);
    EXPECT_EQ(game.board[twelfth.row][twelfth.column], 1);
    EXPECT_TRUE(test::playfieldAgrees(console.screen(), game));
}

}  // namespace
}  // namespace triovang
