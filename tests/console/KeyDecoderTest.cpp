#include <gtest/gtest.h>

#include <random>

#include "console/KeyDecoder.h"
#include "console/Keys.h"
#include "support/KeyDecoderProbe.h"

namespace triovang {
namespace {

using Keys = std::vector<std::string>;

constexpr double start = 100.0;
constexpr double soon = 0.005;  // well inside the Esc timeout
constexpr double late = KeyDecoder::escapeTimeoutSeconds;

// Feeds bytes in one read and lets the Esc timeout pass afterwards.
Keys decodeAll(std::string_view bytes) {
    KeyDecoder decoder;
    Keys keys = decoder.feed(bytes, start);
    if (auto key = decoder.expire(start + late)) keys.push_back(*key);
    return keys;
}

// One read of the terminal: its bytes and how long after the previous read they came.
struct Read {
    double pause;
    std::string bytes;
};

// Reads as the terminal input makes them: the program looks for an expired sequence
// before each read, and the Esc timeout passes after the last.
Keys decodeReads(const std::vector<Read>& reads) {
    KeyDecoder decoder;
    Keys keys;
    double now = start;
    for (const Read& read : reads) {
        now += read.pause;
        if (auto key = decoder.expire(now)) keys.push_back(*key);
        auto more = decoder.feed(read.bytes, now);
        keys.insert(keys.end(), more.begin(), more.end());
        EXPECT_LE(KeyDecoderProbe::heldBytes(decoder), 32u);
    }
    if (auto key = decoder.expire(now + late)) keys.push_back(*key);
    return keys;
}

std::string repeated(std::string_view part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// What a key sends, which terminal sends it that way, and the key text it must give.
struct KeyCase {
    const char* terminal;
    std::string bytes;
    std::string key;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    out << c.terminal << " ";
    for (unsigned char b : c.bytes) {
        if (b >= 0x21 && b < 0x7F) {
            out << b;
        } else {
            out << "\\x" << std::hex << int(b) << std::dec;
        }
    }
    return out;
}

const std::string esc = "\x1b";

std::vector<KeyCase> keyTable() {
    using namespace keys;
    std::vector<KeyCase> cases = {
        {"any", "\r", enter},
        {"any", "\n", enter},
        {"xterm keypad", esc + "OM", enter},
        {"any", esc, escape},
        {"xterm", "\x7f", backspace},
        {"linux", "\b", backspace},
        {"any", "\t", tab},
        {"any", "\x19", ctrlY},
        {"any", " ", space},
        {"any", "a", "a"},
        {"any", "Z", "Z"},
        {"any", "~", "~"},
        {"ctrl+A", "\x01", "\x01"},
        {"ctrl+S", "\x13", "\x13"},
        {"xterm", esc + "[A", up},
        {"xterm", esc + "[B", down},
        {"xterm", esc + "[C", right},
        {"xterm", esc + "[D", left},
        {"xterm app cursor", esc + "OA", up},
        {"xterm app cursor", esc + "OB", down},
        {"xterm app cursor", esc + "OC", right},
        {"xterm app cursor", esc + "OD", left},
        {"xterm", esc + "[H", home},
        {"xterm", esc + "[F", end},
        {"xterm app cursor", esc + "OH", home},
        {"xterm app cursor", esc + "OF", end},
        {"xterm", esc + "[2~", insert},
        {"xterm", esc + "[3~", del},
        {"xterm", esc + "[5~", pageUp},
        {"xterm", esc + "[6~", pageDown},
        {"xterm", esc + "OP", function(1)},
        {"xterm", esc + "OQ", function(2)},
        {"xterm", esc + "OR", function(3)},
        {"xterm", esc + "OS", function(4)},
        {"xterm", esc + "[15~", function(5)},
        {"xterm", esc + "[17~", function(6)},
        {"xterm", esc + "[18~", function(7)},
        {"xterm", esc + "[19~", function(8)},
        {"xterm", esc + "[20~", function(9)},
        {"xterm", esc + "[21~", function(10)},
        {"xterm", esc + "[Z", shiftTab},
        {"xterm ctrl", esc + "[1;5A", up},
        {"xterm shift", esc + "[1;2D", left},
        {"xterm ctrl", esc + "[1;5H", home},
        {"xterm shift", esc + "[3;2~", del},
        {"xterm ctrl", esc + "[15;5~", function(5)},
        {"xterm shift", esc + "[1;2P", function(1)},
        {"old xterm ctrl", esc + "O5P", function(1)},
        {"linux", esc + "[[A", function(1)},
        {"linux", esc + "[[B", function(2)},
        {"linux", esc + "[[C", function(3)},
        {"linux", esc + "[[D", function(4)},
        {"linux", esc + "[[E", function(5)},
        {"linux", esc + "[1~", home},
        {"linux", esc + "[4~", end},
        {"linux", esc + "[2~", insert},
        {"linux", esc + "[3~", del},
        {"linux", esc + "[5~", pageUp},
        {"linux", esc + "[6~", pageDown},
        {"linux", esc + "[17~", function(6)},
        {"linux", esc + "[21~", function(10)},
        {"rxvt", esc + "[7~", home},
        {"rxvt", esc + "[8~", end},
        {"rxvt", esc + "[11~", function(1)},
        {"rxvt", esc + "[12~", function(2)},
        {"rxvt", esc + "[13~", function(3)},
        {"rxvt", esc + "[14~", function(4)},
        {"rxvt", esc + "[15~", function(5)},
        {"rxvt shift", esc + "[a", up},
        {"rxvt shift", esc + "[d", left},
        {"rxvt ctrl", esc + "Ob", down},
        {"rxvt ctrl", esc + "Oc", right},
        {"rxvt shift", esc + "[2$", insert},
        {"rxvt ctrl", esc + "[3^", del},
        {"rxvt ctrl+shift", esc + "[5@", pageUp},
        {"tmux", esc + "[1~", home},
        {"tmux", esc + "[4~", end},
        {"tmux", esc + "OA", up},
        {"tmux", esc + "[D", left},
        {"tmux", esc + "OP", function(1)},
        {"tmux", esc + "[15~", function(5)},
        {"tmux", esc + "[Z", shiftTab},
        {"tmux ctrl", esc + "[1;5C", right},
        {"keypad", esc + "Oj", "*"},
        {"keypad", esc + "Ok", "+"},
        {"keypad", esc + "Om", "-"},
        {"keypad", esc + "On", "."},
        {"keypad", esc + "Oo", "/"},
    };
    for (int digit = 0; digit <= 9; ++digit) {
        cases.push_back(
            {"keypad", esc + "O" + char('p' + digit), std::string(1, char('0' + digit))});
    }
    return cases;
}

TEST(KeyDecoder, EveryKeyOfEveryTerminalDecodesToItsText) {
    for (const KeyCase& c : keyTable()) {
        EXPECT_EQ(decodeAll(c.bytes), Keys{c.key}) << c;
    }
}

// The bytes of one key may come in two reads, split anywhere, shortly one after the other.
TEST(KeyDecoder, KeysSplitOverTwoReadsDecodeWhole) {
    for (const KeyCase& c : keyTable()) {
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder decoder;
            Keys keys = decoder.feed(c.bytes.substr(0, cut), start);
            EXPECT_FALSE(decoder.expire(start + soon)) << c << " cut " << cut;
            auto rest = decoder.feed(c.bytes.substr(cut), start + 2 * soon);
            keys.insert(keys.end(), rest.begin(), rest.end());
            EXPECT_EQ(keys, Keys{c.key}) << c << " cut " << cut;
        }
    }
}

TEST(KeyDecoder, EscAloneIsTheEscKeyOnceTheTimeoutHasPassed) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(esc, start).empty());
    ASSERT_TRUE(decoder.deadline());
    EXPECT_DOUBLE_EQ(*decoder.deadline(), start + late);
    EXPECT_FALSE(decoder.expire(start + late - 0.001));
    EXPECT_EQ(decoder.expire(start + late), keys::escape);
    EXPECT_FALSE(decoder.deadline());
    EXPECT_FALSE(decoder.expire(start + 1));
}

