// Games played for a world table: each game may start from a seed the table gave, and its
// replay goes to the table when it is over. The platform's client supplies it; without one,
// games are played as always.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/ReplayShelf.h"

namespace triovang {

// A server that keeps a world table serves the web page's files with this header, whose value
// is the path of its API: a page served without it (by any static web server) plays as always.
constexpr std::string_view worldApiHeader = "Triovang-World-Api";
constexpr std::string_view worldApiPath = "/api/";

class WorldGames : public ReplayShelf {
  public:
    // The seed the game about to start must start from, or nothing when the table gave none
    // in time: the game is then played as always and not sent.
    virtual std::optional<std::uint64_t> startGame() = 0;
};

}  // namespace triovang
