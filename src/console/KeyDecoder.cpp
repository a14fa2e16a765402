#include "console/KeyDecoder.h"

#include <algorithm>
#include <cstdint>

#include "console/Cp437.h"
#include "console/Keys.h"
#include "console/Utf8.h"

namespace triovang {
namespace {

constexpr unsigned char escapeByte = 0x1B;
constexpr unsigned char bellByte = 0x07;
// No key is a longer sequence: past this many bytes a control sequence is dropped
// to its end without holding its bytes, however long it runs.
constexpr std::size_t maxSequenceLength = 32;
// Parameters above this are all the same unknown number.
constexpr int maxParameter = 10000;

// One item at the front of the input: how many bytes it takes and the key it gives.
struct Step {
    std::size_t length = 0;  // 0 while the item is unfinished
    std::string key;         // empty when the item is dropped
    // The item is the start of a unit that is dropped to its end as its bytes arrive.
    KeyDecoder::Skip skip = KeyDecoder::Skip::none;
};

const Step unfinished{};
Step dropped(std::size_t length) {
    return Step{length, {}};
}
Step decoded(std::size_t length, std::string key) {
    return Step{length, std::move(key)};
}
Step skipFrom(std::size_t length, KeyDecoder::Skip skip) {
    return Step{length, {}, skip};
}

unsigned char byteAt(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

bool isFinalByte(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}
bool isParameterByte(unsigned char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(unsigned char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbers of a parameter text such as "1;5"; nullopt for private or sub-parameter forms.
std::optional<std::vector<int>> parameters(std::string_view text) {
    std::vector<int> numbers{0};
    bool any = false;
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), maxParameter);
            any = true;
        } else {
            return std::nullopt;
        }
    }
    if (!any && numbers.size() == 1) numbers.clear();
    return numbers;
}

// xterm's modifier number: 1 + shift 1 + alt 2 + ctrl 4 + meta 8.
bool altOrMeta(int modifier) {
    return modifier > 1 && ((modifier - 1) & (2 | 8)) != 0;
}

// A key pressed with Alt or Meta has no text of its own, but it is a key pressed: the
// screens refuse it as they refuse any key they have no use for. What is no key stays none.
std::string withAltOrMeta(const std::string& key) {
    return key.empty() ? key : keys::unknown;
}

// Keys ending in a letter in both CSI and SS3 form: cursor keys, Home, End, F1-F4.
std::string letterKey(unsigned char final) {
    switch (final) {
        case 'A':
            return keys::up;
        case 'B':
            return keys::down;
        case 'C':
            return keys::right;
        case 'D':
            return keys::left;
        case 'H':
            return keys::home;
        case 'F':
            return keys::end;
        case 'P':
            return keys::function(1);
        case 'Q':
            return keys::function(2);
        case 'R':
            return keys::function(3);
        case 'S':
            return keys::function(4);
        // rxvt: shift + cursor key in CSI form, ctrl + cursor key in SS3 form.
        case 'a':
            return keys::up;
        case 'b':
            return keys::down;
        case 'c':
            return keys::right;
        case 'd':
            return keys::left;
        default:
            return {};
    }
}

// The editing and function keys sent as CSI number '~' (xterm, Linux console, rxvt, tmux).
std::string numberedKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return keys::home;
        case 2:
            return keys::insert;
        case 3:
            return keys::del;
        case 4:
        case 8:
            return keys::end;
        case 5:
            return keys::pageUp;
        case 6:
            return keys::pageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return keys::function(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return keys::function(number - 11);
        // F11 to F20: keys all the same, that no screen has a use for.
        case 23:
        case 24:
        case 25:
        case 26:
        case 28:
        case 29:
        case 31:
        case 32:
        case 33:
        case 34:
            return keys::unknown;
        default:
            return {};
    }
}

std::string csiKey(std::string_view parameterText, unsigned char final) {
    auto numbers = parameters(parameterText);
    if (!numbers || numbers->size() > 2) return {};
    int first = numbers->empty() ? 1 : (*numbers)[0];
    int modifier = numbers->size() >= 2 ? (*numbers)[1] : 1;
    std::string key;
    switch (final) {
        case 'Z':
            key = keys::shiftTab;
            break;
        case '~':
        case '$':
        case '^':
        case '@':
            key = numberedKey(first);
            break;
        default:
            key = letterKey(final);
            break;
    }
    return altOrMeta(modifier) ? withAltOrMeta(key) : key;
}

