#include "scores/ScoreEntry.h"

#include <string>
#include <utility>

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

// Every score of the game that beats place 6 takes that place.
bool enterQualifyingScores(const ProgramState& game, ScoreTable& table) {
    bool qualifies = false;
    for (int i = 1; i <= game.playerCount; ++i) {
        const std::int32_t score = game.game.playerScore[static_cast<std::size_t>(i)];
        if (table.place(scorePlaces).score < score) {
            qualifies = true;
            table.place(scorePlaces) = ScorePlace{std::string(newEntryMarker), score};
            sortScoreTable(table);
        }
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

void typeNewNames(Console& console, ScoreTable& table) {
    for (int p = 1; p <= scorePlaces; ++p) {
        ScorePlace& place = table.place(p);
        if (!isNewEntry(place)) continue;
        place.name = std::string(scoreNameLength, ' ');
        console.setColour(entryForeground, entryBackground);
        console.locate(scoreRowOf(p), scoreNameColumn, false);
        KeyCode exitKey = 0;
        editField(console, static_cast<std::int16_t>(scoreRowOf(p)), scoreNameColumn,
                  scoreNameLength, place.name, exitKey, nameExitMask);
    }
}

}  // namespace

void sortScoreTable(ScoreTable& table) {
    for (int i = 1; i <= scorePlaces; ++i) {
        for (int j = i + 1; j <= scorePlaces; ++j) {
            if (table.place(j).score > table.place(i).score) {
                std::swap(table.place(i), table.place(j));
            }
        }
    }
}

void updateHighScores(Console& console, ProgramState& state) {
    ScoreState& scores = state.scores;
    drawStarfieldHeader(console);
    loadScores(scores, state.errors);
    if (scores.scoreFileStatus != errorCodes::none) {
        showDiskErrorBox(console, scores.scoreFileStatus);
        return;
    }
    if (enterQualifyingScores(state, scores.table)) {
        drawEntryTable(console, scores.table);
        typeNewNames(console, scores.table);
    }
    saveScores(scores, state.errors);
    if (state.errors.lastError != errorCodes::none) {
        scores.scoreFileStatus = state.errors.lastError;
        showDiskErrorBox(console, scores.scoreFileStatus);
    } else {
        showScoreTable(console, scores.table);
    }
}

}  // namespace triovang
