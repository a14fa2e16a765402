// Where a finished game's replay goes: the terminal's replays folder, the page's
// storage, or a world table's submission. playGame hands over every game it
// finished (by Esc, or by the key after "Spel over") once its score entry is done.
#pragma once

#include "game/ReplayFile.h"
#include "state/ScoreTable.h"

namespace triovang {

class ReplayShelf {
  public:
    virtual ~ReplayShelf() = default;
    // The replay has no playedAt yet: the shelf knows the date. table: the six best as
    // the game left them (after its score entry).
    virtual void keep(ReplayFile replay, const ScoreTable& table) = 0;
};

// Keeps nothing: for a program or test without a place for replays.
class NoReplayShelf : public ReplayShelf {
  public:
    void keep(ReplayFile, const ScoreTable&) override {}
};

}  // namespace triovang
