/*
 * Runs the title screen on a simulated console and checks its first drawing, the sparkling banner,
 * the moving credit copies and its handling of keys. TitleConsole hooks into polling and key
 * taking to keep two moments that are gone once showTitleScreen returns: the screen at the first
 * poll, and the credit row when Space was taken. Tests schedule their keys first, then make the
 * call, which ends on Space or, for Esc, by ending the program. Expected rows come from small
 * builders that reproduce the text and colour forms of the screen helpers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "console/Cp437.h"
#include "console/Keys.h"
#include "screens/CreditLine.h"
#include "screens/TitleBanner.h"
#include "screens/TitleScreen.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"
#include "ui/StarfieldHeader.h"

namespace triovang {
namespace {

using test::colours;

// Takes a string rather than a char because ═ is several bytes long in UTF-8.
std::string repeated(const std::string& cell, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += cell;
    return out;
}

// The colour codes rowColours gives for n cells of one colour.
std::string colourRun(int foreground, int background, int n) {
    // The first code stands outside the loop so that no blank leads or trails. n must be at least
    // 1, as 0 would still give one code.
    std::string out = colours(foreground, background);
    for (int i = 1; i < n; ++i) out.append(" ").append(colours(foreground, background));
    return out;
}

// Keeps the screen as it stood when the title screen first polled the keyboard,
// and the credit row at the moment Space was taken.
class TitleConsole : public test::WatchingConsole {
  public:
    // Empty until the first poll, so it may be dereferenced only after showTitleScreen has got
    // that far.
    std::optional<ScreenModel> drawn;
    std::string creditRowAtSpace;
    double spaceTakenAt = 0;

    TitleConsole() {
        onPoll = [this] {
            // Without the guard each later poll would replace the first screen with one that
            // already holds credits and sparkles.
            if (!drawn) drawn = screen();
        };
        onKeyTaken = [this](const std::string& key) {
            if (key == keys::space) {
                // Read while the key is being taken, before the step that follows moves the copies
                // on.
                creditRowAtSpace = rowText(screen(), creditRow);
                spaceTakenAt = now();
            }
        };
    }
};

// Row 21 holding exactly the two copies, at first and 40 columns further, round the ring.
std::string creditRowWithCopiesAt(int first) {
    std::string row(80, ' ');
    // The second start is 40 columns on, counted from 1: 1 gives 41, 40 gives 80, and 41 gives 80
    // % 80 + 1 = 1.
    for (int start : {first, (first + 39) % 80 + 1}) {
        for (int i = 0; i < static_cast<int>(creditText.size()); ++i) {
            row[static_cast<std::size_t>((start - 1 + i) % 80)] = creditText[i];
        }
    }
    return row;
}

// The smaller of the two copy positions a credit row shows, 0 when it shows none.
int firstCopyIn(const std::string& row) {
    // Trying 1 to 40 is enough: the copies start 40 columns apart, so one of them starts in that
    // half. One stray character makes the row match nothing, so 0 also reports traces left behind.
    for (int p = 1; p <= 40; ++p) {
        if (row == creditRowWithCopiesAt(p)) return p;
    }
    return 0;
}

class TitleScreenTest : public ::testing::Test {
  protected:
    TitleConsole console;
    int beeps() const { return console.countTones(200, 1); }
};

TEST_F(TitleScreenTest, DrawsHeaderBannerLinesAndPrompts) {
    console.pushKey(keys::space, 1);
    showTitleScreen(console);
    ASSERT_TRUE(console.drawn);
    const ScreenModel& s = *console.drawn;

    VirtualConsole header;
    drawStarfieldHeader(header);
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(rowText(s, row), rowText(header.screen(), row)) << row;
        EXPECT_EQ(rowColours(s, row), colourRun(11, 0, 80)) << row;
    }
    const std::string blankRow(80, ' ');
    // Row 21 is still blank because the copy was kept at the first poll, before any credit step.
    for (int row : {7, 8, 9, 10, 18, 19, 21, 23}) EXPECT_EQ(rowText(s, row), blankRow) << row;
    for (int row = 11; row <= 17; ++row) {
        EXPECT_EQ(rowText(s, row),
                  std::string(10, ' ') + std::string(titleBanner[row - 11]) + std::string(12, ' '));
        EXPECT_EQ(rowColours(s, row, 11, 68), colourRun(15, 0, 58)) << row;
    }
    for (int row : {20, 22}) {
        EXPECT_EQ(rowText(s, row), repeated("═", 80)) << row;
        EXPECT_EQ(rowColours(s, row), colourRun(15, 0, 80)) << row;
    }
    EXPECT_EQ(rowText(s, 24),
              std::string(29, ' ') + "Druk op de spatiebalk" + std::string(30, ' '));
    EXPECT_EQ(rowColours(s, 24, 30, 50), colourRun(15, 0, 21));
    EXPECT_EQ(rowText(s, 25), std::string(33, ' ') + "[Esc] = Einde" + std::string(34, ' '));
    EXPECT_EQ(rowColours(s, 25, 34, 46), colourRun(7, 0, 13));
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_EQ(s.attr(), makeTextAttr(15, 0));
}

TEST_F(TitleScreenTest, BannerIsBlocksAndBlanksWithinTheEightLetterColumns) {
    struct Letter {
        int first;
        int last;
    };
    // The boxes are six columns wide, except the third with two, and two blank columns separate
    // neighbours: one box ends at 16, the next starts at 19.
    const Letter letters[] = {{11, 16}, {19, 24}, {27, 28}, {31, 36},
                              {39, 44}, {47, 52}, {55, 60}, {63, 68}};
    console.pushKey(keys::space, 1);
    showTitleScreen(console);
    const ScreenModel& s = *console.drawn;
    auto inLetter = [&](int column) {
        for (const Letter& l : letters) {
            if (column >= l.first && column <= l.last) return true;
        }
        return false;
    };
    for (int row = 11; row <= 17; ++row) {
        for (int column = 1; column <= 80; ++column) {
            int ch = s.cell(row, column).ch;
            ASSERT_TRUE(ch == 219 || ch == 32) << row << "," << column;
            if (!inLetter(column)) {
                ASSERT_EQ(ch, 32) << row << "," << column;
            }
        }
    }
    // Each letter fills its box: blocks reach its first and last column, top and bottom row.
    for (const Letter& l : letters) {
        bool first = false, last = false, top = false, bottom = false;
        for (int row = 11; row <= 17; ++row) {
            first |= s.cell(row, l.first).ch == 219;
            last |= s.cell(row, l.last).ch == 219;
        }
        for (int column = l.first; column <= l.last; ++column) {
            top |= s.cell(11, column).ch == 219;
            bottom |= s.cell(17, column).ch == 219;
        }
        EXPECT_TRUE(first && last && top && bottom) << "letter at column " << l.first;
    }
}

TEST_F(TitleScreenTest, SparkleRecoloursOnlyBannerBlocksAndKeepsTheirShape) {
    const std::set<int> sparkleColours = {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15};
    // A minute of sparkling gives each of the twelve colours ample chance to be on some block at
    // the end, which the last check needs.
    console.pushKey(keys::space, 60);
    int violations = 0;
    console.watch = [&](const ScreenModel& s) {
        // Nothing can be compared before the reference screen exists. After a first violation the
        // checking stops, so the screen is printed once and not for each later change.
        if (!console.drawn || violations > 0) return;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const Cell& now = s.cell(row, column);
                const Cell& was = console.drawn->cell(row, column);
                if (row == creditRow) {
                    // The characters here change as the copies move, so the test is on colour:
                    // white, or the cell as it was.
                    bool creditCell = now.attr == makeTextAttr(15, 0) || now == was;
                    if (!creditCell) ++violations;
                } else if (was.ch == 219) {
                    bool recoloured = now.ch == 219 && backgroundOf(now.attr) == 0 &&
                                      !blinks(now.attr) &&
                                      sparkleColours.count(foregroundOf(now.attr)) == 1;
                    if (!recoloured) ++violations;
                } else if (!(now == was)) {
                    ++violations;
                }
            }
        }
        if (s.cursorVisible()) ++violations;
        EXPECT_EQ(violations, 0) << screenText(s);
    };
    showTitleScreen(console);
    // The callback refers to locals of this test, while console belongs to the fixture and
    // outlives them.
    console.watch = nullptr;

    std::set<int> seen;
    for (int row = 11; row <= 17; ++row) {
        for (int column = 11; column <= 68; ++column) {
            if (console.screen().cell(row, column).ch == 219) {
                seen.insert(foregroundOf(console.screen().cell(row, column).attr));
            }
        }
    }
    EXPECT_EQ(seen, sparkleColours);
}

TEST_F(TitleScreenTest, KeysTypedBeforeTheScreenAreDiscardedWithoutABeep) {
    console.pushKey("a");
    console.pushKey(keys::up);
    // Were this key not discarded, the program would end and endsProgram would return true.
    console.pushKey(keys::escape);
    console.pushKey(keys::space, 1);
    EXPECT_FALSE(test::endsProgram([&] { showTitleScreen(console); }));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(TitleScreenTest, EveryOtherKeyBeepsOnceAndKeysWaitingAreTakenInOnePass) {
    const std::string refused[] = {
        "a",      "Z", "1", keys::enter, keys::tab, keys::backspace, keys::up, keys::function(1),
        keys::del};
    double at = 0.5;
    // at grows before it is used, so the first key comes at 0.8 seconds and the ninth at 3.2, well
    // ahead of xyz at 5.
    for (const std::string& key : refused) console.pushKey(key, at += 0.3);
    console.typeText("xyz", 5);
    console.pushKey(keys::space, 6);
    showTitleScreen(console);
    const int n = static_cast<int>(std::size(refused));
    ASSERT_EQ(beeps(), n + 3);
    // The three keys typed at once are queued back to back, one clock tick apart.
    const auto& tones = console.tones();
    EXPECT_NEAR(tones[n + 1].startSeconds - tones[n].startSeconds, 1 / 18.20648193359375, 1e-6);
    EXPECT_NEAR(tones[n + 2].startSeconds - tones[n + 1].startSeconds, 1 / 18.20648193359375, 1e-6);
}

TEST_F(TitleScreenTest, SpaceLeavesAfterOneMoreStepWithLightGreyColours) {
    const double spaceAt = console.now() + 2;
    console.pushKeyAt(keys::space, spaceAt);
    showTitleScreen(console);
    // The row at Space shows the copies at before, and the extra step draws them one column
    // further. If before is 40, the expected row has its copies at 41 and 1.
    int before = firstCopyIn(console.creditRowAtSpace);
    ASSERT_NE(before, 0) << console.creditRowAtSpace;
    EXPECT_EQ(rowText(console.screen(), creditRow), creditRowWithCopiesAt(before + 1));
    EXPECT_GE(console.spaceTakenAt, spaceAt);
    EXPECT_LE(console.spaceTakenAt, spaceAt + 0.11 + 0.002);  // at the next pass
    EXPECT_GE(console.now() - console.spaceTakenAt, 0.054);   // one more tenth-second step
    EXPECT_LE(console.now() - console.spaceTakenAt, 0.11);
    EXPECT_EQ(console.screen().attr(), makeTextAttr(7, 0));
    EXPECT_EQ(beeps(), 0);
    EXPECT_FALSE(console.ended());
}

TEST_F(TitleScreenTest, CreditCopiesGoRoundTheRowWithoutLeavingTraces) {
    // 100 steps carry the copies past column 80 and round again.
    console.pushKey(keys::space, 100 * 0.11);
    showTitleScreen(console);
    const std::string row = rowText(console.screen(), creditRow);
    EXPECT_NE(firstCopyIn(row), 0) << row;
    EXPECT_EQ(rowColours(console.screen(), creditRow), colourRun(15, 0, 80));
}

TEST_F(TitleScreenTest, EscEndsTheProgramOnAClearedLightGreyScreen) {
    console.pushKey("q", 1);
    console.pushKey(keys::escape, 1);
    EXPECT_TRUE(test::endsProgram([&] { showTitleScreen(console); }));
    EXPECT_TRUE(console.ended());
    // The q arrives ahead of Esc and is refused with one beep; Esc adds none.
    EXPECT_EQ(beeps(), 1);
    // Twenty-five empty rows joined by line ends give 24 of them, as trailing blanks are not part
    // of the text.
    EXPECT_EQ(screenText(console.screen()), std::string(24, '\n'));
    for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(rowColours(console.screen(), row), colourRun(7, 0, 80)) << row;
    }
}

}  // namespace
}  // namespace triovang
