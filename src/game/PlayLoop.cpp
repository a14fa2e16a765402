#include "game/PlayLoop.h"

#include <optional>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "game/Board.h"
#include "game/Capture.h"
#include "game/CatchBox.h"
#include "game/StarPlacement.h"
#include "ui/KeyInput.h"

namespace triovang {
namespace {

std::optional<Direction> arrowDirection(const std::string& key) {
    if (key == keys::up) return Direction::up;
    if (key == keys::down) return Direction::down;
    if (key == keys::left) return Direction::left;
    if (key == keys::right) return Direction::right;
    return std::nullopt;
}

// The box must stay wholly on the Board.
bool moveAllowed(const GameState& game, Direction direction) {
    switch (direction) {
        case Direction::up:
            return game.boxRow > 1;
        case Direction::down:
            return game.boxRow < lastBoxRow;
        case Direction::left:
            return game.boxColumn > 1;
        case Direction::right:
            return game.boxColumn < lastBoxColumn;
    }
    return false;
}

// Acts on the pass's key; true when it moved the box or was Esc, which skip the capture check.
bool handleGameKey(Console& console, GameState& game) {
    if (game.gameKey.empty()) return false;
    if (game.gameKey == keys::escape) return true;
    std::optional<Direction> direction = arrowDirection(game.gameKey);
    if (direction && moveAllowed(game, *direction)) {
        shiftCatchBox(console, game, *direction);
        return true;
    }
    refuseKey(console);
    return false;
}

}  // namespace

// Until the pause after the last star has passed, only a key can change anything; an attempt
// that placed no star is repeated in the very next pass.
bool runPlayPass(Console& console, GameState& game) {
    if (pauseHasPassedSince(console, game.lastSpawnTime)) {
        if (!placeStar(console, game)) console.dueAtOnce();
    } else {
        console.nothingDueBefore(game.lastSpawnTime + placementPauseSeconds);
    }
    game.gameKey = console.pollKey();
    bool skipCapture = handleGameKey(console, game);
    if (!skipCapture && game.starCount < starLimit) tryCapture(console, game);
    return game.gameKey == keys::escape || game.starCount >= starLimit;
}

bool runPlayLoop(Console& console, GameState& game) {
    while (!runPlayPass(console, game)) {
    }
    return game.gameKey == keys::escape;
}

}  // namespace triovang