// Application keypad and cursor keys, "ESC O" then a letter; older xterms put a
// modifier number between them.
std::string ss3Key(std::string_view parameterText, unsigned char final) {
    auto numbers = parameters(parameterText);
    if (!numbers) return {};
    if (!numbers->empty() && altOrMeta(numbers->back())) {
        numbers->pop_back();
        return withAltOrMeta(ss3Key({}, final));
    }
    if (final >= 'p' && final <= 'y') return std::string(1, static_cast<char>('0' + final - 'p'));
    switch (final) {
        case 'M':
            return keys::enter;
        case 'j':
            return "*";
        case 'k':
            return "+";
        case 'l':
            return ",";
        case 'm':
            return "-";
        case 'n':
            return ".";
        case 'o':
            return "/";
        case 'X':
            return "=";
        default:
            return letterKey(final);
    }
}

// "ESC [ [ A" to "ESC [ [ E": F1 to F5 on the Linux console.
Step linuxFunctionKey(std::string_view bytes) {
    if (bytes.size() < 4) return unfinished;
    unsigned char final = byteAt(bytes, 3);
    if (!isFinalByte(final)) return dropped(3);
    if (final >= 'A' && final <= 'E') return decoded(4, keys::function(final - 'A' + 1));
    return dropped(4);
}

// "ESC [", parameter bytes, intermediate bytes and one final byte. A control byte
// ends the sequence early and counts as a key of its own.
Step decodeCsi(std::string_view bytes) {
    if (bytes.size() < 3) return unfinished;
    if (bytes[2] == '[') return linuxFunctionKey(bytes);
    for (std::size_t i = 2; i < maxSequenceLength; ++i) {
        if (i == bytes.size()) return unfinished;
        unsigned char c = byteAt(bytes, i);
        std::string_view parameterText = bytes.substr(2, i - 2);
        // rxvt ends shifted editing keys with '$', which is otherwise an intermediate byte.
        if (c == '$' && isDigits(parameterText)) return decoded(i + 1, csiKey(parameterText, c));
        if (isParameterByte(c) || isIntermediateByte(c)) continue;
        if (isFinalByte(c)) return decoded(i + 1, csiKey(parameterText, c));
        return dropped(i);
    }
    return skipFrom(maxSequenceLength, KeyDecoder::Skip::controlSequence);
}

// "ESC O" or "ESC N" and one more character; older xterms put a modifier number before it.
Step decodeSingleShift(std::string_view bytes) {
    for (std::size_t i = 2; i < maxSequenceLength; ++i) {
        if (i == bytes.size()) return unfinished;
        unsigned char c = byteAt(bytes, i);
        if ((c >= '0' && c <= '9') || c == ';') continue;
        if (c < 0x20 || c >= 0x7F) return dropped(i);
        if (bytes[1] == 'N') return dropped(i + 1);
        return decoded(i + 1, ss3Key(bytes.substr(2, i - 2), c));
    }
    return dropped(maxSequenceLength);
}

Step decodeItem(std::string_view bytes);

Step decodeEscape(std::string_view bytes) {
    if (bytes.size() < 2) return unfinished;
    switch (byteAt(bytes, 1)) {
        case '[':
            return decodeCsi(bytes);
        case 'O':
        case 'N':
            return decodeSingleShift(bytes);
        // Operating system command, device control, application program command,
        // privacy message and start of string: strings that are never keys.
        case ']':
        case 'P':
        case '_':
        case '^':
        case 'X':
            return skipFrom(2, KeyDecoder::Skip::string);
        // Esc pressed just before another key that starts with Esc.
        case escapeByte:
            return decoded(1, keys::escape);
        default:
            break;
    }
    // Alt + key: one key without a text, the bytes of both taken together.
    Step altKey = decodeItem(bytes.substr(1));
    if (altKey.length == 0) return unfinished;
    return decoded(1 + altKey.length, withAltOrMeta(altKey.key));
}

// A typed character as its code page 437 byte. One the code page lacks (the euro sign)
// is still a key pressed, without a text; bytes that are no character are dropped.
Step decodeUtf8(std::string_view bytes) {
    Utf8Char typed = decodeUtf8Char(bytes);
    if (typed.status == Utf8Char::Status::unfinished) return unfinished;
    if (typed.status == Utf8Char::Status::invalid) return dropped(typed.length);
    auto byte = unicodeToCp437(typed.codePoint);
    if (!byte) return decoded(typed.length, keys::unknown);
    return decoded(typed.length, std::string(1, static_cast<char>(*byte)));
}

