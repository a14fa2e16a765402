// The main menu's choices; each is the digit of its key. The main loop's switch
// over them has no default, so a choice the menu offers without a case there
// does not compile.
#pragma once

#include <cstdint>

namespace triovang {

enum class MenuChoice : std::int16_t {
    playGame = 1,
    instructions = 2,
    highScores = 3,
    endProgram = 9,
};

}  // namespace triovang
