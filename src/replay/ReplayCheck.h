// Plays a replay's game again on the replay machine, with the program's own game
// code: as fast as it goes to check it (what a world table's server calls, with
// no terminal or page code), or on a stage at the game's own speed to watch it.
#pragma once

#include <cstdint>
#include <span>

#include "console/ReplayFault.h"
#include "game/ReplayFile.h"
#include "state/GameState.h"

namespace triovang {

class Machine;

struct ReplayVerdict {
    ReplayError error;       // fault none: the replay holds a whole game of our rules
    std::int32_t score = 0;  // the score the game reached
    bool endedByEsc = false;
    std::int64_t ticks = 0;  // how long the game ran, in clock ticks
    Board board{};           // the Board at the end
    GameStart start;         // what the game started from (a world ticket's seed: generatorState)
    explicit operator bool() const { return !error; }
};

// Reads and plays the bytes; never throws for anything in them.
ReplayVerdict verifyReplay(std::span<const std::uint8_t> bytes);

// Plays a parsed replay, as fast as it goes without a stage, else on the stage's
// screen, speaker and clock (ReplayStopped passes through when the viewer types Esc).
ReplayVerdict playReplay(const ReplayFile& replay, Machine* stage = nullptr);

}  // namespace triovang
