#include "game/PlayGame.h"

namespace triovang {

// Placeholder until the game is built.
void playGame(Console&, ProgramState&) {}

}  // namespace triovang
