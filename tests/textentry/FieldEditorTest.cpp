/*
 * Feeds scripted keys to editField and compares the text, the field's cells, the exit key and the
 * cursor with what each script should leave. A script is one string that pushScript cuts into
 * timed keys; it has to end in a key that ends the edit, since editField returns only then. Other
 * tests count redraws through the console's watch hook, check colours and neighbouring cells, and
 * try readKeyCode by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Keys.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/WatchingConsole.h"
#include "textentry/FieldEditor.h"

namespace triovang {
namespace {

using namespace keys;

constexpr int fieldRow = 14;
constexpr int fieldColumn = 31;
constexpr int width = 15;

// Padded to the full width of 15, because the editor hands back a text filled up with blanks.
const std::string abc = "ABC            ";
const std::string full = "ABCDEFGHIJKLMNO";
const std::string blanks(15, ' ');

std::string repeated(const std::string& key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += key;
    return out;
}

// Queues a key script: NUL and a scan code make one extended key, any other byte one key.
// The keys come as a person types them, one every 20 ms, so that no script outgrows the key
// queue.
void pushScript(VirtualConsole& console, const std::string& script) {
    constexpr double keyInterval = 0.02;
    double delay = 0;
    for (std::size_t i = 0; i < script.size(); ++i, delay += keyInterval) {
        // An extended key takes two bytes of the script but a single step of the delay: the inner
        // increment skips the scan code, while the loop adds the interval once per key.
        if (script[i] == '\0') {
            console.pushKey(script.substr(i, 2), delay);
            ++i;
        } else {
            console.pushKey(script.substr(i, 1), delay);
        }
    }
}

// The bytes of the field's cells.
std::string fieldOnScreen(const VirtualConsole& console, int fieldLength = width) {
    std::string cells;
    for (int column = fieldColumn; column < fieldColumn + fieldLength; ++column) {
        // Raw code page bytes are kept, not UTF-8, so the result compares directly with the edited
        // text.
        cells += static_cast<char>(console.screen().cell(fieldRow, column).ch);
    }
    return cells;
}

struct EditCase {
    const char* what;
    std::string text;
    std::string keys;
    // Selects which further keys may end the edit. In the cases below F2 goes with 2, F10 with
    // 512, Up and Down with 1024, PgUp and PgDn with 2048, Tab and Shift-Tab with 4096. Enter and
    // Esc need no bit.
    std::int16_t exitMask;
    std::string expected;
    // Cursor place within the field at the end, counted from 1; it stays within 15 even when the
    // field is full.
    int position;
    // A plain key gives its byte, 13 for Enter; an extended key gives its scan code negated, -72
    // for Up.
    KeyCode exitKey;
};

TEST(FieldEditorTest, EditsAsEachKeySays) {
    // Many scripts start with a cursor key because typing as the very first key replaces the whole
    // text; even an ignored key such as F1 lifts that. In "insert drops the last character", Ins
    // and Right put the cursor on B, Z pushes B to N one place on, O falls off the end and the
    // cursor lands on position 3.
    const std::vector<EditCase> cases = {
        {"typing first replaces the text", "ABC", "X" + enter, 0, "X" + blanks.substr(1), 2, 13},
        {"typing after another key edits it", abc, right + "X" + enter, 0, "AXC" + blanks.substr(3),
         3, 13},
        {"an ignored first key keeps the text", abc, function(1) + "X" + enter, 0,
         "XBC" + blanks.substr(3), 2, 13},
        {"Enter at once fills up with blanks", "ABC", enter, 0, abc, 1, 13},
        {"Esc at once", "ABC", escape, 0, abc, 1, 27},
        {"Esc keeps the changes", abc, right + "Z" + escape, 0, "AZC" + blanks.substr(3), 3, 27},
        {"overwrite at the last place stays there", full, end + "YZ" + enter, 0, "ABCDEFGHIJKLMNZ",
         15, 13},
        {"typing past the end replaces the last", "", "ABCDEFGHIJKLMNOPQ" + enter, 0,
         "ABCDEFGHIJKLMNQ", 15, 13},
        {"insert drops the last character", full, insert + right + "Z" + enter, 0,
         "AZBCDEFGHIJKLMN", 3, 13},
        {"insert at the last place", full, insert + end + "Z" + enter, 0, "ABCDEFGHIJKLMNZ", 15,
         13},
        {"Ins twice is overwrite again", abc, insert + insert + right + "Z" + enter, 0,
         "AZC" + blanks.substr(3), 3, 13},
        {"Del at position 1", abc, del + enter, 0, "BC" + blanks.substr(2), 1, 13},
        {"Del inside a full field", full, right + right + del + enter, 0, "ABDEFGHIJKLMNO ", 3, 13},
        {"Backspace at position 1 does nothing", abc, backspace + enter, 0, abc, 1, 13},
        {"Backspace at position 4", abc, end + backspace + enter, 0, "AB" + blanks.substr(2), 3,
         13},
        {"Left at position 1", abc, left + enter, 0, abc, 1, 13},
        {"Right stops at the last place", abc, repeated(right, 20) + enter, 0, abc, 15, 13},
        {"Home", abc, right + right + home + enter, 0, abc, 1, 13},
        {"End on blanks", "", end + enter, 0, blanks, 1, 13},
        {"End behind the last non-blank", abc, end + enter, 0, abc, 4, 13},
        {"End behind an inner blank", "AB D", end + enter, 0, "AB D" + blanks.substr(4), 5, 13},
        {"End on a full field", full, end + enter, 0, full, 15, 13},
        {"Ctrl-Y blanks the field", abc, right + right + ctrlY + enter, 0, blanks, 1, 13},
        {"Ctrl-Y then typing", abc, right + ctrlY + "Q" + enter, 0, "Q" + blanks.substr(1), 2, 13},
        {"code page 437 characters are typed", "", "\x82\xFF" + enter, 0,
         "\x82\xFF" + blanks.substr(2), 3, 13},
        {"mask 0 ignores the exit keys", abc,
         function(1) + function(10) + up + down + pageUp + pageDown + tab + shiftTab + enter, 0,
         abc, 1, 13},
        {"other keys are ignored", abc,
         extended(16) + extended(120) + extended(84) + "\x01\x1f" + escape, 0, abc, 1, 27},
        {"Up with mask 1024", abc, up, 1024, abc, 1, -72},
        {"Down with mask 1024", abc, down, 1024, abc, 1, -80},
        {"F2 with mask 2 but not F1", abc, function(1) + function(2), 2, abc, 1, -60},
        {"F10 with mask 512", abc, function(10), 512, abc, 1, -68},
        {"PgUp with mask 2048", abc, pageUp, 2048, abc, 1, -73},
        {"PgDn with mask 2048", abc, pageDown, 2048, abc, 1, -81},
        {"Tab with mask 4096", abc, tab, 4096, abc, 1, 9},
        {"Shift-Tab with mask 4096", abc, shiftTab, 4096, abc, 1, -15},
        {"Esc whatever the mask", abc, escape, 0x1FFF, abc, 1, 27},
        {"a longer text loses its end", "ABCDEFGHIJKLMNOPQ", end + enter, 0, full, 15, 13},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new console for each case keeps the cursor, the colours and any unread keys of one
        // case out of the next.
        test::WatchingConsole console;
        pushScript(console, c.keys);
        std::string text = c.text;
        KeyCode exitKey = 0;
        editField(console, fieldRow, fieldColumn, width, text, exitKey, c.exitMask);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(fieldOnScreen(console), c.expected);
        EXPECT_EQ(exitKey, c.exitKey);
        EXPECT_EQ(console.screen().cursorRow(), fieldRow);
        // Position 1 is the field's first column, so position 3 is column 33.
        EXPECT_EQ(console.screen().cursorColumn(), fieldColumn + c.position - 1);
        EXPECT_TRUE(console.screen().cursorVisible());
        // The exit key is the last of each script, so an empty queue shows that the editor took
        // the ignored keys as well and did not stop early.
        EXPECT_EQ(console.pendingKeys(), 0);
    }
}

// The field is drawn with the cursor hidden; count how often that happens.
TEST(FieldEditorTest, RedrawsTheFieldOnlyForKeysThatChangeIt) {
    struct Case {
        std::string keys;
        // Includes the first drawing on entry. "AB" and Ctrl-Y make 1 + 3 = 4, while a script of
        // mere cursor moves stays at 1.
        int draws;
    };
    for (const Case& c :
         {Case{backspace + left + right + home + end + insert + enter, 1}, Case{del + enter, 2},
          Case{right + backspace + enter, 2}, Case{"AB" + ctrlY + enter, 4}}) {
        test::WatchingConsole console;
        int draws = 0;
        bool wasHidden = false;
        console.watch = [&](const ScreenModel& s) {
            // The hook runs after every screen operation, so only the step from visible to hidden
            // counts; otherwise one drawing made of several operations would count several times.
            if (!s.cursorVisible() && !wasHidden) ++draws;
            wasHidden = !s.cursorVisible();
        };
        pushScript(console, c.keys);
        std::string text = abc;
        KeyCode exitKey = 0;
        editField(console, fieldRow, fieldColumn, width, text, exitKey, 0);
        EXPECT_EQ(draws, c.draws) << c.keys.size();
    }
}

TEST(FieldEditorTest, DrawsInTheCallersColoursSilentlyAndStartsEachCallInOverwriteMode) {
    test::WatchingConsole console;
    console.setColour(14, 1);
    pushScript(console, insert + "A" + enter);
    std::string text = blanks;
    KeyCode exitKey = 0;
    editField(console, fieldRow, fieldColumn, width, text, exitKey, 0);
    // Right comes first so that Z edits the text left by the first call; typed at once, Z would
    // replace it and the A would be lost.
    pushScript(console, right + "Z" + enter);
    editField(console, fieldRow, fieldColumn, width, text, exitKey, 0);
    EXPECT_EQ(text, "AZ" + blanks.substr(2));
    EXPECT_EQ(rowColours(console.screen(), fieldRow, fieldColumn, fieldColumn),
              test::colours(14, 1));
    // The caller's colour must still be the current one after the edit, not just the one the field
    // was drawn in.
    EXPECT_EQ(console.screen().attr(), makeTextAttr(14, 1));
    EXPECT_TRUE(console.tones().empty());
}

TEST(FieldEditorTest, AFieldOfOtherWidthKeepsToItsColumns) {
    test::WatchingConsole console;
    // Puts a marker in the column right after the five-wide field; a drawing that ran one cell too
    // far would overwrite it.
    console.locate(fieldRow, fieldColumn + 5, false);
    console.printText("#");
    // The fifth place takes e, then f, then g, since typing at the end replaces the last
    // character. That leaves "abcdg", and End stays on the last column.
    pushScript(console, "abcdefg" + end + enter);
    std::string text;
    KeyCode exitKey = 0;
    editField(console, fieldRow, fieldColumn, 5, text, exitKey, 0);
    EXPECT_EQ(text, "abcdg");
    EXPECT_EQ(fieldOnScreen(console, 6), "abcdg#");
    EXPECT_EQ(console.screen().cursorColumn(), fieldColumn + 4);
}

TEST(FieldEditorTest, ReadKeyCodeWaitsForAKeyAndNumbersIt) {
    struct Case {
        std::string key;
        KeyCode code;
    };
    // Bytes above 127 must come out positive, 130 for "\x82", because negative codes are reserved
    // for extended keys; scan code 140 shows that those go beyond -128.
    for (const Case& c : {Case{"A", 65}, Case{"\x82", 130}, Case{"\xFF", 255}, Case{ctrlY, 25},
                          Case{backspace, 8}, Case{up, -72}, Case{del, -83}, Case{shiftTab, -15},
                          Case{function(10), -68}, Case{extended(140), -140}}) {
        test::WatchingConsole console;
        const double start = console.now();
        console.pushKey(c.key, 2);
        EXPECT_EQ(readKeyCode(console), c.code);
        // The key falls due 2 s after the start, so an earlier return would mean that the call did
        // not wait for it.
        EXPECT_GE(console.now(), start + 2);
    }
}

}  // namespace
}  // namespace triovang
