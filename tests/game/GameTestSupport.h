// Helpers for the game's tests: a game screen with stars stood on it, random
// draws predicted from a seed, and a console that reports every key poll.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "console/Cp437.h"
#include "console/Random.h"
#include "game/Board.h"
#include "game/CatchBox.h"
#include "game/GameScreen.h"
#include "state/GameState.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"

namespace triovang::test {

struct BoardCell {
    int row;
    int column;
    bool operator==(const BoardCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BoardCell& cell) {
    return out << "(" << cell.row << "," << cell.column << ")";
}

// The rowColours text of n neighbouring cells in one colour pair.
inline std::string colourRun(int foreground, int background, int n, bool blink = false) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out.append(i > 0 ? " " : "").append(colours(foreground, background, blink));
    return out;
}

// The values randomUnit gives after seedRandom(seed).
inline std::vector<double> drawsAfterSeed(double seed, int count) {
    Random random;
    random.seed(seed);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(random.unit());
    return values;
}

// The cell that two successive random values draw, row first.
inline BoardCell cellOf(double rowValue, double columnValue) {
    return {static_cast<int>(rowValue * boardRows) + 1,
            static_cast<int>(columnValue * boardColumns) + 1};
}

// The first seed 1, 2, .. whose draws satisfy the wish.
inline double findSeed(int draws, const std::function<bool(const std::vector<double>&)>& wish) {
    for (int seed = 1; seed < 1000000; ++seed) {
        if (wish(drawsAfterSeed(seed, draws))) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// Moves the virtual clock to the middle of the tick `ticks` after the current one.
inline void advanceTicks(VirtualConsole& console, int ticks) {
    double target = (std::floor(console.now() * ticksPerSecond) + ticks + 0.5) / ticksPerSecond;
    console.advance(target - console.now());
}

// The characters of columns first..last of a row, as UTF-8.
inline std::string cellsText(const ScreenModel& screen, int row, int first, int last) {
    std::string bytes;
    for (int column = first; column <= last; ++column) {
        bytes += static_cast<char>(screen.cell(row, column).ch);
    }
    return cp437ToUtf8(bytes);
}

inline int starsOnBoard(const GameState& game) {
    int count = 0;
    for (int row = 1; row <= boardRows; ++row) {
        for (int column = 1; column <= boardColumns; ++column) count += game.board[row][column];
    }
    return count;
}

inline int starsOnScreen(const ScreenModel& screen) {
    int count = 0;
    for (int row = 1; row <= boardRows; ++row) {
        for (int column = 1; column <= boardColumns; ++column) {
            count += screen.cell(cellScreenRow(row), cellScreenColumn(column)).ch == '*';
        }
    }
    return count;
}

// A star put on the Board and the screen as a game would show it.
inline void standStar(VirtualConsole& console, GameState& game, BoardCell cell) {
    game.board[cell.row][cell.column] = 1;
    ++game.starCount;
    setColours(console, boxContains(game, cell.row, cell.column) ? litColours : plainColours);
    console.locate(cellScreenRow(cell.row), cellScreenColumn(cell.column), false);
    console.printText("*");
}

inline TextAttr attrOf(ColourPair colours) {
    return makeTextAttr(colours.foreground, colours.background);
}

// Whether the screen's box area is lit and its stars agree with the Board; the message says where
// not.
inline ::testing::AssertionResult playfieldAgrees(const ScreenModel& screen,
                                                  const GameState& game) {
    int boxTop = 5 + game.boxRow;
    int boxLeft = 20 + 2 * game.boxColumn;
    for (int row = 6; row <= 16; ++row) {
        for (int column = 21; column <= 57; ++column) {
            const Cell& cell = screen.cell(row, column);
            bool inBox =
                row >= boxTop && row < boxTop + 3 && column >= boxLeft && column < boxLeft + 7;
            bool starColumn = column % 2 == 1 && column >= 23 && column <= 55;
            char expected = ' ';
            if (starColumn && game.board[row - 5][(column - 21) / 2] == 1) expected = '*';
            if (cell.ch != expected) {
                return ::testing::AssertionFailure() << "character at " << row << "," << column;
            }
            if (inBox && cell.attr != attrOf(litColours)) {
                return ::testing::AssertionFailure()
                       << "plain cell in the box at " << row << "," << column;
            }
            if (!inBox && backgroundOf(cell.attr) != 0) {
                return ::testing::AssertionFailure()
                       << "lit cell outside the box at " << row << "," << column;
            }
            if (!inBox && expected == '*' && cell.attr != attrOf(plainColours)) {
                return ::testing::AssertionFailure()
                       << "star not white at " << row << "," << column;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A virtual console that calls onPoll before every pollKey and keyWaiting.
using PollWatchingConsole = VirtualConsole;

// A cleared Board and a freshly drawn game screen.
inline void startGame(VirtualConsole& console, GameState& game) {
    clearBoard(game.board);
    drawGameScreen(console, game);
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { startGame(console, game); }
    void stand(std::initializer_list<BoardCell> cells) {
        for (BoardCell cell : cells) standStar(console, game, cell);
    }
    // No placement is due in the passes that follow, as long as the clock stays within 0.3 s.
    void holdPlacement() { game.lastSpawnTime = console.timerSeconds(); }
    int beeps() const { return console.countTones(200, 1); }

    PollWatchingConsole console;
    GameState game;
};

}  // namespace triovang::test
