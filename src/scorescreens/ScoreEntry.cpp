/*
 * Takes the scores of a finished game into the high-score table and out to the score file. The
 * table is loaded first, the scores are entered in it, and the player types a name on the drawn
 * table for each new entry. Those typed entries are then carried over into the table that is
 * stored at the time of saving, which may differ from the one loaded. A failed load or save ends
 * in the disk-error box, a good save in the score table screen.
 */
#include "scorescreens/ScoreEntry.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/Console.h"
#include "errorbox/DiskErrorBox.h"
#include "scores/EntryRule.h"
#include "scores/ScoreStore.h"
#include "scorescreens/ScoreRows.h"
#include "scorescreens/ScoreTableScreen.h"
#include "state/ProgramState.h"
#include "textentry/FieldEditor.h"
#include "ui/ScoreWindow.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

constexpr int entryForeground = 15;
constexpr int entryBackground = 0;
constexpr std::int16_t nameExitMask = 0;

// The game's scores, player 1 first.
std::span<const std::int32_t> gameScores(const ProgramState& game) {
    // Element 0 is skipped, so one player gives just playerScore[1]. The clamp to size - 1 keeps
    // the span inside the array whatever playerCount holds, and a count of 0 gives an empty span.
    const std::span<const std::int32_t> scores(game.game.playerScore);
    const int players = std::clamp<int>(game.playerCount, 0, static_cast<int>(scores.size()) - 1);
    return scores.subspan(1, static_cast<std::size_t>(players));
}

// The table without the prompt; new entries show their number and score only.
void drawEntryTable(Console& console, const ScoreTable& table) {
    console.setColour(entryForeground, entryBackground);
    blankScoreWindow(console);
    drawScoreTitle(console, scoreTitleColumn);
    for (int p = 1; p <= scorePlaces; ++p) {
        drawScoreRow(console, p, table.place(p), !isNewEntry(table.place(p)));
    }
}

// Returns the new entries with their names, best first.
std::vector<ScorePlace> typeNewNames(Console& console, ScoreTable& table) {
    std::vector<ScorePlace> entries;
    for (int p = 1; p <= scorePlaces; ++p) {
        ScorePlace& place = table.place(p);
        if (!isNewEntry(place)) continue;
        // place refers into the table, so the field starts as scoreNameLength blanks there too and
        // whatever name stood in the place is gone.
        place.name = std::string(scoreNameLength, ' ');
        console.setColour(entryForeground, entryBackground);
        console.locate(scoreRowOf(p), scoreNameColumn, false);
        // editField wants somewhere to put the key that ended it; which key that was makes no
        // difference here.
        KeyCode exitKey = 0;
        editField(console, static_cast<std::int16_t>(scoreRowOf(p)), scoreNameColumn,
                  scoreNameLength, place.name, exitKey, nameExitMask);
        entries.push_back(place);
    }
    return entries;
}

}  // namespace

void updateHighScores(Console& console, ScoreStore& store, ProgramState& state) {
    ScoreState& scores = state.scores;
    drawStarfieldHeader(console);
    scores.scoreFileStatus = store.load(scores.table, state.errors);
    // Stop before anything is entered: there is no loaded table to rank the scores in, and nothing
    // is saved.
    if (scores.scoreFileStatus != errorCodes::none) {
        showDiskErrorBox(console, scores.scoreFileStatus);
        return;
    }
    const bool qualifies = enterScores(scores.table, gameScores(state));
    std::vector<ScorePlace> typed;
    if (qualifies) {
        drawEntryTable(console, scores.table);
        typed = typeNewNames(console, scores.table);
    }
    // Another game may have saved since the load: the table saved is the one stored then,
    // with this game's scores put in again and named as typed.
    store.saveMerged(
        [&](ScoreTable& stored) {
            // Without a qualifying score the stored table stays as it was handed over. Otherwise
            // the scores go in first, since the names are given to the entries that this puts
            // there.
            if (!qualifies) return;
            enterScores(stored, gameScores(state));
            nameNewEntries(stored, typed);
        },
        scores.table, state.errors);
    // saveMerged reports through lastError, which is copied to scoreFileStatus so that the box and
    // the state tell the same story.
    if (state.errors.lastError != errorCodes::none) {
        scores.scoreFileStatus = state.errors.lastError;
        showDiskErrorBox(console, scores.scoreFileStatus);
    } else {
        showScoreTable(console, scores.table);
    }
}

}  // namespace triovang
