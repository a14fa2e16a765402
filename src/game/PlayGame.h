// One complete game, from the cleared Board to its end.
#pragma once

namespace triovang {

class Console;
struct ProgramState;

void playGame(Console& console, ProgramState& state);

}  // namespace triovang
