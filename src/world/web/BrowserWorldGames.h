// The page's part of a world table, when the server that served the page keeps one: each
// game starts from the seed of a ticket the page fetched for it, and once it is over the
// page offers to send it ("Insturen") beside the screen. A game whose ticket did not come in
// time, or that was ended with Esc, is played and kept as always and not offered.
#pragma once

#include "game/WorldGames.h"

namespace triovang {

class BrowserWorldGames : public WorldGames {
  public:
    std::optional<std::uint64_t> startGame() override;
    void keep(ReplayFile replay, const ScoreTable& table) override;

  private:
    bool ticketed_ = false;
};

}  // namespace triovang
