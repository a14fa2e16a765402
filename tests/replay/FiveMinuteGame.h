// A game of five minutes with 600 key presses, recorded on the virtual machine: a
// player who presses an arrow every half second (the move that puts exactly three
// stars in the box when there is one, else two, else the emptiest), and Esc at the
// end. What the replay's size and speed are measured on.
#pragma once

#include <random>
#include <string>

#include "console/Keys.h"
#include "game/PlayGame.h"
#include "game/ReplayFile.h"
#include "game/RuleVersion.h"
#include "state/GameState.h"
#include "support/VirtualConsole.h"

namespace triovang::test {

struct FiveMinuteGame {
    ReplayFile replay;
    int keysTaken = 0;
    bool endedByEsc = false;
};

inline int starsInBoxAt(const GameState& game, int row, int column) {
    int n = 0;
    for (int r = row; r < row + 3; ++r) {
        for (int c = column; c < column + 3; ++c) n += game.board[r][c];
    }
    return n;
}

inline std::string playersMove(const GameState& game, std::mt19937& random) {
    struct Move {
        const std::string* key;
        int rows;
        int columns;
    };
    const Move moves[] = {
        {&keys::up, -1, 0}, {&keys::down, 1, 0}, {&keys::left, 0, -1}, {&keys::right, 0, 1}};
    const std::string* best = moves[random() % 4].key;
    int bestValue = -100;
    for (const Move& move : moves) {
        int row = game.boxRow + move.rows;
        int column = game.boxColumn + move.columns;
        if (row < 1 || row > boardRows - 2 || column < 1 || column > boardColumns - 2) continue;
        int n = starsInBoxAt(game, row, column);
        int value = n == 3 ? 100 : n == 2 ? 50 : n < 2 ? 10 + static_cast<int>(random() % 5) : -n;
        if (value > bestValue) {
            bestValue = value;
            best = move.key;
        }
    }
    return *best;
}

inline FiveMinuteGame recordFiveMinuteGame(unsigned seed = 1) {
    constexpr int presses = 600;
    VirtualConsole console(12 * 3600.0);
    console.setScriptMargin(3600);
    GameState game;
    console.seedRandom(seed);
    std::mt19937 random(seed);
    double next = console.now() + 0.5;
    double end = console.now() + 300;
    int pushed = 0;
    FiveMinuteGame out;
    console.onPoll = [&] {
        if (pushed < presses && console.now() >= next) {
            console.pushKey(playersMove(game, random));
            ++pushed;
            next += 0.5;
        } else if (pushed == presses && console.now() >= end) {
            console.pushKey(keys::escape);
            ++pushed;
        } else if (pushed > presses && console.pendingKeys() == 0) {
            console.pushKey(keys::space, 1);
        }
    };
    console.onKeyTaken = [&](const std::string&) { ++out.keysTaken; };
    out.replay.ruleVersion = gameRuleVersion;
    out.replay.start =
        GameStart{console.generatorState(), 0, game.lastSpawnTime, game.lastCaptureTime};
    console.startRecording();
    out.endedByEsc = playRecordedPart(console, game);
    if (auto log = console.finishRecording()) out.replay.log = *log;
    out.replay.start.startTick = out.replay.log.startTick;
    out.replay.endedByEsc = out.endedByEsc;
    out.replay.score = game.playerScore[1];
    return out;
}

}  // namespace triovang::test
