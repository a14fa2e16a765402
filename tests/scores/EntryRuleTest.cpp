// The entry rule on tables alone: where a score goes, which scores enter, and which new
// entry each typed name goes to.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scores/EntryRule.h"

namespace triovang {
namespace {

struct NamedScore {
    std::string name;
    std::int32_t score;
    bool operator==(const NamedScore&) const = default;
    // GoogleTest calls this to print a value, so a failed comparison shows "Q" 30 and not raw
    // bytes.
    friend void PrintTo(const NamedScore& p, std::ostream* out) {
        *out << '"' << p.name << "\" " << p.score;
    }
};

// Places count from 1 and the vector from 0. The vector must hold at least scorePlaces entries,
// because its indexes are not checked.
ScoreTable tableOf(const std::vector<NamedScore>& places) {
    ScoreTable table;
    for (int p = 1; p <= scorePlaces; ++p)
        table.place(p) = {places[p - 1].name, places[p - 1].score};
    return table;
}

std::vector<NamedScore> placesOf(const ScoreTable& table) {
    std::vector<NamedScore> places;
    for (const ScorePlace& p : table.places) places.push_back({p.name, p.score});
    return places;
}

// The name an entered score carries until a typed one replaces it, as a std::string for use in the
// rows below.
const std::string marker(newEntryMarker);

// Equal scores need not keep their order, and the expected rows fix the order that the exchanges
// give. With 50 added, 50 changes places with P, P with Q, Q with S and S with T, which puts R
// before Q; a stable sort would fail that row.
TEST(SortScoreTableTest, ExchangesPlacesInItsOwnOrder) {
    struct Case {
        const char* what;
        std::vector<NamedScore> before;
        std::vector<NamedScore> after;
    };
    const std::vector<Case> cases = {
        {"30 goes below Q and R",
         {{"P", 40}, {"Q", 30}, {"R", 30}, {"S", 20}, {"T", 10}, {"new", 30}},
         {{"P", 40}, {"Q", 30}, {"R", 30}, {"new", 30}, {"S", 20}, {"T", 10}}},
        {"50 makes Q and R change places",
         {{"P", 40}, {"Q", 30}, {"R", 30}, {"S", 20}, {"T", 10}, {"new", 50}},
         {{"new", 50}, {"P", 40}, {"R", 30}, {"Q", 30}, {"S", 20}, {"T", 10}}},
        {"2 over six zeros sends A last",
         {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"new", 2}},
         {{"new", 2}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"A", 0}}},
        {"a sorted table stays",
         {{"P", 40}, {"Q", 30}, {"R", 30}, {"S", 20}, {"T", 10}, {"U", 10}},
         {{"P", 40}, {"Q", 30}, {"R", 30}, {"S", 20}, {"T", 10}, {"U", 10}}},
        {"negative scores sort below zero",
         {{"A", -5}, {"B", 0}, {"C", -1}, {"D", INT32_MIN}, {"E", 3}, {"F", -1}},
         {{"E", 3}, {"B", 0}, {"C", -1}, {"F", -1}, {"A", -5}, {"D", INT32_MIN}}},
    };
    for (const Case& c : cases) {
        ScoreTable table = tableOf(c.before);
        sortScoreTable(table);
        EXPECT_EQ(placesOf(table), c.after) << c.what;
    }
}

TEST(EntryRuleTest, ScoresThatBeatPlaceSixEnterAndTypedNamesGoToTheirOwnScores) {
    const std::vector<NamedScore> pqrstu = {{"P", 40}, {"Q", 30}, {"R", 30},
                                            {"S", 20}, {"T", 10}, {"U", 10}};
    struct Case {
        const char* what;
        std::vector<std::int32_t> scores;
        std::vector<ScorePlace> typed;
        bool entered;
        std::vector<NamedScore> after;
    };
    // The score to beat is the 10 in place 6. In the row with 35 and 50, 35 pushes out U and 50
    // then pushes out T; the names are typed in the other order, so they must be matched by score
    // and not by turn. In the last row 12 matches no new entry, so 41 keeps the marker.
    const std::vector<Case> cases = {
        {"a score equal to place 6 does not enter", {10}, {}, false, pqrstu},
        {"a negative score below place 6 does not enter", {-4}, {}, false, pqrstu},
        {"a score above place 6 enters, unnamed until typed",
         {11},
         {},
         true,
         {{"P", 40}, {"Q", 30}, {"R", 30}, {"S", 20}, {marker, 11}, {"T", 10}}},
        {"two scores enter and each typed name goes to its own score",
         {35, 50},
         {{"Vijftig", 50}, {"Vijfendertig", 35}},
         true,
         {{"Vijftig", 50}, {"P", 40}, {"Vijfendertig", 35}, {"Q", 30}, {"R", 30}, {"S", 20}}},
        {"a name typed for a score no longer in the table goes nowhere",
         {41},
         {{"Weg", 12}},
         true,
         {{marker, 41}, {"P", 40}, {"R", 30}, {"Q", 30}, {"S", 20}, {"T", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table for each case, since the two calls below change it in place.
        ScoreTable table = tableOf(pqrstu);
        EXPECT_EQ(enterScores(table, c.scores), c.entered);
        nameNewEntries(table, c.typed);
        EXPECT_EQ(placesOf(table), c.after);
    }
}

}  // namespace
}  // namespace triovang