// The timeout in milliseconds, not in terms of the constant: long enough for a terminal's
// sequence to arrive whole, short enough that Esc reacts at once and a key typed 100 ms
// after it is a key of its own.
TEST(KeyDecoder, LoneEscIsTheEscKeyBy30MillisecondsButNotYetAt20) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(esc, start).empty());
    EXPECT_FALSE(decoder.expire(start + 0.020));
    EXPECT_EQ(decoder.expire(start + 0.030), keys::escape);

    EXPECT_EQ(decodeReads({{0, esc}, {0.100, "1"}}), (Keys{keys::escape, "1"}));
    EXPECT_EQ(decodeReads({{0, esc}, {0.020, "[A"}}), Keys{keys::up});
}

TEST(KeyDecoder, EscFollowedQuicklyByAnArrowGivesBothKeys) {
    EXPECT_EQ(decodeAll(esc + esc + "[A"), (Keys{keys::escape, keys::up}));
    EXPECT_EQ(decodeAll(esc + esc), (Keys{keys::escape, keys::escape}));

    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(esc, start).empty());
    EXPECT_EQ(decoder.feed(esc + "[B", start + soon), (Keys{keys::escape, keys::down}));
}

// Bytes that were waiting in the terminal when the program came back to read still belong
// to the sequence: only expire, called when nothing more has come, settles it.
TEST(KeyDecoder, SequenceCompletedBeforeExpireIsNotCutShort) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(esc + "[", start).empty());
    EXPECT_EQ(decoder.feed("A", start + 1), Keys{keys::up});
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtTheTimeoutAndLaterKeysSurvive) {
    for (const std::string& prefix :
         Keys{esc + "[", esc + "O", esc + "[1;", esc + "[[", "\xc3", "\xe2\x82"}) {
        KeyDecoder decoder;
        EXPECT_TRUE(decoder.feed(prefix, start).empty());
        EXPECT_FALSE(decoder.expire(start + late)) << prefix;
        EXPECT_EQ(decoder.feed("x", start + 1), Keys{"x"}) << prefix;
    }
}

