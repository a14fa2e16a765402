// Turns the bytes a terminal sends for key presses into the key texts of
// console/Keys.h: the escape sequences of xterm, the Linux console, rxvt and
// tmux/screen, UTF-8 characters as their code page 437 byte, control bytes as
// themselves. A lone Esc is told from the start of a sequence by time: it is
// the Esc key once nothing has followed it for escapeTimeoutSeconds.
#pragma once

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

    // Forgets the unfinished sequence, as when the keys typed so far are thrown away.
    void dropPending() { pending_.clear(); }

  private:
    std::string pending_;
    double lastByteSeconds_ = 0;
};

}  // namespace triovang
