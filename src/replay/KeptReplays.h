// Which games a player's replays keep: the last 50 played, and every game whose
// score stands in the six-best table. Kept games are named for when they ended
// and their score, YYYYMMDD-HHMMSS-<score>.trv, so that names sort by date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/ScoreTable.h"

namespace triovang {

constexpr std::size_t keptRecentGames = 50;

// local: the time of day where the player is, as localtime gives it.
std::string keptReplayName(const std::tm& local, std::int32_t score);

// The score in a kept game's name; nothing for a name of another form.
std::optional<std::int32_t> scoreOfKeptName(std::string_view name);

// Of the kept games' names (any order; names of another form are left alone), those to
// remove: every one but the 50 newest and, for each score of the table, as many of the
// oldest games of that score as the table holds it (a later game that only equals a
// score does not enter the table).
std::vector<std::string> keptReplaysToRemove(const std::vector<std::string>& names,
                                             const ScoreTable& table);

}  // namespace triovang