TEST(KeyDecoder, TypedCharactersBecomeTheirCodePage437Byte) {
    struct Case {
        std::string utf8;
        Keys expected;
    };
    for (const Case& c : {
             Case{"é", {"\x82"}}, Case{"ë", {"\x89"}}, Case{"ç", {"\x87"}}, Case{"£", {"\x9c"}},
             Case{"ß", {"\xe1"}}, Case{"\u00a0", {"\xff"}},
             // Not in code page 437: keys all the same, without a text.
             Case{"€", {keys::unknown}}, Case{"😀", {keys::unknown}},  // four bytes
             Case{"☺", {keys::unknown}},  // only a picture of control code 1, never its key
             Case{"aéb", {"a", "\x82", "b"}}, Case{"\xff", {}},  // never valid in UTF-8
             Case{"\xa9z", {"z"}},                               // stray continuation byte
             Case{"\xc3z", {"z"}},      // lead byte cut off by an ASCII character
             Case{"\xe0\x80\x81", {}},  // overlong form
             Case{"\xed\xa0\x80", {}},  // surrogate
         }) {
        EXPECT_EQ(decodeAll(c.utf8), c.expected) << c.utf8;
    }
}

TEST(KeyDecoder, CharacterSplitAcrossReadsDecodesWhole) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\xc3", start).empty());
    EXPECT_EQ(decoder.feed("\xa9", start + soon), Keys{"\x82"});
    EXPECT_TRUE(decoder.feed("\xe2\x94", start).empty());
    EXPECT_EQ(decoder.feed("\x80", start + soon), Keys{"\xc4"});  // ─
}

TEST(KeyDecoder, NulIsDroppedAndOtherControlBytesPassAsThemselves) {
    EXPECT_TRUE(decodeAll(std::string(1, '\0')).empty());
    for (int code = 1; code < 32; ++code) {
        if (code == '\x1b' || code == '\n') continue;
        std::string byte(1, static_cast<char>(code));
        Keys expected{code == '\r' ? keys::enter : code == '\b' ? keys::backspace : byte};
        EXPECT_EQ(decodeAll(byte), expected) << code;
    }
}

// A key pressed with Alt or Meta, and a function key no screen has a use for, is one key
// without a text, which the screens refuse as they refuse any other key; the key after it
// comes whole.
TEST(KeyDecoder, AltKeysAndKeysWithoutATextComeAsTheUnknownKey) {
    for (const std::string& bytes : Keys{
             esc + "x",       // Alt+x
             esc + "é",       // Alt+é
             esc + "€",       // Alt+€
             esc + "\r",      // Alt+Enter
             esc + "\x7f",    // Alt+Backspace
             esc + "[1;3A",   // Alt+Up, xterm
             esc + "[1;9B",   // Meta+Down
             esc + "[3;3~",   // Alt+Del
             esc + "O3P",     // Alt+F1, old xterm
             esc + "[23~",    // F11
             esc + "[24~",    // F12
             esc + "[24;2~",  // Shift+F12
             esc + "[34~",    // F20
         }) {
        EXPECT_EQ(decodeAll(bytes + "q"), (Keys{keys::unknown, "q"})) << KeyCase{"", bytes, ""};
    }
}

