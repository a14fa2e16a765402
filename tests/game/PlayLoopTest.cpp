/*
 * Checks what a single pass of the play loop does with a key, with a capture and with the star
 * that fills the board to its limit. A test sets up stars and the spawn time, queues at most one
 * key and runs one pass, then compares the state, the tones and the screen. Tones serve as
 * evidence: a refused key gives one and a capture gives five. The hold on placement has to be
 * renewed before a pass that should bring no star, since virtual time moves on between passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Keys.h"
#include "game/GameTestSupport.h"
#include "game/PlayLoop.h"
#include "support/ScreenText.h"

namespace triovang {
namespace {

using test::BoardCell;

class PlayKeyTest : public test::GameTest {};

TEST_F(PlayKeyTest, ArrowsMoveTheBoxOneCellAndAreRefusedAtEachEdge) {
    // One key press with the box position expected after it and whether it should be refused with
    // a beep.
    struct Step {
        std::string key;
        int row, column;
        bool refused;
    };
    std::vector<Step> steps = {{keys::up, 1, 1, true}, {keys::left, 1, 1, true}};
    // Appends the given number of successful moves and then one more press that the edge refuses.
    // The reference into steps is taken anew in each round, because push_back may move the
    // elements.
    auto repeat = [&](const std::string& key, int times, int dRow, int dColumn) {
        for (int i = 0; i < times; ++i) {
            const Step& last = steps.back();
            steps.push_back({key, last.row + dRow, last.column + dColumn, false});
        }
        steps.push_back({key, steps.back().row, steps.back().column, true});
    };
    // A tour along the four edges: 14 steps right reach column 15, 8 down reach row 9, and the way
    // back ends at 1,1. With the two refusals at the start and one at each edge, that makes the 6
    // tones expected below.
    repeat(keys::right, 14, 0, 1);
    repeat(keys::down, 8, 1, 0);
    repeat(keys::left, 14, 0, -1);
    repeat(keys::up, 8, -1, 0);

    for (const Step& step : steps) {
        int beepsBefore = beeps();
        holdPlacement();
        console.pushKey(step.key);
        EXPECT_FALSE(runPlayPass(console, game));
        ASSERT_EQ(game.boxRow, step.row);
        ASSERT_EQ(game.boxColumn, step.column);
        ASSERT_EQ(beeps() - beepsBefore, step.refused ? 1 : 0) << step.row << "," << step.column;
        ASSERT_TRUE(test::playfieldAgrees(console.screen(), game));
    }
    EXPECT_EQ(game.starCount, 0);
    EXPECT_EQ(console.tones().size(), 6u);
}

TEST_F(PlayKeyTest, EveryOtherKeyBeepsOnceAndChangesNothing) {
    // From 2,2 the box could move in all four directions, so a key wrongly taken for an arrow
    // would show. Of the two stars, only the one at 2,2 lies in the box, so no capture interferes.
    shiftCatchBox(console, game, Direction::down);
    shiftCatchBox(console, game, Direction::right);
    stand({{2, 2}, {5, 5}});
    const std::string screen = screenText(console.screen());
    const std::vector<std::string> others = {"a",
                                             "Z",
                                             "1",
                                             keys::enter,
                                             keys::space,
                                             keys::tab,
                                             keys::home,
                                             keys::end,
                                             keys::pageDown,
                                             keys::del,
                                             keys::insert,
                                             keys::ctrlY,
                                             keys::shiftTab,
                                             keys::function(1),
                                             keys::function(10)};
    for (const std::string& key : others) {
        holdPlacement();
        console.pushKey(key);
        EXPECT_FALSE(runPlayPass(console, game));
    }
    EXPECT_EQ(beeps(), static_cast<int>(others.size()));
    EXPECT_EQ(game.boxRow, 2);
    EXPECT_EQ(game.boxColumn, 2);
    EXPECT_EQ(screenText(console.screen()), screen);
    EXPECT_TRUE(test::playfieldAgrees(console.screen(), game));

    holdPlacement();
    EXPECT_FALSE(runPlayPass(console, game));  // no key at all
    EXPECT_EQ(beeps(), static_cast<int>(others.size()));
}

TEST_F(PlayKeyTest, EscEndsTheLoopAtOnceWithoutACaptureCheck) {
    // Three stars in the box would be caught by an ordinary pass, so silence and an unchanged
    // count show that Esc leaves before the check.
    stand({{1, 1}, {2, 2}, {3, 3}});
    holdPlacement();
    console.pushKey(keys::escape);
    EXPECT_TRUE(runPlayLoop(console, game));
    EXPECT_TRUE(console.tones().empty());
    EXPECT_EQ(game.starCount, 3);
    EXPECT_EQ(game.playerScore[1], 0);
}

TEST_F(PlayKeyTest, APassThatMovesTheBoxOntoThreeStarsLeavesTheCatchToTheNextPass) {
    // The box starts on columns 1 to 3, just left of these stars, and one step right takes all
    // three in.
    stand({{1, 4}, {2, 4}, {3, 4}});
    holdPlacement();
    console.pushKey(keys::right);
    EXPECT_FALSE(runPlayPass(console, game));
    EXPECT_EQ(game.boxColumn, 2);
    EXPECT_TRUE(console.tones().empty());
    EXPECT_EQ(game.starCount, 3);

    holdPlacement();
    EXPECT_FALSE(runPlayPass(console, game));
    // The catch takes two of the three stars, leaves one and adds two points.
    EXPECT_EQ(console.tones().size(), 5u);
    EXPECT_EQ(game.starCount, 1);
    EXPECT_EQ(game.playerScore[1], 2);
}

// Two stars in the box and every other cell but the box's free ones filled up to `stars`.
void fillAround(VirtualConsole& console, GameState& game, int stars) {
    // The box must still be at its starting place, as these two stars are meant to lie in it.
    // Filling stops at the wanted count, or sooner if the cells outside the box run out, so the
    // caller checks the count.
    test::standStar(console, game, {1, 1});
    test::standStar(console, game, {1, 2});
    for (int row = 1; row <= boardRows && game.starCount < stars; ++row) {
        for (int column = 1; column <= boardColumns && game.starCount < stars; ++column) {
            if (!boxContains(game, row, column)) test::standStar(console, game, {row, column});
        }
    }
}

TEST(StarLimitTest, ThePassThatPlacesThe170thStarEndsTheGameWithoutACapture) {
    // The first draw lands on a free cell of the box, making three stars in it.
    double seed = test::findSeed(2, [](const std::vector<double>& v) {
        BoardCell cell = test::cellOf(v[0], v[1]);
        // Leaves out 1,1 and 1,2, which are taken: a draw there would be a miss and the attempt
        // would go on to cells the seed was not chosen for.
        return cell.row <= 3 && cell.column <= 3 && !(cell.row == 1 && cell.column <= 2);
    });
    struct Case {
        int starsBefore;
        bool ends;
        int starsAfter;
        std::size_t tones;
    };
    // From 169 the new star makes 170 and the game ends, although three stars now lie in the box.
    // From 168 it makes 169, the game goes on, and the capture in the same pass brings the count
    // down to 167 with its five tones.
    for (Case c : {Case{169, true, 170, 0}, Case{168, false, 167, 5}}) {
        test::PollWatchingConsole console;
        GameState game;
        test::startGame(console, game);
        fillAround(console, game, c.starsBefore);
        ASSERT_EQ(game.starCount, c.starsBefore);
        game.lastSpawnTime = console.timerSeconds() - 1;
        console.seedRandom(seed);
        EXPECT_EQ(runPlayPass(console, game), c.ends) << c.starsBefore;
        EXPECT_EQ(game.starCount, c.starsAfter) << c.starsBefore;
        EXPECT_EQ(test::starsOnBoard(game), c.starsAfter) << c.starsBefore;
        EXPECT_EQ(console.tones().size(), c.tones) << c.starsBefore;
        // The counter is five cells wide and right-aligned; two blanks are enough because both
        // results have three digits.
        EXPECT_EQ(test::cellsText(console.screen(), 22, 27, 31),
                  "  " + std::to_string(c.starsAfter));
    }
}

}  // namespace
}  // namespace triovang
