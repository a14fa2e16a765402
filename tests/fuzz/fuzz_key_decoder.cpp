// Feeds any byte stream to the terminal key decoder, in chunks at rising
// times: every key it returns must be a one-character key or NUL and a scan
// code, a pending sequence always settles and the decoder never holds more than
// a key's worth of bytes. The same input also builds a stream of typed text
// and terminal units (CSI sequences, OSC and DCS strings of any length): no
// byte inside a unit may come out as a key, a CSI gives at most one extended
// key, and the typed text between units decodes as it does on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/KeyDecoder.h"
#include "support/KeyDecoderProbe.h"

namespace {

using triovang::KeyDecoder;
using triovang::KeyDecoderProbe;
using Keys = std::vector<std::string>;

constexpr std::size_t mostHeld = 32;

void check(bool ok) {
    if (!ok) std::abort();
}

void checkKey(const std::string& key) {
    bool ordinary = key.size() == 1 && key[0] != '\0';
    bool extended = key.size() == 2 && key[0] == '\0';
    check(ordinary || extended);
}

void anyStream(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    double now = 0;
    std::size_t i = 0;
    while (i < size) {
        // The first byte of each chunk gives its length and the pause before it.
        std::size_t length = (data[i] & 0x0F) + 1;
        now += (data[i] >> 4) * 0.004;
        ++i;
        std::string_view chunk(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
        i += chunk.size();
        if (auto key = decoder.expire(now)) checkKey(*key);
        for (const std::string& key : decoder.feed(chunk, now)) checkKey(key);
        check(KeyDecoderProbe::heldBytes(decoder) <= mostHeld);
    }
    now += 1;
    if (auto key = decoder.expire(now)) checkKey(*key);
    check(!decoder.deadline());
}

// Reads fuzz bytes one at a time; zeros once they run out.
class Source {
  public:
    Source(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return used_ >= size_; }
    std::uint8_t next() { return used_ < size_ ? data_[used_++] : 0; }
    // A byte mapped into [low, high].
    char in(int low, int high) { return static_cast<char>(low + next() % (high - low + 1)); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

// Typed text: any bytes but Esc, so it never starts a sequence of its own.
std::string typedText(Source& in) {
    std::string text;
    for (int n = in.next() % 8; n > 0; --n) {
        char c = static_cast<char>(in.next());
        text += c == '\x1b' ? 'e' : c;
    }
    return text;
}

// A whole unit; long ones repeat their fuzzed body, up to some 10 KB.
std::string unit(Source& in, bool& isCsi) {
    int kind = in.next() % 3;
    isCsi = kind == 0;
    std::string body;
    if (kind == 0) {
        // Parameter bytes, then intermediate bytes. rxvt's shifted keys end in '$' after a
        // number, which makes that '$' their final byte: such sequences get '#' instead.
        for (int n = in.next() % 12; n > 0; --n) body += in.in(0x30, 0x3F);
        bool number = !body.empty() && body.find_first_not_of("0123456789") == std::string::npos;
        for (int n = in.next() % 3; n > 0; --n) {
            char c = in.in(0x20, 0x2F);
            body += c == '$' && number ? '#' : c;
        }
    } else {
        for (int n = in.next() % 12; n > 0; --n) {
            char c = static_cast<char>(in.next());
            body += c == '\x07' || c == '\x1b' ? ' ' : c;
        }
    }
    std::string repeatedBody;
    for (int copies = in.next() % 4 == 0 ? in.next() * 4 : 1; copies > 0; --copies)
        repeatedBody += body;
    switch (kind) {
        case 0: {
            // "ESC [ [" starts the Linux console's F1 to F5, a form of its own.
            char final = in.in(0x40, 0x7E);
            if (final == '[' && repeatedBody.empty()) final = ']';
            return "\x1b[" + repeatedBody + final;
        }
        case 1:
            return "\x1b]" + repeatedBody + (in.next() % 2 ? "\x07" : "\x1b\\");
        default:
            return "\x1bP" + repeatedBody + "\x1b\\";
    }
}

// Feeds bytes in reads of fuzzed lengths that follow each other within the Esc timeout.
Keys feedInReads(KeyDecoder& decoder, std::string_view bytes, Source& in, double& now) {
    Keys keys;
    while (!bytes.empty()) {
        std::size_t length = std::min<std::size_t>(bytes.size(), 1 + in.next() % 64);
        auto more = decoder.feed(bytes.substr(0, length), now);
        keys.insert(keys.end(), more.begin(), more.end());
        check(KeyDecoderProbe::heldBytes(decoder) <= mostHeld);
        bytes.remove_prefix(length);
        now += 0.001;
    }
    return keys;
}

Keys alone(std::string_view text) {
    KeyDecoder decoder;
    Keys keys = decoder.feed(text, 0);
    if (auto key = decoder.expire(1)) keys.push_back(*key);
    return keys;
}

void unitsAmongText(const std::uint8_t* data, std::size_t size) {
    Source in(data, size);
    KeyDecoder decoder;
    double now = 0;
    while (!in.empty()) {
        std::string text = typedText(in);
        Keys typed = feedInReads(decoder, text, in, now);
        // Now and then a pause settles what the text left unfinished.
        if (in.next() % 2 == 0) {
            now += 0.1;
            if (auto key = decoder.expire(now)) typed.push_back(*key);
        }
        bool isCsi = false;
        std::string bytes = unit(in, isCsi);
        Keys fromUnit = feedInReads(decoder, bytes, in, now);
        // An unfinished character of the text is dropped when the unit's Esc comes.
        check(typed == alone(text));
        if (isCsi) {
            check(fromUnit.empty() ||
                  (fromUnit.size() == 1 && fromUnit[0].size() == 2 && fromUnit[0][0] == '\0'));
        } else {
            check(fromUnit.empty());
        }
        check(!decoder.deadline());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    anyStream(data, size);
    unitsAmongText(data, size);
    return 0;
}
