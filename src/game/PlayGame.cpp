#include "game/PlayGame.h"

#include "game/Board.h"
#include "game/GameOver.h"
#include "game/GameScreen.h"
#include "game/PlayLoop.h"
#include "scorescreens/ScoreEntry.h"
#include "state/ProgramState.h"

namespace triovang {

void playGame(Console& console, ScoreStore& store, ProgramState& state) {
    GameState& game = state.game;
    game.playerScore[1] = 0;
    game.playerScore[2] = 0;
    clearBoard(game.board);
    drawGameScreen(console, game);
    bool aborted = runPlayLoop(console, game);
    if (!aborted) {
        showGameOver(console);
        updateHighScores(console, store, state);
    }
}

}  // namespace triovang
