// Turns the bytes a terminal sends for key presses into the key texts of
// console/Keys.h: the escape sequences of xterm, the Linux console, rxvt and
// tmux/screen, UTF-8 characters as their code page 437 byte, control bytes as
// themselves. What follows an Esc is read by the terminal's own grammar: a
// control sequence, a string (OSC, DCS, APC, PM, SOS, to BEL or ESC \) or a
// single shift is one unit however long, and a unit that is no key is dropped
// whole, never split into characters. A lone Esc is told from the start of a
// sequence by time: it is the Esc key once nothing has followed it for
// escapeTimeoutSeconds; any other unfinished unit is then dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace triovang {

class KeyDecoder {
  public:
    static constexpr double escapeTimeoutSeconds = 0.025;

    // Decodes bytes that arrived at nowSeconds; returns the keys they complete, in order.
    std::vector<std::string> feed(std::string_view bytes, double nowSeconds);

    // Settles an unfinished sequence once escapeTimeoutSeconds have passed since its
    // last byte: a lone Esc becomes the Esc key, anything else is dropped.
    std::optional<std::string> expire(double nowSeconds);

    // When expire will settle the unfinished sequence; nullopt when nothing waits.
    std::optional<double> deadline() const;

    // Forgets the unfinished key, as when the keys typed so far are thrown away.
    void dropPending() { held_ = Held{}; }

    // How the rest of a unit that is no key is passed over.
    enum class Skip {
        none,
        controlSequence,  // to its final byte
        string,           // to BEL or ESC backslash
        stringEscape,     // an Esc inside a string: a backslash ends it
    };

  private:
    // The tests' look at how many bytes are held.
    friend struct KeyDecoderProbe;

    // What the decoder holds between reads; Held{} holds nothing.
    struct Held {
        std::string bytes;  // the start of an unfinished key, at most a few bytes
        Skip skip = Skip::none;
    };

    std::size_t decodeFront(std::string_view bytes, std::vector<std::string>& keys);
    std::size_t skipUnit(std::string_view bytes);

    Held held_;
    double lastByteSeconds_ = 0;
};

}  // namespace triovang
