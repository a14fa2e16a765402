// The player's replays in a web page: every finished game an entry of the
// browser's storage (IndexedDB, through web/replays.js) under the name a
// terminal gives its file, the storage pruned to the games KeptReplays keeps.
// The page offers the last one ("Bekijk", "Deel") and the list ("Mijn
// spellen"). A replay that cannot be kept is let go quietly.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ReplayShelf.h"

namespace triovang {

class BrowserReplayShelf : public ReplayShelf {
  public:
    void keep(ReplayFile replay, const ScoreTable& table) override;
};

// The replay the page was opened with (a #replay= link, a dropped or chosen file);
// empty for none.
std::vector<std::uint8_t> replayToPlay();
// The replay's playback is over (played, stopped or refused with the message).
void replayPlayed(const char* message);

}  // namespace triovang
