// Start-up and the main loop: the program's entry point on a given console.
#pragma once

namespace triovang {

class Console;
class ScoreStore;
class ReplayShelf;
class WorldGames;
struct ProgramState;

// Busy passes, each twice as long as the one before, until one lasts more than
// 0.3 s on the clock; leaves the t0 of the last pass in lastSpawnTime.
void startupPause(Console& console, ProgramState& state);

// Runs the whole program on the machine's console and score files, each game's replay
// handed to the shelf; returns only by the ProgramEnded of endProgram.
// With world, each game is played for a world table too.
[[noreturn]] void runProgram(Console& console, ScoreStore& store, ReplayShelf& replays,
                             ProgramState& state, WorldGames* world = nullptr);
// Without a place for replays.
[[noreturn]] void runProgram(Console& console, ScoreStore& store, ProgramState& state);

// Acts on menuChoice: the chosen screen, or the end of the program.
void runMenuChoice(Console& console, ScoreStore& store, ReplayShelf& replays, ProgramState& state,
                   WorldGames* world = nullptr);
void runMenuChoice(Console& console, ScoreStore& store, ProgramState& state);

// The main loop alone: menu, then the chosen screen, until the menu's end of the program.
[[noreturn]] void runMainLoop(Console& console, ScoreStore& store, ReplayShelf& replays,
                              ProgramState& state, WorldGames* world = nullptr);
[[noreturn]] void runMainLoop(Console& console, ScoreStore& store, ProgramState& state);

}  // namespace triovang
