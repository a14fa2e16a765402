/*
 * Checks the text console through VirtualConsole, which keeps a screen of 25 rows by 80 columns, a
 * key queue, a tone queue and a clock that moves only in virtual time. Most tests print or type
 * something and then read cells, cursor, keys or clock back. Rows and columns count from 1, while
 * the strings from rowText count from 0, so column 27 is found at index 26. Two tests at the end
 * cover the harness itself, which stops a run that waits for keys its script does not have.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "console/Cp437.h"
#include "console/Keys.h"
#include "support/ProgramHarness.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

using test::colours;

// Each test gets a fresh console, and the codes passed to the argument error handler collect in
// errors.
class ConsoleTest : public ::testing::Test {
  protected:
    VirtualConsole console;
    std::vector<int> errors;
    void SetUp() override {
        console.consoleInit();
        console.setArgumentErrorHandler([this](int code) { errors.push_back(code); });
    }
    const ScreenModel& screen() { return console.screen(); }
};

// The low four bits are the foreground, the next ones the background, and a foreground from 16 up
// sets the blink bit 0x80. So 18 on 7 is 0x80 + 0x70 + 2 = 0xF2, and 31 on 0 is 0x80 + 15 = 0x8F.
TEST_F(ConsoleTest, SetColourFormsAttributeWithBlink) {
    struct Case {
        int foreground, background;
        TextAttr expected;
    };
    for (Case c : {Case{31, 0, 0x8F}, Case{0, 7, 0x70}, Case{16, 0, 0x80}, Case{18, 7, 0xF2},
                   Case{12, 0, 0x0C}}) {
        console.setColour(c.foreground, c.background);
        console.locate(1, 1);
        console.printText("X");
        EXPECT_EQ(screen().cell(1, 1).attr, c.expected) << c.foreground << " on " << c.background;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConsoleTest, ClearScreenFillsEveryRowInCurrentColoursAndHomesCursor) {
    // The last cell of row 25 is filled first, because a clear that left out the bottom row would
    // miss it.
    console.locate(25, 80);
    console.printText("Z");
    console.setColour(11, 0);
    console.clearScreen();
    EXPECT_EQ(screen().cursorRow(), 1);
    EXPECT_EQ(screen().cursorColumn(), 1);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(console.readCellChar(row, column), 32);
            ASSERT_EQ(screen().cell(row, column).attr, makeTextAttr(11, 0));
        }
    }
}

TEST_F(ConsoleTest, PrintingEightyCharactersMovesCursorToNextRowWithoutScrolling) {
    console.locate(1, 1);
    console.printText("top");
    console.locate(20, 1);
    // Exactly fills row 20, so the cursor must wrap to row 21. The word in row 1 would be gone if
    // the screen had scrolled.
    console.printText(std::string(80, 'a'));
    EXPECT_EQ(screen().cursorRow(), 21);
    EXPECT_EQ(screen().cursorColumn(), 1);
    EXPECT_EQ(rowText(screen(), 1).substr(0, 3), "top");
}

TEST_F(ConsoleTest, LongTextsOnRow24DoNotScroll) {
    console.locate(1, 1);
    console.printText("top");
    // Both lengths stop short of column 80; the test after next covers what happens when that
    // column is written.
    for (int n : {78, 79}) {
        console.locate(24, 1);
        console.printText(std::string(n, 'b'));
        EXPECT_EQ(rowText(screen(), 1).substr(0, 3), "top") << n;
    }
}

TEST_F(ConsoleTest, TextThatDoesNotFitStartsOnTheNextRow) {
    // Only one of the two characters would fit. The text is not split: column 80 stays blank and
    // the whole of it goes to row 11, leaving the cursor in column 3.
    console.locate(10, 80);
    console.printText("ab");
    EXPECT_EQ(console.readCellChar(10, 80), ' ');
    EXPECT_EQ(rowText(screen(), 11).substr(0, 2), "ab");
    EXPECT_EQ(screen().cursorColumn(), 3);
}

TEST_F(ConsoleTest, PrintingPastColumn80OfRow24ScrollsRowsOneTo24AndKeepsRow25) {
    for (int row = 1; row <= 25; ++row) {
        console.locate(row, 1);
        console.printText("row" + std::to_string(row));
    }
    // Set after the rows are printed, so that the colours of the blank row show where they come
    // from: the current setting.
    console.setColour(0, 7);
    console.locate(24, 80);
    // One character fits in column 80, so it is written there and only then does the screen
    // scroll. It therefore ends up in row 23, behind the text that stood in row 24.
    console.printText("!");
    EXPECT_EQ(rowText(screen(), 1).substr(0, 4), "row2");
    EXPECT_EQ(rowText(screen(), 23).substr(0, 6), "row24 ");
    EXPECT_EQ(rowText(screen(), 23).substr(79, 1), "!");
    EXPECT_EQ(rowText(screen(), 24), std::string(80, ' '));
    EXPECT_EQ(screen().cell(24, 1).attr, makeTextAttr(0, 7));
    EXPECT_EQ(rowText(screen(), 25).substr(0, 5), "row25");
    EXPECT_EQ(screen().cursorRow(), 24);
    EXPECT_EQ(screen().cursorColumn(), 1);
}

TEST_F(ConsoleTest, NewLineFromRow25ScrollsAndLandsOnRow24) {
    console.locate(1, 1);
    console.printText("first");
    console.locate(25, 1);
    console.printText("bottom");
    console.printNewLine();
    EXPECT_EQ(screen().cursorRow(), 24);
    // Row 2 was empty and has moved up over "first", which proves the scroll; row 25 takes no part
    // in it.
    EXPECT_EQ(rowText(screen(), 1).substr(0, 5), "     ");
    EXPECT_EQ(rowText(screen(), 25).substr(0, 6), "bottom");
}

TEST_F(ConsoleTest, Row25CanBeWritten) {
    console.locate(25, 34);
    console.printText("[Esc]");
    EXPECT_EQ(console.readCellChar(25, 34), '[');
}

// A call with two arguments must not show the cursor again after it was hidden.
TEST_F(ConsoleTest, LocateKeepsVisibilityWhenArgumentLeftOut) {
    console.locate(5, 5, false);
    console.locate(6, 6);
    EXPECT_FALSE(screen().cursorVisible());
    console.locate(6, 6, true);
    EXPECT_TRUE(screen().cursorVisible());
}

TEST_F(ConsoleTest, ReadCellCharReturnsCodePageBytesIncludingNul) {
    console.locate(3, 3);
    console.printText(utf8ToCp437("█"));
    // Built with a length, since a plain literal would give an empty string. The NUL must take up
    // a cell of its own and read back as 0, unlike the untouched cell after it, which reads as a
    // space.
    console.printText(std::string(1, '\0'));
    EXPECT_EQ(console.readCellChar(3, 3), 219);
    EXPECT_EQ(console.readCellChar(3, 4), 0);
    EXPECT_EQ(console.readCellChar(3, 5), 32);
}

TEST_F(ConsoleTest, PrintFormattedPictures) {
    struct Case {
        const char* picture;
        double number;
        const char* expected;
    };
    // The width is the number of # signs, and a minus sign takes one of them. A number that does
    // not fit is printed whole behind a %, so -10 in two places gives "%-10". Halves round to the
    // even neighbour: 2.5 gives 2 and 3.5 gives 4.
    for (Case c : {Case{"#####", 170, "  170"}, Case{"##", 6, " 6"}, Case{"#######", 0, "      0"},
                   Case{"#######", -2, "     -2"}, Case{"#####", 123456, "%123456"},
                   Case{"##", -10, "%-10"}, Case{"##", 2.5, " 2"}, Case{"##", 3.5, " 4"}}) {
        EXPECT_EQ(formatNumber(c.picture, c.number), c.expected) << c.picture << " " << c.number;
    }
    console.locate(22, 27);
    console.printFormatted("#####", 170);
    EXPECT_EQ(rowText(screen(), 22).substr(26, 5), "  170");
}

TEST_F(ConsoleTest, OutOfRangeArgumentsChangeNothingAndRaiseCode5) {
    // The one valid call here; the cursor must still be in row 2 at the end.
    console.locate(2, 2);
    console.locate(26, 1);
    console.locate(1, 81);
    console.locate(0, 1);
    console.setColour(32, 0);
    console.setColour(7, 8);
    console.soundTone(36, 1);
    console.soundTone(200, -1);
    console.waitSeconds(-1);
    console.waitSeconds(INFINITY);
    console.soundTone(200, INFINITY);
    EXPECT_EQ(console.readCellChar(0, 1), 0);
    EXPECT_EQ(console.spaces(-1), "");
    // Twelve calls are out of range: three locate, two setColour, three soundTone, two
    // waitSeconds, one readCellChar and one spaces. Each must report code 5 once.
    EXPECT_EQ(errors, std::vector<int>(12, 5));
    EXPECT_EQ(screen().cursorRow(), 2);
    EXPECT_EQ(screen().attr(), makeTextAttr(7, 0));
    EXPECT_TRUE(console.tones().empty());
}

TEST_F(ConsoleTest, PollKeyReturnsKeysInOrderAndKeyWaitingTakesNone) {
    EXPECT_EQ(console.pollKey(), "");
    console.pushKey(keys::left);
    console.pushKey(keys::function(1));
    // Asked twice, so that a check that took a key from the queue would show.
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_TRUE(console.keyWaiting());
    // Special keys are two bytes with a NUL in front, so the length is given; a plain literal
    // would end at the NUL.
    EXPECT_EQ(console.pollKey(), std::string("\0K", 2));
    EXPECT_EQ(console.pollKey(), std::string("\0;", 2));
    EXPECT_EQ(console.pollKey(), "");
}

// Keys typed while the program does not look for them: the queue keeps the first 15, on any
// machine, and has room again as the program takes them.
TEST_F(ConsoleTest, TheKeyQueueKeepsFifteenKeysAndDropsTheRest) {
    const std::string typed = "ABCDEFGHIJKLMNOPQRST";
    // Twenty letters for fifteen places: A to O stay, P to T are dropped.
    console.typeText(typed);
    console.waitSeconds(1);
    EXPECT_EQ(console.pollKey(), "A");
    EXPECT_EQ(console.pollKey(), "B");
    console.typeText("xyz");  // one more than the two free places
    std::string taken = "AB";
    for (std::string key = console.pollKey(); !key.empty(); key = console.pollKey()) taken += key;
    // Thirteen letters are left after A and B, so x and y still fit and z does not.
    EXPECT_EQ(taken, typed.substr(0, 15) + "xy");

    // A key held down during a wait of three seconds, repeating every 50 ms.
    for (int i = 0; i < 60; ++i) console.pushKey(keys::right, 0.05 * i);
    // The sixty presses fall due from 0 to 2.95 s, all within this wait, during which the program
    // takes none.
    console.waitSeconds(3);
    int held = 0;
    while (!console.pollKey().empty()) ++held;
    EXPECT_EQ(held, 15);
}

TEST_F(ConsoleTest, FlushKeysEmptiesTheQueue) {
    console.typeText("abc");
    console.waitSeconds(0.2);
    EXPECT_TRUE(console.keyWaiting());
    console.flushKeys();
    EXPECT_EQ(console.pollKey(), "");
}

TEST_F(ConsoleTest, KeysFallDueAtTheirVirtualTime) {
    // The second argument is a delay in virtual seconds, so the key must stay hidden until the
    // clock has passed it.
    console.pushKey("a", 0.5);
    EXPECT_FALSE(console.keyWaiting());
    console.waitSeconds(1);
    EXPECT_EQ(console.pollKey(), "a");
}

TEST_F(ConsoleTest, WaitSecondsWaitsForRoundedTickChanges) {
    struct Case {
        double seconds;
        int minTicks, maxTicks;
    };
    // A tick lasts about 0.055 s, so 1 s is roughly 18 ticks and 3 s roughly 55. The offsets start
    // the wait at the beginning of a tick, inside it and just before its end; the first change
    // then comes sooner or later, which is why a range is allowed.
    for (Case c : {Case{0.1, 1, 2}, Case{1, 17, 18}, Case{3, 54, 55}}) {
        for (double offset : {0.0, 0.02, 0.054}) {
            VirtualConsole fresh(1000 * secondsPerTick + offset);
            float before = fresh.timerSeconds();
            fresh.waitSeconds(c.seconds);
            auto ticks = std::lround((fresh.timerSeconds() - before) / secondsPerTick);
            EXPECT_GE(ticks, c.minTicks) << c.seconds;
            EXPECT_LE(ticks, c.maxTicks) << c.seconds;
        }
    }
}

TEST_F(ConsoleTest, TimerSecondsIsAWholeNumberOfTicksAndWrapsAtMidnight) {
    VirtualConsole beforeMidnight(86400 - 0.01);
    float t = beforeMidnight.timerSeconds();
    // Single precision holds the tick count to a fraction of a tick all day.
    EXPECT_NEAR(t / secondsPerTick, std::round(t / secondsPerTick), 0.2);
    // Starting 0.01 s before midnight, this wait passes 86400 s, and the timer must begin again
    // near 0.
    beforeMidnight.waitSeconds(0.1);
    EXPECT_LT(beforeMidnight.timerSeconds(), 1.0f);
}

TEST_F(ConsoleTest, TonesQueueBackToBackAndSoundDuringTheWait) {
    double start = console.now();
    for (double f : {500, 800, 500, 800, 500}) console.soundTone(f, 2);
    // Queueing takes no virtual time; the tones sound while the clock runs on in the wait below.
    EXPECT_EQ(console.now(), start);
    console.waitSeconds(1);
    ASSERT_EQ(console.tones().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Each tone lasts two ticks and starts when the one before it ends, so the fifth starts
        // after 8 ticks.
        EXPECT_DOUBLE_EQ(console.tones()[i].startSeconds, start + 2.0 * secondsPerTick * i);
    }
}

TEST_F(ConsoleTest, SoundToneWaitsOnlyWhen32TonesArePending) {
    double start = console.now();
    for (int i = 0; i < 32; ++i) console.soundTone(200, 1);
    EXPECT_EQ(console.now(), start);
    // The queue is full with 32 tones, so the 33rd has to wait until the first, one tick long, is
    // over.
    console.soundTone(200, 1);
    EXPECT_DOUBLE_EQ(console.now(), start + secondsPerTick);
}

TEST_F(ConsoleTest, EndProgramWaitsForQueuedTones) {
    double start = console.now();
    console.soundTone(200, 10);
    // endProgram does not return normally; the helper reports whether the program was ended, and
    // the clock then shows that the tone was waited for.
    EXPECT_TRUE(test::endsProgram([&] { console.endProgram(); }));
    EXPECT_DOUBLE_EQ(console.now(), start + 10 * secondsPerTick);
}

TEST_F(ConsoleTest, RandomUnitStaysInRangeAndSeedRepeats) {
    console.seedRandom(1234.5);
    std::vector<double> first;
    for (int i = 0; i < 10000; ++i) {
        double x = console.randomUnit();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // Picks a whole number from 1 to 78. A value of exactly 1.0 would give 79, which is why
        // the upper bound above is strict.
        int k = static_cast<int>(x * 78) + 1;
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 78);
        if (i < 5) first.push_back(x);
    }
    console.seedRandom(1234.5);
    for (double x : first) EXPECT_EQ(console.randomUnit(), x);
}

TEST_F(ConsoleTest, ScreenTextDumpShowsGlyphsAndColours) {
    console.setColour(12, 0);
    console.locate(2, 3);
    console.printText(utf8ToCp437("╔═╗"));
    // rowText gives UTF-8, where each of these box characters takes three bytes: two spaces and
    // three characters make 2 + 9 = 11 bytes.
    EXPECT_EQ(rowText(screen(), 2).substr(0, 11), "  ╔═╗");
    EXPECT_EQ(rowColours(screen(), 2, 3, 4), colours(12, 0) + " " + colours(12, 0));
}

// A screen that asks for more keys than the script holds ends the test with a message
// that says what asked, when, and how much of the script it used, by polling or by
// waiting, and only well past the script's last key.
TEST(VirtualConsoleScriptTest, PollingOrWaitingLongPastTheScriptEndsTheTestWithAMessage) {
    struct Case {
        const char* what;
        std::function<void(VirtualConsole&)> loop;
        const char* asked;
        const char* used;
    };
    // Each loop waits for a "q" that the script, holding only "a" and "b", never brings. The three
    // that poll take both keys first; the one that only waits takes none, hence "0 of 2".
    const std::vector<Case> cases = {
        {"pollKey",
         [](VirtualConsole& c) {
             while (c.pollKey() != "q") {
             }
         },
         "asked for a key", "2 of 2"},
        {"keyWaiting",
         [](VirtualConsole& c) {
             while (!c.keyWaiting() || c.pollKey() != "q") {
             }
         },
         "asked for a key", "2 of 2"},
        {"busy polls",
         [](VirtualConsole& c) {
             c.setIdlePolls(VirtualConsole::IdlePolls::busy);
             while (c.pollKey() != "q") {
             }
         },
         "asked for a key", "2 of 2"},
        {"waits",
         [](VirtualConsole& c) {
             for (;;) c.waitSeconds(0.1);
         },
         "waited", "0 of 2"},
    };
    for (const Case& c : cases) {
        VirtualConsole console;
        // The label, the row number and the printed word are there to be found again in the
        // message.
        console.setLabel("the name field");
        console.locate(14, 31, 1);
        console.printText("Naam");
        console.pushKey("a", 1);
        console.pushKey("b", 2);
        // The second key falls due 2 s after the start, and the margin is counted from that
        // moment.
        const double lastKey = console.now() + 2;
        try {
            c.loop(console);
            // Reached only if the loop returned, which would mean the harness let it out without
            // the exception.
            ADD_FAILURE() << c.what << ": the loop ended";
        } catch (const ScriptRanOut& failure) {
            const std::string message = failure.what();
            EXPECT_NE(
                message.find(std::string("the name field ") + c.asked + " at virtual time 12:05:"),
                std::string::npos)
                << c.what << ": " << message;
            EXPECT_NE(message.find(std::string(c.used) + " scripted keys taken"), std::string::npos)
                << message;
            EXPECT_NE(message.find("row 14: Naam"), std::string::npos) << message;
        }
        // Together these allow one virtual second: the run must not stop before the margin is
        // over, nor go on long after it.
        EXPECT_GT(console.now(), lastKey + VirtualConsole::defaultScriptMargin) << c.what;
        EXPECT_LT(console.now(), lastKey + VirtualConsole::defaultScriptMargin + 1) << c.what;
    }
}

// A screen that runs on its own for a while after its last key, or keys still to come
// however late, is no reason to stop.
TEST(VirtualConsoleScriptTest, ARunWithinTheMarginOrAScriptStillRunningGoesOn) {
    VirtualConsole console;
    console.pushKey("a", 1);
    // Each of the two waits stays 5 s short of the margin, with a key taken in between.
    console.waitSeconds(VirtualConsole::defaultScriptMargin - 5);
    EXPECT_EQ(console.pollKey(), "a");
    console.waitSeconds(VirtualConsole::defaultScriptMargin - 5);
    // Due 1000 s ahead, so the script is not finished and the polling below must be allowed to
    // reach it.
    console.pushKey("q", 1000);
    while (console.pollKey() != "q") {
    }
    console.advance(10000);  // the test moves the clock itself
    EXPECT_EQ(console.pollKey(), "");
    // With the margin raised to 5000 s, a single wait of 4000 s must pass without an exception.
    console.setScriptMargin(5000);
    console.waitSeconds(4000);
}

TEST(Cp437Test, RoundTripsEveryPrintableByteAndDropsUnknownCharacters) {
    // Starts at 32, so the control codes below the space are left out of the round trip.
    for (int byte = 32; byte < 256; ++byte) {
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(utf8ToCp437(cp437ToUtf8(one)), one) << byte;
    }
    EXPECT_EQ(utf8ToCp437("é"), "\x82");
    EXPECT_EQ(utf8ToCp437("ë"), "\x89");
    // The euro sign has no place in code page 437 and disappears without leaving a substitute.
    EXPECT_EQ(utf8ToCp437("a€b"), "ab");
}

}  // namespace
}  // namespace triovang