// What a terminal sends that is no key press (reports, pastes' marks, sequences of modes
// the program never turns on) is dropped whole, and the key after it comes.
TEST(KeyDecoder, SequencesThatAreNoKeysAreDroppedWithoutLosingTheNextKey) {
    for (const std::string& bytes : Keys{
             esc + "[G",                  // keypad 5, Linux console
             esc + "OE",                  // keypad 5, xterm
             esc + "[?1;2c",              // a device report
             esc + "[<0;10;5M",           // a mouse report
             esc + "[200~",               // start of a paste
             esc + "[27;5;9~",            // xterm modifyOtherKeys
             esc + "[97;5u",              // CSI u
             esc + "[[Z",                 // not a Linux function key
             esc + "[I",                  // focus in
             esc + std::string(1, '\0'),  // Alt and a NUL
         }) {
        EXPECT_EQ(decodeAll(bytes + "q"), Keys{"q"}) << KeyCase{"", bytes, ""};
    }
}

TEST(KeyDecoder, ControlByteInsideASequenceEndsItAndCounts) {
    EXPECT_EQ(decodeAll(esc + "[1\r"), Keys{keys::enter});
    EXPECT_EQ(decodeAll(esc + "O1" + esc + "[A"), Keys{keys::up});
    EXPECT_EQ(decodeAll(esc + "[" + esc + "OB"), Keys{keys::down});
}

TEST(KeyDecoder, OverlongSequenceIsCutOffAndTheDecoderRecovers) {
    std::string garbage = esc + "[" + std::string(200, '1');
    KeyDecoder decoder;
    Keys keys = decoder.feed(garbage, start);
    EXPECT_LT(keys.size(), 200u);
    decoder.expire(start + late);
    EXPECT_EQ(decoder.feed(esc + "[A", start + 1), Keys{keys::up});
}

