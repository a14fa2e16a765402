/*
 * Builds and reads the names of kept games and picks which of them to delete. A name carries all
 * that the choice needs: its leading time stamp gives the age by plain string order, and the
 * number behind it gives the score to match with the table. Nothing here touches a file or
 * storage; callers pass names in and delete the ones returned.
 */
#include "replay/KeptReplays.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace triovang {
namespace {

constexpr std::string_view suffix = ".trv";
constexpr std::size_t stampLength = 15;  // YYYYMMDD-HHMMSS

bool digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

}  // namespace

std::string keptReplayName(const std::tm& local, std::int32_t score) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(stamp) + "-" + std::to_string(score) + std::string(suffix);
}

std::optional<std::int32_t> scoreOfKeptName(std::string_view name) {
    // Strictly longer, so at least one character stands between the second dash and the suffix: 15
    // + 1 + 4 is 20, and a name needs 21. It also keeps the fixed positions below in range.
    if (name.size() <= stampLength + 1 + suffix.size() || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    if (!digits(name.substr(0, 8)) || name[8] != '-' || !digits(name.substr(9, 6)) ||
        name[stampLength] != '-') {
        return std::nullopt;
    }
    std::string_view score =
        name.substr(stampLength + 1, name.size() - stampLength - 1 - suffix.size());
    // At most ten digits keeps stoll within range; 2147483648 also has ten, so the comparison with
    // INT32_MAX is still needed.
    if (!digits(score) || score.size() > 10) return std::nullopt;
    long long value = std::stoll(std::string(score));
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::vector<std::string> keptReplaysToRemove(const std::vector<std::string>& names,
                                             const ScoreTable& table) {
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        if (scoreOfKeptName(name)) kept.push_back(name);
    }
    std::sort(kept.begin(), kept.end());
    std::set<std::string> keep;
    // With 53 names the loop starts at 3; with 50 or fewer it starts at 0, as the unsigned
    // subtraction would wrap.
    for (std::size_t i = kept.size() > keptRecentGames ? kept.size() - keptRecentGames : 0;
         i < kept.size(); ++i) {
        keep.insert(kept[i]);
    }
    // Counts the places each score holds, then lets the oldest games use them up: with 900 twice
    // in the table and three games of 900, the two oldest are kept for it. A game among the newest
    // 50 uses up a place too.
    std::map<std::int32_t, int> places;
    for (const ScorePlace& place : table.places) ++places[place.score];
    for (const std::string& name : kept) {
        auto found = places.find(*scoreOfKeptName(name));
        if (found == places.end() || found->second == 0) continue;
        --found->second;
        keep.insert(name);
    }
    std::vector<std::string> remove;
    for (const std::string& name : kept) {
        if (!keep.count(name)) remove.push_back(name);
    }
    return remove;
}

}  // namespace triovang
