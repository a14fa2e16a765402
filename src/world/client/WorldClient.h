// The terminal's link to a world table (--world URL --name NAME): a ticket is fetched in the
// background before each game, so that the game starts at once (a table that has not answered
// within 2 s: the game is played as always, not sent); a finished game is sent in the
// background while the screens go on. At the end, finish() waits at most 5 s for what is still
// under way and gives one line per game: its world rank, or why it was not taken.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/WorldGames.h"

namespace triovang {

class WorldClient : public WorldGames {
  public:
    // url: http://HOST:PORT (or https://), with or without a path after it.
    WorldClient(std::string url, std::string name);
    ~WorldClient() override;

    std::optional<std::uint64_t> startGame() override;
    void keep(ReplayFile replay, const ScoreTable& table) override;

    // Waits at most 5 s for the sends under way; the lines to print, one per game.
    std::vector<std::string> finish();

  private:
    struct Ticket {
        std::string text;
        std::uint64_t seed = 0;
    };
    struct Sent {
        int score = 0;
        bool done = false;
        std::string line;
    };
    // What the background threads share with the program, kept alive by whichever ends last,
    // so that a send still under way when the program ends touches nothing freed.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        // The ticket fetched for the next game, or one being fetched.
        std::optional<Ticket> next;
        bool fetching = false;
        std::vector<std::shared_ptr<Sent>> games;
    };

    // Called with the mutex held.
    void fetchTicket();

    std::string host_;
    std::string name_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    // The ticket of the game in play; the program's thread alone uses it.
    std::optional<Ticket> current_;
};

}  // namespace triovang
