/*
 * Takes the program from its first console call into the endless round of menu and choice.
 * Start-up sets the error trap, the console, the pause, the random seed and the player count in
 * that order, then shows the title screen. After that the main loop stores each choice in the
 * state and runs it: a game, the instructions, the scores or the end. The shorter overloads do the
 * same with a shelf that is their own NoReplayShelf.
 */
#include "shell/Startup.h"

#include <cmath>
#include <cstdint>

#include "console/Console.h"
#include "errorbox/DiskErrorBox.h"
#include "game/PlayGame.h"
#include "game/ReplayShelf.h"
#include "game/WorldGames.h"
#include "scores/ScoreStore.h"
#include "scorescreens/ScoreTableScreen.h"
#include "screens/Instructions.h"
#include "screens/TitleScreen.h"
#include "shell/MainMenu.h"
#include "state/ProgramState.h"
#include "ui/ClearedEnd.h"

namespace triovang {
namespace {

constexpr double startupPassSeconds = 0.3;

void showHighScores(Console& console, ScoreStore& store, ProgramState& state) {
    state.scores.scoreFileStatus = store.load(state.scores.table, state.errors);
    // Status 0 means the load succeeded; only then is the table in the state fit to show.
    if (state.scores.scoreFileStatus == 0) {
        showScoreTable(console, state.scores.table);
    } else {
        showDiskErrorBox(console, state.scores.scoreFileStatus);
    }
}

// A game played for a world table is kept in the replays folder too.
class BothShelves : public ReplayShelf {
  public:
    // Holds references only, so both shelves must outlive this object.
    BothShelves(ReplayShelf& first, ReplayShelf& second) : first_(first), second_(second) {}
    void keep(ReplayFile replay, const ScoreTable& table) override {
        // The first shelf gets a copy because the replay is still needed; the second is the last
        // user and gets it moved. Swapping the two calls without the move would hand on an emptied
        // replay.
        first_.keep(replay, table);
        second_.keep(std::move(replay), table);
    }

  private:
    ReplayShelf& first_;
    ReplayShelf& second_;
};

}  // namespace

void startupPause(Console& console, ProgramState& state) {
    std::int64_t count = 500;
    float t0 = 0;
    float t1 = 0;
    do {
        // Each pass spins twice as long as the one before, 1000, 2000, 4000 and so on, until a
        // single pass takes more than 0.3 seconds on this machine.
        count *= 2;
        t0 = console.timerSeconds();
        // After the loop this holds the start of the last pass, not its end.
        state.game.lastSpawnTime = t0;
        console.spin(count);
        // The absolute value lets a timer that jumps back by more than 0.3 seconds end the loop
        // too.
        t1 = console.timerSeconds();
    } while (!(std::fabs(t1 - t0) > startupPassSeconds));
}

void runProgram(Console& console, ScoreStore& store, ReplayShelf& replays, ProgramState& state,
                WorldGames* world) {
    installErrorTrap(state.errors, console);
    console.consoleInit();
    startupPause(console, state);
    // This has to come before the title screen, whose sparkle already draws random numbers.
    console.seedRandom(console.timerSeconds());
    state.playerCount = 1;
    showTitleScreen(console);
    runMainLoop(console, store, replays, state, world);
}

void runProgram(Console& console, ScoreStore& store, ProgramState& state) {
    NoReplayShelf replays;
    runProgram(console, store, replays, state);
}

void runMenuChoice(Console& console, ScoreStore& store, ReplayShelf& replays, ProgramState& state,
                   WorldGames* world) {
    switch (state.menuChoice) {
        case MenuChoice::endProgram:
            // There is no break here: this call must not return, or control would run on into the
            // instructions.
            endWithClearedScreen(console);
        case MenuChoice::instructions:
            showInstructions(console);
            break;
        case MenuChoice::highScores:
            showHighScores(console, store, state);
            break;
        case MenuChoice::playGame:
            if (world) {
                // Lives on the stack for this one game, which is long enough as the game is played
                // within the calls below.
                BothShelves both(replays, *world);
                // With a seed from the world table the game is played from that seed. Without one
                // it is played as an ordinary game, and its replay still goes to both shelves.
                if (auto seed = world->startGame())
                    playGameFrom(console, store, state, both, *seed);
                else
                    playGame(console, store, state, both);
            } else {
                playGame(console, store, state, replays);
            }
            break;
    }
}

void runMenuChoice(Console& console, ScoreStore& store, ProgramState& state) {
    NoReplayShelf replays;
    runMenuChoice(console, store, replays, state);
}

void runMainLoop(Console& console, ScoreStore& store, ReplayShelf& replays, ProgramState& state,
                 WorldGames* world) {
    while (true) {
        // The choice travels through the state: runMenuChoice reads menuChoice there and takes no
        // argument for it. The loop has no exit of its own.
        state.menuChoice = showMainMenu(console);
        runMenuChoice(console, store, replays, state, world);
    }
}

void runMainLoop(Console& console, ScoreStore& store, ProgramState& state) {
    NoReplayShelf replays;
    runMainLoop(console, store, replays, state);
}

}  // namespace triovang
