#include "shell/Startup.h"

#include <cmath>
#include <cstdint>

#include "console/Console.h"
#include "errorbox/DiskErrorBox.h"
#include "game/PlayGame.h"
#include "game/ReplayShelf.h"
#include "game/WorldGames.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreTableScreen.h"
#include "screens/Instructions.h"
#include "screens/TitleScreen.h"
#include "shell/MainMenu.h"
#include "state/ProgramState.h"
#include "ui/ClearedEnd.h"

namespace triovang {
namespace {

constexpr double startupPassSeconds = 0.3;

void showHighScores(Console& console, FileLayer& files, ProgramState& state) {
    loadScores(files, state.scores, state.errors);
    if (state.scores.scoreFileStatus == 0) {
        showScoreTable(console, state.scores.table);
    } else {
        showDiskErrorBox(console, state.scores.scoreFileStatus);
    }
}

// A game played for a world table is kept in the replays folder too.
class BothShelves : public ReplayShelf {
  public:
    BothShelves(ReplayShelf& first, ReplayShelf& second) : first_(first), second_(second) {}
    void keep(ReplayFile replay, const ScoreTable& table) override {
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
        count *= 2;
        t0 = console.timerSeconds();
        state.game.lastSpawnTime = t0;
        console.spin(count);
        t1 = console.timerSeconds();
    } while (!(std::fabs(t1 - t0) > startupPassSeconds));
}

void runProgram(Console& console, FileLayer& files, ReplayShelf& replays, ProgramState& state,
                WorldGames* world) {
    installErrorTrap(state.errors, console);
    console.consoleInit();
    startupPause(console, state);
    console.seedRandom(console.timerSeconds());
    state.playerCount = 1;
    showTitleScreen(console);
    runMainLoop(console, files, replays, state, world);
}

void runProgram(Console& console, FileLayer& files, ProgramState& state) {
    NoReplayShelf replays;
    runProgram(console, files, replays, state);
}

void runMenuChoice(Console& console, FileLayer& files, ReplayShelf& replays, ProgramState& state,
                   WorldGames* world) {
    switch (state.menuChoice) {
        case MenuChoice::endProgram:
            endWithClearedScreen(console);
        case MenuChoice::instructions:
            showInstructions(console);
            break;
        case MenuChoice::highScores:
            showHighScores(console, files, state);
            break;
        case MenuChoice::playGame:
            if (world) {
                BothShelves both(replays, *world);
                if (auto seed = world->startGame())
                    playGameFrom(console, files, state, both, *seed);
                else
                    playGame(console, files, state, both);
            } else {
                playGame(console, files, state, replays);
            }
            break;
    }
}

void runMenuChoice(Console& console, FileLayer& files, ProgramState& state) {
    NoReplayShelf replays;
    runMenuChoice(console, files, replays, state);
}

void runMainLoop(Console& console, FileLayer& files, ReplayShelf& replays, ProgramState& state,
                 WorldGames* world) {
    while (true) {
        state.menuChoice = showMainMenu(console);
        runMenuChoice(console, files, replays, state, world);
    }
}

void runMainLoop(Console& console, FileLayer& files, ProgramState& state) {
    NoReplayShelf replays;
    runMainLoop(console, files, replays, state);
}

}  // namespace triovang
