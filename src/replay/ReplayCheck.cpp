/*
 * Runs a recorded game through the program's own game code on a replay machine and judges whether
 * it reaches the score the replay claims. Bytes are parsed first, and only a replay that parses is
 * played.
 */
#include "replay/ReplayCheck.h"

#include "console/Console.h"
#include "console/replay/ReplayMachine.h"
#include "game/PlayGame.h"
#include "state/GameState.h"

namespace triovang {

ReplayVerdict playReplay(const ReplayFile& replay, Machine* stage) {
    ReplayVerdict verdict;
    verdict.start = replay.start;
    ReplayMachine machine(replay.log, stage);
    Console console(machine);
    GameState game;
    restoreGameStart(console, game, replay.start);
    try {
        console.consoleInit();
        verdict.endedByEsc = playRecordedPart(console, game);
        machine.checkFinished();
    } catch (const ReplayBroken& broken) {
        verdict.error = broken.error;
    }
    // Filled in after a broken replay too, so the verdict shows how far the game came.
    verdict.score = game.playerScore[1];
    verdict.board = game.board;
    verdict.ticks = machine.tick();
    // An earlier error stands; a wrong score is reported only for a replay that ran through,
    // together with the score really reached.
    if (!verdict.error && verdict.score != replay.score) {
        verdict.error = ReplayError{ReplayFault::wrongScore, verdict.score};
    }
    return verdict;
}

ReplayVerdict verifyReplay(std::span<const std::uint8_t> bytes) {
    ParsedReplay parsed = parseReplay(bytes);
    if (!parsed.replay) {
        ReplayVerdict verdict;
        verdict.error = parsed.error;
        return verdict;
    }
    return playReplay(*parsed.replay, nullptr);
}

}  // namespace triovang
