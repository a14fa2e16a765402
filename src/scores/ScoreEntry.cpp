/*
 * Takes the scores of a finished game into the high-score table, from loading the file to showing
 * the result. The scores are entered twice by the same rule: first in the loaded table, so that
 * the player can see the places and type names, then in the table stored at the moment of saving.
 * The typed names are carried from the first to the second by score. An error in loading or saving
 * ends in the disk-error box instead of the table.
 */
#include "scores/ScoreEntry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/Console.h"
#include "errorbox/DiskErrorBox.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreRows.h"
#include "scores/ScoreTableScreen.h"
#include "state/ProgramState.h"
#include "textentry/FieldEditor.h"
#include "ui/ScoreWindow.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

constexpr int entryForeground = 15;
constexpr int entryBackground = 0;
constexpr std::int16_t nameExitMask = 0;

bool isNewEntry(const ScorePlace& place) {
    return place.name == newEntryMarker;
}

// A score that beats place 6 takes that place.
bool enterScore(ScoreTable& table, const ScorePlace& entry) {
    // Strictly higher, so a score equal to place 6 does not enter.
    if (!(table.place(scorePlaces).score < entry.score)) return false;
    table.place(scorePlaces) = entry;
    sortScoreTable(table);
    return true;
}

// Tries every player's score, counted from 1, even after one has entered. A later score can push
// out an earlier one: with place 6 at 100 and place 5 at 500, a 110 enters and a following 120
// replaces it. The result is still true.
bool enterQualifyingScores(const ProgramState& game, ScoreTable& table) {
    bool qualifies = false;
    for (int i = 1; i <= game.playerCount; ++i) {
        const std::int32_t score = game.game.playerScore[static_cast<std::size_t>(i)];
        if (enterScore(table, ScorePlace{std::string(newEntryMarker), score})) qualifies = true;
    }
    return qualifies;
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

// The typed names go to the table's new entries, top to bottom, each to one of its score.
void nameNewEntries(ScoreTable& table, std::vector<ScorePlace> typed) {
    // With two new entries of 300, the upper one takes the first typed name of 300; erasing it
    // leaves the second name for the lower one.
    for (ScorePlace& place : table.places) {
        if (!isNewEntry(place)) continue;
        auto entry = std::find_if(typed.begin(), typed.end(),
                                  [&](const ScorePlace& t) { return t.score == place.score; });
        if (entry == typed.end()) continue;
        place.name = entry->name;
        typed.erase(entry);
    }
}

// Returns the new entries with their names, best first.
std::vector<ScorePlace> typeNewNames(Console& console, ScoreTable& table) {
    std::vector<ScorePlace> entries;
    for (int p = 1; p <= scorePlaces; ++p) {
        ScorePlace& place = table.place(p);
        if (!isNewEntry(place)) continue;
        // Blanks replace the marker so that the field starts empty at its full width. From here on
        // the place no longer counts as new, which is why the entries are collected and returned.
        place.name = std::string(scoreNameLength, ' ');
        console.setColour(entryForeground, entryBackground);
        console.locate(scoreRowOf(p), scoreNameColumn, false);
        KeyCode exitKey = 0;
        console.await({.screen = ShownScreen::scoreEntry, .keys = KeysMean::nameField});
        editField(console, static_cast<std::int16_t>(scoreRowOf(p)), scoreNameColumn,
                  scoreNameLength, place.name, exitKey, nameExitMask);
        // Copied after the editing, so that the entry holds the typed name beside its score.
        entries.push_back(place);
    }
    return entries;
}

}  // namespace

void sortScoreTable(ScoreTable& table) {
    // Not a stable sort: with 50, 40, 30a, 30b, 20 and a new 35 at place 6, the 35 changes places
    // with 30a, and the end is 50, 40, 35, 30b, 30a, 20. Another sort could order equal scores
    // differently.
    for (int i = 1; i <= scorePlaces; ++i) {
        for (int j = i + 1; j <= scorePlaces; ++j) {
            if (table.place(j).score > table.place(i).score) {
                std::swap(table.place(i), table.place(j));
            }
        }
    }
}

void updateHighScores(Console& console, FileLayer& files, ProgramState& state) {
    ScoreState& scores = state.scores;
    console.await({.screen = ShownScreen::scoreEntry, .keys = KeysMean::nothing});
    drawStarfieldHeader(console);
    loadScores(files, scores, state.errors);
    // After a failed load nothing is entered or saved, and no name is asked for.
    if (scores.scoreFileStatus != errorCodes::none) {
        showDiskErrorBox(console, scores.scoreFileStatus);
        return;
    }
    const bool qualifies = enterQualifyingScores(state, scores.table);
    std::vector<ScorePlace> typed;
    if (qualifies) {
        drawEntryTable(console, scores.table);
        typed = typeNewNames(console, scores.table);
    }
    // Another game may have saved since the load: the table saved is the one stored then,
    // with this game's scores put in again and named as typed.
    saveUpdatedScores(
        files, scores,
        [&](ScoreTable& stored) {
            // The save runs even when no score entered; the stored table then passes through
            // unchanged.
            if (!qualifies) return;
            // The stored table may have risen since the load: if its place 6 went from 100 to 500,
            // a score of 300 no longer enters, and its typed name finds no marked place and is
            // dropped.
            enterQualifyingScores(state, stored);
            nameNewEntries(stored, typed);
        },
        state.errors);
    if (state.errors.lastError != errorCodes::none) {
        scores.scoreFileStatus = state.errors.lastError;
        showDiskErrorBox(console, scores.scoreFileStatus);
    } else {
        showScoreTable(console, scores.table);
    }
}

}  // namespace triovang
