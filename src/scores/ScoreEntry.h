// The score entry after a completed game: a score that beats place 6 takes
// its place, the player types its name, the table is saved and shown (or
// the disk-error box tells why not).
#pragma once

#include <string_view>

#include "state/ScoreTable.h"

namespace triovang {

class Console;
class FileLayer;
struct ProgramState;

// The name of a place whose name has not been typed yet.
constexpr std::string_view newEntryMarker = "---------------";

void updateHighScores(Console& console, FileLayer& files, ProgramState& state);

// Highest score first; the exchange order decides where equal scores end up.
void sortScoreTable(ScoreTable& table);

}  // namespace triovang
