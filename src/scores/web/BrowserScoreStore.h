// The score store in a web page: the score file is one entry of the browser's
// storage (IndexedDB, through web/scores.js), read afresh at every load. A
// save takes the tabs' Web Lock, then in one transaction gets the stored
// table, puts the merged one and waits for it to complete before letting the
// lock go: the saves of two tabs take turns, and a save cut short leaves the
// storage as it was. Storage that is unavailable, full or failing gives the
// step an error code.
#pragma once

#include "scores/ScoreStore.h"

namespace triovang {

class BrowserScoreStore : public ScoreStore {
  public:
    // Opens the browser's storage, with the delivered score file on a first visit.
    BrowserScoreStore();

    ErrorCode load(ScoreTable& table, ErrorState& errors) override;
    ErrorCode saveMerged(const TableMerge& merge, ScoreTable& table, ErrorState& errors) override;
};

}  // namespace triovang
