// The rule by which a game's scores enter the table: a score that beats place 6
// takes that place as a new entry, the table is sorted, and the names typed
// for the new entries go to them. The same rule runs on the table loaded
// before the name entry and again on the table stored at the moment of saving.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "state/ScoreTable.h"

namespace triovang {

// The name of a place whose name has not been typed yet.
constexpr std::string_view newEntryMarker = "---------------";

bool isNewEntry(const ScorePlace& place);

// Highest score first; the exchange order decides where equal scores end up.
void sortScoreTable(ScoreTable& table);

// Enters each score that beats place 6 as a new entry; true when one did.
bool enterScores(ScoreTable& table, std::span<const std::int32_t> scores);

// The typed names go to the table's new entries, top to bottom, each to one of its score.
void nameNewEntries(ScoreTable& table, std::vector<ScorePlace> typed);

}  // namespace triovang
