/*
 * Draws one place of the score table, moving the cursor to a fixed column for each field so that
 * no field's width shifts the next.
 */
#include "scorescreens/ScoreRows.h"

#include "console/Console.h"

namespace triovang {
namespace {

constexpr int placeNumberColumn = 26;
constexpr const char* placeNumberPicture = "##";
constexpr const char* placeNumberPoint = ".";
constexpr int scoreColumn = 48;
constexpr const char* scorePicture = "#######";

}  // namespace

void drawScoreRow(Console& console, int p, const ScorePlace& place, bool withName) {
    const int row = scoreRowOf(p);
    console.locate(row, placeNumberColumn, false);
    console.printFormatted(placeNumberPicture, p);
    console.printText(placeNumberPoint);
    if (withName) {
        console.locate(row, scoreNameColumn, false);
        console.printText(place.name);
    }
    // Located afresh, so the score stands in column 48 whether the name was drawn, short or left
    // out.
    console.locate(row, scoreColumn, false);
    console.printFormatted(scorePicture, place.score);
}

}  // namespace triovang
