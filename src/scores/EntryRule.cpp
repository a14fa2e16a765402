/*
 * Merges new scores into the six-best table. Scores go in one at a time under a marker name, with
 * a sort after each, so the next one is measured against the new lowest place. The names follow in
 * a separate step, matched to the marked places by score.
 */
#include "scores/EntryRule.h"

#include <algorithm>
#include <string>
#include <utility>

namespace triovang {
namespace {

// A score that beats place 6 takes that place.
bool enterScore(ScoreTable& table, const ScorePlace& entry) {
    // Strictly higher: a score equal to place 6 stays out.
    if (!(table.place(scorePlaces).score < entry.score)) return false;
    table.place(scorePlaces) = entry;
    sortScoreTable(table);
    return true;
}

}  // namespace

bool isNewEntry(const ScorePlace& place) {
    return place.name == newEntryMarker;
}

void sortScoreTable(ScoreTable& table) {
    for (int i = 1; i <= scorePlaces; ++i) {
        for (int j = i + 1; j <= scorePlaces; ++j) {
            if (table.place(j).score > table.place(i).score) {
                std::swap(table.place(i), table.place(j));
            }
        }
    }
}

bool enterScores(ScoreTable& table, std::span<const std::int32_t> scores) {
    bool entered = false;
    for (std::int32_t score : scores) {
        if (enterScore(table, ScorePlace{std::string(newEntryMarker), score})) entered = true;
    }
    return entered;
}

void nameNewEntries(ScoreTable& table, std::vector<ScorePlace> typed) {
    for (ScorePlace& place : table.places) {
        if (!isNewEntry(place)) continue;
        auto entry = std::find_if(typed.begin(), typed.end(),
                                  [&](const ScorePlace& t) { return t.score == place.score; });
        // A marked place without a typed name for its score keeps the marker.
        if (entry == typed.end()) continue;
        place.name = entry->name;
        // Each typed name is used once, so two new entries of equal score get a name each.
        typed.erase(entry);
    }
}

}  // namespace triovang
