// Where the world table lives: the used tickets and the verified scores with their replays.
// A ticket's use and its score are stored in one transaction, and the database's own unique
// constraint, not a check in memory, keeps a ticket from being used twice, so any number of
// servers may share one database.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace triovang {

// The database cannot be reached or failed: the request may be tried again later.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct NewScore {
    std::string ticketId;
    std::string name;
    std::int64_t score = 0;
    // When the game's ticket was issued, and when the score was sent, in ms since 1970.
    std::int64_t playedMs = 0;
    std::int64_t submittedMs = 0;
    std::vector<std::uint8_t> replay;
};

struct StoredScore {
    std::int64_t id = 0;
    std::int64_t rank = 0;
};

struct ScoreRow {
    std::int64_t id = 0;
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    std::int64_t playedMs = 0;
};

class WorldStore {
  public:
    virtual ~WorldStore() = default;
    virtual bool ticketUsed(const std::string& ticketId) = 0;
    // The new row and its rank, or nothing when the ticket was used meanwhile.
    virtual std::optional<StoredScore> addScore(const NewScore& score) = 0;
    // The best scores, best first, ties by the earlier game.
    virtual std::vector<ScoreRow> bestScores(int limit) = 0;
    virtual std::optional<std::vector<std::uint8_t>> replay(std::int64_t id) = 0;
};

}  // namespace triovang