std::string singleByteKey(unsigned char c) {
    switch (c) {
        case 0x00:
            return {};
        case '\r':
        case '\n':
            return keys::enter;
        case 0x7F:
        case '\b':
            return keys::backspace;
        default:
            return std::string(1, static_cast<char>(c));
    }
}

Step decodeItem(std::string_view bytes) {
    unsigned char first = byteAt(bytes, 0);
    if (first == escapeByte) return decodeEscape(bytes);
    if (first < 0x80) return decoded(1, singleByteKey(first));
    return decodeUtf8(bytes);
}

}  // namespace

// A lone Esc and a sequence a terminal sends are told apart by time: no decision
// is made on the bytes of one read that a later read could change.
std::vector<std::string> KeyDecoder::feed(std::string_view bytes, double nowSeconds) {
    if (!bytes.empty()) lastByteSeconds_ = nowSeconds;
    std::vector<std::string> keys;
    while (!bytes.empty()) {
        if (held_.skip != Skip::none) {
            bytes.remove_prefix(skipUnit(bytes));
            continue;
        }
        // Whole items are decoded where they stand; only an unfinished one is held.
        std::string_view source = bytes;
        if (!held_.bytes.empty()) {
            held_.bytes += bytes.front();
            bytes.remove_prefix(1);
            source = held_.bytes;
        }
        std::size_t used = decodeFront(source, keys);
        if (source.data() == bytes.data()) {
            if (used < source.size() && held_.skip == Skip::none) {
                held_.bytes.assign(source.substr(used));
                bytes = {};
            } else {
                bytes.remove_prefix(used);
            }
        } else if (used > 0 || held_.skip != Skip::none) {
            std::string rest = held_.bytes.substr(used);
            held_.bytes.clear();
            if (!rest.empty()) {
                // What an ended item leaves behind goes back in front of the input.
                auto more = feed(rest, nowSeconds);
                keys.insert(keys.end(), more.begin(), more.end());
            }
        }
    }
    return keys;
}

// Decodes whole items from the front of bytes into keys; stops at an unfinished
// one or at the start of a unit to skip. Returns the bytes used.
std::size_t KeyDecoder::decodeFront(std::string_view bytes, std::vector<std::string>& keys) {
    std::size_t used = 0;
    while (used < bytes.size()) {
        Step step = decodeItem(bytes.substr(used));
        if (step.length == 0) break;
        if (!step.key.empty()) keys.push_back(std::move(step.key));
        used += step.length;
        if (step.skip != Skip::none) {
            held_.skip = step.skip;
            break;
        }
    }
    return used;
}

// Passes over the bytes of the unit being skipped; returns how many belong to it.
std::size_t KeyDecoder::skipUnit(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = byteAt(bytes, i);
        switch (held_.skip) {
            case Skip::controlSequence:
                if (isParameterByte(c) || isIntermediateByte(c)) break;
                held_.skip = Skip::none;
                // A control byte ends the sequence early and counts as a key of its own.
                return isFinalByte(c) ? i + 1 : i;
            case Skip::string:
                if (c == bellByte) {
                    held_.skip = Skip::none;
                    return i + 1;
                }
                if (c == escapeByte) held_.skip = Skip::stringEscape;
                break;
            case Skip::stringEscape:
                held_.skip = Skip::none;
                if (c == '\\') return i + 1;
                // Any other Esc breaks the string off and starts a sequence of its own.
                held_.bytes.assign(1, static_cast<char>(escapeByte));
                return c == escapeByte ? i + 1 : i;
            case Skip::none:
                return i;
        }
    }
    return bytes.size();
}

std::optional<std::string> KeyDecoder::expire(double nowSeconds) {
    if (!deadline() || nowSeconds - lastByteSeconds_ < escapeTimeoutSeconds) {
        return std::nullopt;
    }
    bool loneEscape =
        held_.skip == Skip::none && held_.bytes.size() == 1 && byteAt(held_.bytes, 0) == escapeByte;
    held_ = Held{};
    if (loneEscape) return keys::escape;
    return std::nullopt;
}

std::optional<double> KeyDecoder::deadline() const {
    if (held_.bytes.empty() && held_.skip == Skip::none) return std::nullopt;
    return lastByteSeconds_ + escapeTimeoutSeconds;
}

}  // namespace triovang
