/*
 * Checks how terminfo's descriptions become TerminalCaps: first the two text helpers on literal
 * strings, then whole entries loaded by setting TERM to a type. The expected bytes come from the
 * terminfo database of the machine, so tests of real entries ask knownTerminal first and skip a
 * type that isn't installed. The fixture changes TERM for the whole process, which is why it keeps
 * the earlier value.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/terminal/TerminalCaps.h"

namespace triovang {
namespace {

TEST(TerminalCaps, PaddingIsLeftOutAndEverythingElseKept) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A delay counts as padding only when it is complete and numeric, with a decimal part or the
    // flags * and / allowed. Empty, non-numeric and unclosed forms stay as text, as does a lone
    // dollar sign.
    for (Case c : {
             Case{"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
             Case{"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
             Case{"$<2*/>\x1b[C$<1.5>", "\x1b[C"},
             Case{"cost $5", "cost $5"},
             Case{"$<>", "$<>"},
             Case{"a$<x>b", "a$<x>b"},
             Case{"$<12", "$<12"},
         }) {
        EXPECT_EQ(withoutPadding(c.text), c.expected) << c.text;
    }
}

// The string is read two characters at a time, VT100 character first: "qI" maps q to I. The final
// k has no partner and gives no entry.
TEST(TerminalCaps, LineDrawingPairsMapEachVt100CharacterToTheTerminals) {
    auto pairs = lineDrawingPairs("``aaqIxJk");
    EXPECT_EQ(pairs, (std::map<char, char>{{'`', '`'}, {'a', 'a'}, {'q', 'I'}, {'x', 'J'}}));
    EXPECT_TRUE(lineDrawingPairs("").empty());
}

// The exit status decides, so a machine without infocmp also counts as not knowing the type, and
// the test is skipped instead of failing.
bool knownTerminal(const std::string& type) {
    return std::system(("infocmp " + type + " >/dev/null 2>&1").c_str()) == 0;
}

// Loads the capabilities of one terminal type, with TERM put back afterwards.
class TerminalCapsFromTerminfo : public ::testing::Test {
  protected:
    void TearDown() override {
        // An empty saved_ means load found no TERM; the variable is then removed, since an empty
        // value would differ from none.
        if (saved_) {
            setenv("TERM", saved_->c_str(), 1);
        } else {
            unsetenv("TERM");
        }
    }
    TerminalCaps load(const std::string& type) {
        // The text is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* term = std::getenv("TERM")) saved_ = term;
        setenv("TERM", type.c_str(), 1);
        TerminalCaps caps = loadTerminalCaps();
        releaseTerminalCaps();
        return caps;
    }

  private:
    std::optional<std::string> saved_;
};

// The expanded strings are called after terminfo has been let go of, as the painter may.
TEST_F(TerminalCapsFromTerminfo, XtermStringsComeExpandedForTheirArguments) {
    if (!knownTerminal("xterm-256color")) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    TerminalCaps caps = load("xterm-256color");
    // Positions count from 0 here and from 1 in the terminal's sequences, so row 10, column 28
    // becomes 11;29. cursorForward takes a distance, which stays 3.
    EXPECT_EQ(caps.cursorAddress(10, 28), "\x1b[11;29H");
    EXPECT_EQ(caps.columnAddress(4), "\x1b[5G");
    EXPECT_EQ(caps.rowAddress(4), "\x1b[5d");
    EXPECT_EQ(caps.cursorForward(3), "\x1b[3C");
    // Colours 0 to 7 are written as 30 plus the number, and 8 to 15 as 90 plus the number less 8:
    // 15 gives 97, 1 gives 31.
    EXPECT_EQ(caps.foreground(15), "\x1b[97m");
    EXPECT_EQ(caps.foreground(1), "\x1b[31m");
    EXPECT_EQ(caps.background(0), "\x1b[40m");
    EXPECT_EQ(caps.attributesOff, "\x1b(B\x1b[m");
    EXPECT_EQ(caps.wrapOff, "\x1b[?7l");
    EXPECT_EQ(caps.lineDrawing.at('q'), 'q');
    EXPECT_TRUE(caps.autoMargins && caps.wrapWaitsForNextChar && caps.clearsInBackground);
    EXPECT_EQ(caps.colours, 256);
}

TEST_F(TerminalCapsFromTerminfo, PaddingIsLeftOutOfPlainAndExpandedStrings) {
    if (!knownTerminal("vt100")) GTEST_SKIP() << "no terminfo entry for vt100";
    TerminalCaps caps = load("vt100");
    EXPECT_EQ(caps.cursorAddress(0, 0), "\x1b[1;1H");
    EXPECT_EQ(caps.clearScreen, "\x1b[H\x1b[J");
    EXPECT_EQ(caps.attributesOff, "\x1b[m\x0f");
    // The entry has no colour strings, so foreground must test as false and mustn't be called. The
    // count is 0, not the -1 that terminfo gives for an absent number.
    EXPECT_FALSE(caps.foreground);
    EXPECT_EQ(caps.colours, 0);
}

// A type that terminfo knows but that has no cursor addressing is told apart from an
// unknown one: the player learns what the terminal lacks.
TEST_F(TerminalCapsFromTerminfo, ATerminalThatCannotMoveItsCursorOrIsUnknownIsRefused) {
    struct Case {
        const char* type;
        std::string message;
    };
    for (const Case& c : {
             Case{"dumb", "deze terminal kan de cursor niet plaatsen"},
             Case{"geen-bekende-terminal", "onbekend terminaltype: geen-bekende-terminal"},
         }) {
        // Without its entry, dumb would be refused as unknown, with the other message. Only this
        // case is passed over; the unknown type needs no entry and is still checked.
        if (std::string(c.type) == "dumb" && !knownTerminal(c.type)) continue;
        try {
            load(c.type);
            ADD_FAILURE() << c.type << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message) << c.type;
        }
    }
}

}  // namespace
}  // namespace triovang