// What terminals send of their own accord (replies to queries, reports, strings) is one
// unit after its Esc, however long: it gives no key, and none of its characters does.
TEST(KeyDecoder, TerminalStringsAndLongSequencesAreTakenWholeNeverSplitIntoKeys) {
    const std::string bel = "\x07";
    const std::string st = esc + "\\";
    const std::string colourReply = esc + "]11;rgb:1111/2222/3333";
    const std::string dcsReply = esc + "P1$r0;1;2m";
    const std::string manyParameters = esc + "[" + repeated("99;", 28) + "99~";
    const std::string nines = esc + "[" + std::string(200, '9') + "~";
    struct Case {
        const char* what;
        std::vector<Read> reads;
        Keys keys;
    };
    const std::vector<Case> cases = {
        {"OSC colour reply ended by BEL", {{0, colourReply + bel}}, {}},
        {"OSC colour reply ended by ESC \\", {{0, colourReply + st}}, {}},
        {"DCS reply", {{0, dcsReply + st}}, {}},
        {"CSI with 29 parameters (88 bytes)", {{0, manyParameters}}, {}},
        {"CSI with 200 digits", {{0, nines}}, {}},
        {"CSI with eight parameters is no Home", {{0, esc + "[1;2;3;4;5;6;7;9~"}}, {}},
        {"CSI with three parameters", {{0, esc + "[1;2;3A"}}, {}},
        {"mode report with '$'", {{0, esc + "[?2004;2$y"}}, {}},
        {"ANSI mode report with '$'", {{0, esc + "[4;2$y"}}, {}},
        {"APC string", {{0, esc + "_Gi=1;OK" + st}}, {}},
        {"PM string", {{0, esc + "^privacy 123" + st}}, {}},
        {"SOS string", {{0, esc + "Xstart 9 of string" + bel}}, {}},
        {"SS2 and its character", {{0, esc + "N1"}}, {}},
        {"SS3 and a character that is no key", {{0, esc + "O1;5z"}}, {}},
        {"control bytes and UTF-8 inside a string",
         {{0, esc + "]2;t\r\n\t\x7f\x01 \xc3\xa9 1" + bel}},
         {}},
        {"OSC longer than 4 KB", {{0, esc + "]" + std::string(10000, '1') + bel + "x"}}, {"x"}},
        {"CSI longer than 4 KB", {{0, esc + "[" + repeated("9;", 5000) + "~x"}}, {"x"}},
        // Split over two reads that come shortly one after the other.
        {"OSC split in its text", {{0, esc + "]11;rgb:11"}, {soon, "11/2222/3333" + bel}}, {}},
        {"OSC split after its Esc", {{0, esc}, {soon, "]11;rgb:1111/2222/3333" + bel}}, {}},
        {"OSC split between ESC and \\", {{0, colourReply + esc}, {soon, "\\"}}, {}},
        {"DCS split in its introducer", {{0, esc + "P"}, {soon, "1$r0;1;2m" + st}}, {}},
        {"long CSI split in its parameters",
         {{0, manyParameters.substr(0, 50)}, {soon, manyParameters.substr(50)}},
         {}},
        {"long CSI split before its final byte",
         {{0, nines.substr(0, nines.size() - 1)}, {soon, "~"}},
         {}},
        // Cut by the Esc timeout: what came before the pause is dropped, what follows counts.
        {"Alt+] then, after a pause, a typed 1", {{0, esc + "]"}, {0.2, "1"}}, {"1"}},
        {"OSC cut by a pause", {{0, esc + "]11;rgb:"}, {0.2, "12"}}, {"1", "2"}},
        {"long CSI cut by a pause", {{0, nines.substr(0, 100)}, {0.2, "9~"}}, {"9", "~"}},
        {"string's Esc cut by a pause", {{0, colourReply + esc}, {0.2, "\\"}}, {"\\"}},
        // A known key right after an unknown unit.
        {"Up after an OSC", {{0, colourReply + bel + esc + "[A"}}, {keys::up}},
        {"Up after an OSC ended by ESC \\", {{0, colourReply + st + esc + "[A"}}, {keys::up}},
        {"F1 after a DCS", {{0, dcsReply + st + esc + "OP"}}, {keys::function(1)}},
        {"Home after an unknown CSI", {{0, esc + "[1;2;3;4;5;6;7;9~" + esc + "[H"}}, {keys::home}},
        {"a typed 1 after a long CSI", {{0, manyParameters + "1"}}, {"1"}},
        {"Esc after an OSC", {{0, colourReply + bel + esc}}, {keys::escape}},
        {"Down breaking off a string", {{0, colourReply + esc + "[B"}}, {keys::down}},
        {"Esc Esc breaking off a string is one Esc",
         {{0, colourReply + esc + esc}},
         {keys::escape}},
        {"Up after an OSC, in the next read",
         {{0, colourReply + bel}, {soon, esc + "[A"}},
         {keys::up}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeReads(c.reads), c.keys) << c.what;
}

// A key text is one non-NUL character, or NUL and a scan code of the key table.
bool wellFormed(const std::string& key) {
    // 0: a key without a text.
    static const std::string scanCodes = {0,  15, 59, 60, 61, 62, 63, 64, 65, 66, 67,
                                          68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
    if (key.size() == 1) return key[0] != '\0';
    return key.size() == 2 && key[0] == '\0' && scanCodes.find(key[1]) != std::string::npos;
}

// Random bytes, cut into random reads that follow each other inside the Esc timeout,
// decode exactly as in one read, and only into well-formed keys.
TEST(KeyDecoder, RandomInputDecodesTheSameHoweverItIsSplit) {
    std::mt19937 random(20240611);
    const std::string alphabet = esc + esc + esc + "[[OO;;12345~A\xc3\xa9\xe2\x94\x80\x7f\r a";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        int length = std::uniform_int_distribution<int>(1, 60)(random);
        for (int i = 0; i < length; ++i) {
            bool anyByte = random() % 4 == 0;
            bytes +=
                anyByte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        Keys whole = decodeAll(bytes);

        KeyDecoder decoder;
        Keys split;
        double now = start;
        for (std::size_t used = 0; used < bytes.size();) {
            std::size_t take = std::min<std::size_t>(1 + random() % 5, bytes.size() - used);
            auto keys = decoder.feed(std::string_view(bytes).substr(used, take), now);
            split.insert(split.end(), keys.begin(), keys.end());
            used += take;
            now += soon / 2;
        }
        if (auto key = decoder.expire(now + late)) split.push_back(*key);

        EXPECT_EQ(split, whole) << round;
        for (const std::string& key : whole) EXPECT_TRUE(wellFormed(key)) << round;
        EXPECT_FALSE(decoder.deadline()) << round;
    }
}

}  // namespace
}  // namespace triovang
