/*
 * Counts the stars under the CatchBox and, when there are exactly three, queues the tune, waits,
 * removes two stars and adds the points. Board, screen and starCount change together in
 * removeStar; the displayed count and score follow once both stars are gone.
 */
#include "game/Capture.h"

#include <array>

#include "console/Console.h"
#include "game/Board.h"
#include "game/CatchBox.h"
#include "game/GameScreen.h"

namespace triovang {
namespace {

constexpr int starsToCatch = 3;
constexpr int pointsPerCapture = 2;
constexpr double captureWaitSeconds = 1;

struct ToneStep {
    double frequency;
    double ticks;
};
constexpr std::array<ToneStep, 5> captureTune = {{
    {500, 2},
    {800, 2},
    {500, 2},
    {800, 2},
    {500, 2},
}};

int starsInBox(const GameState& game) {
    int count = 0;
    for (int row = game.boxRow; row < game.boxRow + boxSize; ++row) {
        for (int column = game.boxColumn; column < game.boxColumn + boxSize; ++column) {
            // The sum is the number of stars as long as cells hold only 0 or 1.
            count += game.board[row][column];
        }
    }
    return count;
}

// The tones are queued and sound during the wait that follows.
void soundCaptureTune(Console& console) {
    for (const ToneStep& tone : captureTune) console.soundTone(tone.frequency, tone.ticks);
}

void removeStar(Console& console, GameState& game, int row, int column) {
    game.board[row][column] = 0;
    // The cell lies inside the box, so its blank needs the lit colours; plain ones would leave a
    // dark hole.
    setColours(console, litColours);
    console.locate(cellScreenRow(row), cellScreenColumn(column), false);
    console.printText(" ");
    --game.starCount;
}

// Stars are numbered 1..3 in reading order; every one but keep vanishes.
void removeAllBut(Console& console, GameState& game, int keep) {
    int number = 0;
    for (int row = game.boxRow; row < game.boxRow + boxSize; ++row) {
        for (int column = game.boxColumn; column < game.boxColumn + boxSize; ++column) {
            if (game.board[row][column] != 1) continue;
            ++number;
            if (number != keep) removeStar(console, game, row, column);
        }
    }
}

}  // namespace

void tryCapture(Console& console, GameState& game) {
    // Four or more stars are no capture either.
    if (starsInBox(game) != starsToCatch) return;
    soundCaptureTune(console);
    console.waitSeconds(captureWaitSeconds);
    // For a draw from 0 up to but not including 1 this gives 1, 2 or 3: 0.5 becomes 1.5, is cut to
    // 1, and keep is 2, so the first and third stars vanish.
    int keep = static_cast<int>(console.randomUnit() * starsToCatch) + 1;
    removeAllBut(console, game, keep);
    showStarCount(console, game);
    game.playerScore[1] += pointsPerCapture;
    showScore(console, game);
    // Read after the wait, so the recorded time is the end of the capture, not its start.
    game.lastCaptureTime = console.timerSeconds();
}

}  // namespace triovang
