/*
 * Exercises tryCapture on a virtual console, from a freshly drawn screen with the box at row 1,
 * column 1. Stars are stood on the Board and the screen together, tryCapture runs once, and then
 * the Board, screen, counters, tones and clock are compared with what three stars in the box
 * should bring about. A capture removes two of the three stars, adds 2 to the score, plays a tune
 * and waits about a second of virtual time. With another number of stars in the box nothing may
 * change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Clock.h"
#include "game/Capture.h"
#include "game/GameTestSupport.h"

namespace triovang {
namespace {

using test::BoardCell;

// Star positions are Board cells, so with the box over rows 1 to 3 and columns 1 to 3 a star at
// (1,4) or (4,1) lies outside.
struct CaptureCase {
    const char* name;
    std::vector<BoardCell> stars;  // the box stands at row 1, column 1
    bool caught;
};

TEST(CaptureTest, OnlyExactlyThreeStarsInTheBoxAreCaught) {
    // The cases separate stars in the box from stars on the Board. "two and one outside" has three
    // on the Board but two in the box, so it must not count as a capture.
    const std::vector<CaptureCase> cases = {
        {"none", {}, false},
        {"one", {{2, 2}}, false},
        {"two and one outside", {{1, 1}, {3, 3}, {1, 4}}, false},
        {"three", {{1, 1}, {2, 2}, {3, 3}}, true},
        {"three and two outside", {{1, 1}, {1, 2}, {3, 1}, {4, 1}, {2, 4}}, true},
        {"four", {{1, 1}, {1, 2}, {2, 1}, {3, 3}}, false},
    };
    for (const CaptureCase& c : cases) {
        test::PollWatchingConsole console;
        GameState game;
        test::startGame(console, game);
        for (BoardCell cell : c.stars) test::standStar(console, game, cell);
        // Starting from values other than zero shows both an unwanted change and a score that is
        // overwritten instead of increased: 40 must become 42.
        game.playerScore[1] = 40;
        game.lastCaptureTime = 123;
        const Board before = game.board;
        const double start = console.now();

        tryCapture(console, game);

        if (!c.caught) {
            EXPECT_TRUE(console.tones().empty()) << c.name;
            // The clock must not move at all, so a call without a capture costs the game no time.
            EXPECT_EQ(console.now(), start) << c.name;
            EXPECT_EQ(game.board, before) << c.name;
            EXPECT_EQ(game.playerScore[1], 40) << c.name;
            EXPECT_EQ(game.lastCaptureTime, 123) << c.name;
            continue;
        }
        // Stars outside the box stay in the count: five on the Board with three in the box leave 5
        // - 2 = 3.
        const int starsBefore = static_cast<int>(c.stars.size());
        EXPECT_EQ(game.starCount, starsBefore - 2) << c.name;
        EXPECT_EQ(test::starsOnBoard(game), starsBefore - 2) << c.name;
        EXPECT_EQ(test::starsOnScreen(console.screen()), starsBefore - 2) << c.name;
        EXPECT_TRUE(test::playfieldAgrees(console.screen(), game)) << c.name;
        for (BoardCell cell : c.stars) {
            if (!boxContains(game, cell.row, cell.column)) {
                EXPECT_EQ(game.board[cell.row][cell.column], 1) << c.name;
            }
        }
        EXPECT_EQ(game.playerScore[1], 42) << c.name;
        EXPECT_EQ(test::cellsText(console.screen(), 22, 62, 66), "   42") << c.name;
        EXPECT_EQ(test::cellsText(console.screen(), 22, 27, 31),
                  "    " + std::to_string(starsBefore - 2))
            << c.name;
        // The stored time equals the timer read after the call, so it belongs to the end of the
        // wait and not to its start.
        EXPECT_EQ(game.lastCaptureTime, console.timerSeconds()) << c.name;
        // One second's wait: 18 tick changes, the first of which may come at once.
        const double waited = console.now() - start;
        EXPECT_GT(waited, 17 * secondsPerTick - 1e-6) << c.name;
        EXPECT_LT(waited, 18 * secondsPerTick + 1e-6) << c.name;
    }
}

// Five tones of 2 ticks, one after another, take 10 ticks, which fits in a wait of at least 17.
// The first tone must start at the moment of the call.
TEST(CaptureTest, TheTuneIsQueuedBeforeTheWaitAndSoundsDuringIt) {
    test::PollWatchingConsole console;
    GameState game;
    test::startGame(console, game);
    for (BoardCell cell : {BoardCell{1, 1}, BoardCell{2, 2}, BoardCell{3, 3}}) {
        test::standStar(console, game, cell);
    }
    const double start = console.now();
    tryCapture(console, game);
    const std::vector<double> frequencies = {500, 800, 500, 800, 500};
    // A fatal check, because the loop below indexes the tones by the expected count.
    ASSERT_EQ(console.tones().size(), frequencies.size());
    EXPECT_EQ(console.tones()[0].startSeconds, start);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        EXPECT_EQ(console.tones()[i].frequency, frequencies[i]);
        EXPECT_EQ(console.tones()[i].ticks, 2);
    }
    EXPECT_LT(console.tones().back().startSeconds + 2 * secondsPerTick, console.now());
}

TEST(CaptureTest, KeysTypedDuringTheWaitStayQueued) {
    test::PollWatchingConsole console;
    GameState game;
    test::startGame(console, game);
    for (BoardCell cell : {BoardCell{1, 1}, BoardCell{2, 2}, BoardCell{3, 3}}) {
        test::standStar(console, game, cell);
    }
    // The key falls due halfway through the wait. It must still be there afterwards, so the wait
    // may not read or clear the queue.
    console.pushKey("x", 0.5);
    tryCapture(console, game);
    EXPECT_EQ(console.pendingKeys(), 1);
    EXPECT_EQ(console.pollKey(), "x");
}

TEST(CaptureTest, TheStarThatStaysIsTheOneNumberedKeepInReadingOrder) {
    // Reading order: (1,3) first, then (2,1), then (3,2); column order would differ.
    const std::vector<BoardCell> stars = {{1, 3}, {2, 1}, {3, 2}};
    for (int keep = 1; keep <= 3; ++keep) {
        // One draw in [0, 1) picks the star: int(draw * 3) + 1. For keep = 2 the seed must give a
        // first draw from 1/3 up to 2/3.
        double seed = test::findSeed(1, [keep](const std::vector<double>& v) {
            return static_cast<int>(v[0] * 3) + 1 == keep;
        });
        test::PollWatchingConsole console;
        GameState game;
        test::startGame(console, game);
        // The stars are stood in an order other than reading order, so the order of placing cannot
        // pass for the order of numbering.
        for (BoardCell cell : {BoardCell{3, 2}, BoardCell{1, 3}, BoardCell{2, 1}}) {
            test::standStar(console, game, cell);
        }
        // Seeding comes right before the capture, so that its first draw is the one findSeed
        // predicted.
        console.seedRandom(seed);
        tryCapture(console, game);
        for (int i = 0; i < 3; ++i) {
            BoardCell cell = stars[i];
            bool stays = i + 1 == keep;
            const Cell& shown =
                console.screen().cell(cellScreenRow(cell.row), cellScreenColumn(cell.column));
            EXPECT_EQ(game.board[cell.row][cell.column], stays ? 1 : 0) << keep << " " << cell;
            EXPECT_EQ(shown.ch, stays ? '*' : ' ') << keep << " " << cell;
            // Erased cells are also black on light grey, since they still lie in the lit box.
            EXPECT_EQ(shown.attr, makeTextAttr(0, 7)) << keep << " " << cell;
        }
        EXPECT_EQ(game.starCount, 1);
    }
}

}  // namespace
}  // namespace triovang
