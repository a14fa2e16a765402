// The keyboard of a terminal: reads the bytes that have arrived on its file
// descriptor without ever blocking, decodes them into key texts and keeps the
// keys in order until the console takes them into its queue. It can
// sleep until a byte arrives, a wake-up descriptor becomes readable or a time
// passes, whichever is first; an unfinished Esc sequence shortens the sleep.
// Right after a sleep that ended with nothing to read, a read takes that
// answer for a moment rather than asking the terminal again: a key that
// arrives meanwhile ends the next sleep at once.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "console/KeyDecoder.h"
#include "console/Keys.h"

namespace triovang {

class TerminalInput {
  public:
    explicit TerminalInput(int fd) : fd_(fd) {}

    // Reads and decodes every byte that has arrived; nowSeconds is steady time.
    void readAvailable(double nowSeconds);
    // Reads every byte that has arrived and throws away the keys they make and any
    // unfinished sequence; the queue keeps what it held.
    void dropAvailable(double nowSeconds);
    // Sleeps until input, a byte on wakeFd (-1: none) or deadlineSeconds of steady time.
    void sleepUntil(double deadlineSeconds, int wakeFd);

    // Reads every byte that has arrived and drops it with the queued keys and what the
    // decoder still holds, so that nothing typed so far comes out as a key.
    void discardTyped(double nowSeconds);

    bool hasKey() const { return !keys_.empty(); }
    // The oldest key; the queue must not be empty.
    std::string takeKey();
    // The descriptor reported end of file or an error: the terminal is gone.
    bool closed() const { return closed_; }

  private:
    std::string readArrived();
    // Whether a sleep found nothing to read this short while before nowSeconds.
    bool quietJustNow(double nowSeconds) const;
    void queue(std::string key);

    int fd_;
    KeyDecoder decoder_;
    std::deque<std::string> keys_;
    bool closed_ = false;
    // When the last sleep ended with the terminal having nothing to read.
    std::optional<double> quietAt_;
};

}  // namespace triovang
