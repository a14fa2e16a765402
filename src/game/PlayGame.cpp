/*
 * Resets the scores and the Board, plays the game while the console records it, and hands the
 * finished record to a shelf. The recorded part is a function of its own that knows nothing of the
 * recording, so a replay can run it after restoreGameStart. Start values are copied before play
 * begins, the score is read back afterwards.
 */
#include "game/PlayGame.h"

#include <optional>

#include "console/Console.h"
#include "game/Board.h"
#include "game/GameOver.h"
#include "game/GameScreen.h"
#include "game/PlayLoop.h"
#include "game/ReplayShelf.h"
#include "game/RuleVersion.h"
#include "scores/ScoreEntry.h"
#include "state/ProgramState.h"

namespace triovang {

bool playRecordedPart(Console& console, GameState& game) {
    game.playerScore[1] = 0;
    game.playerScore[2] = 0;
    clearBoard(game.board);
    drawGameScreen(console, game);
    bool aborted = runPlayLoop(console, game);
    if (!aborted) showGameOver(console);
    return aborted;
}

void restoreGameStart(Console& console, GameState& game, const GameStart& start) {
    console.setGeneratorState(start.generatorState);
    game.lastSpawnTime = start.lastSpawnTime;
    game.lastCaptureTime = start.lastCaptureTime;
}

// The record covers the game up to its last key; the score entry that follows is not
// part of the game.
void playGame(Console& console, FileLayer& files, ProgramState& state, ReplayShelf& shelf) {
    GameState& game = state.game;
    ReplayFile replay;
    replay.ruleVersion = gameRuleVersion;
    // The tick stays 0 here and is filled in from the log once recording has finished.
    replay.start = GameStart{console.generatorState(), 0, game.lastSpawnTime, game.lastCaptureTime};
    console.startRecording();
    bool aborted = playRecordedPart(console, game);
    std::optional<MachineLog> log = console.finishRecording();
    // Comes before the test on log, so a game whose recording yielded nothing still gets its score
    // entry.
    if (!aborted) updateHighScores(console, files, state);
    if (!log) return;
    replay.start.startTick = log->startTick;
    replay.log = std::move(*log);
    replay.endedByEsc = aborted;
    replay.score = game.playerScore[1];
    shelf.keep(std::move(replay), state.scores.table);
}

void playGame(Console& console, FileLayer& files, ProgramState& state) {
    NoReplayShelf shelf;
    playGame(console, files, state, shelf);
}

void playGameFrom(Console& console, FileLayer& files, ProgramState& state, ReplayShelf& shelf,
                  std::uint64_t generatorState) {
    // Must come first, because playGame copies the generator state into the replay's start.
    console.setGeneratorState(generatorState);
    playGame(console, files, state, shelf);
}

}  // namespace triovang
