#include "console/terminal/TerminalInput.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>

#include "console/terminal/WallClock.h"

namespace triovang {
namespace {

constexpr std::size_t readChunk = 256;
// Asking the terminal costs about as much as the program's own work in a pass of its
// loops, and a pass asks twice right after its sleep.
constexpr double quietAnswerSeconds = 0.001;

bool readable(int fd) {
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, 0) > 0;
}

void discardBytes(int fd) {
    std::array<char, 64> sink{};
    // Ends when the non-blocking wake-up pipe is empty, as read then returns -1.
    while (read(fd, sink.data(), sink.size()) > 0) {
    }
}

timespec duration(double seconds) {
    double whole = std::floor(seconds);
    // 1.25 seconds becomes 1 second and 250000000 nanoseconds.
    return timespec{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
}

}  // namespace

void TerminalInput::queue(std::string key) {
    keys_.push_back(std::move(key));
}

// The bytes that have arrived, without waiting; notes a terminal that has gone away.
std::string TerminalInput::readArrived() {
    std::string arrived;
    while (!closed_ && readable(fd_)) {
        std::array<char, readChunk> bytes{};
        ssize_t count = read(fd_, bytes.data(), bytes.size());
        // Neither error means the terminal is gone, so what was gathered is returned and a later
        // call tries again.
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) break;
        if (count <= 0) {
            closed_ = true;
            break;
        }
        arrived.append(bytes.data(), static_cast<std::size_t>(count));
    }
    return arrived;
}

bool TerminalInput::quietJustNow(double nowSeconds) const {
    return quietAt_ && nowSeconds - *quietAt_ < quietAnswerSeconds;
}

void TerminalInput::readAvailable(double nowSeconds) {
    std::string arrived = quietJustNow(nowSeconds) ? std::string() : readArrived();
    for (std::string& key : decoder_.feed(arrived, nowSeconds)) queue(std::move(key));
    if (auto key = decoder_.expire(nowSeconds)) queue(std::move(*key));
}

// What the decoder holds unfinished goes too, so that nothing typed now completes a key
// afterwards.
void TerminalInput::dropAvailable(double nowSeconds) {
    decoder_.feed(readArrived(), nowSeconds);
    decoder_.dropPending();
}

void TerminalInput::discardTyped(double nowSeconds) {
    decoder_.feed(readArrived(), nowSeconds);
    keys_.clear();
    decoder_.dropPending();
}

void TerminalInput::sleepUntil(double deadlineSeconds, int wakeFd) {
    if (auto sequenceEnd = decoder_.deadline())
        deadlineSeconds = std::fmin(deadlineSeconds, *sequenceEnd);
    double remaining = deadlineSeconds - steadySeconds();
    if (remaining <= 0) return;

    std::array<pollfd, 2> watches{};
    nfds_t count = 0;
    if (wakeFd >= 0) watches[count++] = pollfd{wakeFd, POLLIN, 0};
    if (!closed_) watches[count++] = pollfd{fd_, POLLIN, 0};
    timespec timeout = duration(remaining);
    quietAt_.reset();
    if (ppoll(watches.data(), count, &timeout, nullptr) < 0) return;
    if (wakeFd >= 0 && (watches[0].revents & POLLIN) != 0) discardBytes(wakeFd);
    if (!closed_ && watches[count - 1].revents == 0) quietAt_ = steadySeconds();
}

std::string TerminalInput::takeKey() {
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

}  // namespace triovang
