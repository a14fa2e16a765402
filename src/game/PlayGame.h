// One complete game, from the cleared Board to its end: straight back after
// Esc, through the game-over notice and the score entry after a full Board.
// The game is recorded from its set-up to its end and its replay handed to a
// shelf; a replay plays the same part again with playRecordedPart.
#pragma once

#include <cstdint>

#include "game/ReplayFile.h"

namespace triovang {

class Console;
class FileLayer;
class ReplayShelf;
struct GameState;
struct ProgramState;

void playGame(Console& console, FileLayer& files, ProgramState& state, ReplayShelf& shelf);
// Without a place for the replay.
void playGame(Console& console, FileLayer& files, ProgramState& state);

// A game whose random generator starts from generatorState (a world game's seed) instead
// of where the menu left it; otherwise as playGame.
void playGameFrom(Console& console, FileLayer& files, ProgramState& state, ReplayShelf& shelf,
                  std::uint64_t generatorState);

// The start state a replay gives the console and the game before playRecordedPart.
void restoreGameStart(Console& console, GameState& game, const GameStart& start);

// What a replay holds: the set-up, the play loop and, after a full Board, the
// game-over notice up to its key. True when the game was ended with Esc.
bool playRecordedPart(Console& console, GameState& game);

}  // namespace triovang
