/*
 * Runs a program in a pseudo-terminal and records when its output arrives. The constructor forks
 * the child; the parent keeps the non-blocking master side, which reading, writing and stopping
 * share. Reads pass through readOnce(), which stamps the time, appends to the output, and follows
 * the cursor key mode that arrowKey() uses. exited() collects the child's status once, and the
 * destructor ends a child still running before it closes the terminal.
 */
#include "PtyProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace triovang::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto sendTimeout = 2s;
constexpr auto termGrace = 1s;
constexpr std::string_view cursorKeysApplication = "\x1b[?1h";
constexpr std::string_view cursorKeysNormal = "\x1b[?1l";

// A deadline in the past gives zero, which makes ppoll check once without waiting. 1.5 s becomes 1
// s and 500000000 ns.
timespec remainingUntil(Clock::time_point deadline) {
    auto left = deadline - Clock::now();
    if (left < Clock::duration::zero()) left = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    // The pointers lead into the given strings, which must outlive the result; the closing null is
    // what execve needs to find the end.
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Runs in the forked child: it must die with the benchmark and never return.
[[noreturn]] void execChild(Launch launch, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Had the parent died before prctl took effect, no signal would come; the changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(126);
    if (chdir(launch.workingDirectory.c_str()) != 0) _exit(126);
    auto argv = pointers(launch.argv);
    auto envp = pointers(launch.environment);
    // execve does not search PATH, so the first argument must be a path to the program. It returns
    // only on failure.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

}  // namespace

PtyProcess::PtyProcess(const Launch& launch) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(launch.rows);
    size.ws_col = static_cast<unsigned short>(launch.columns);
    // Taken before the fork, as the child compares it with getppid().
    const pid_t parent = getpid();
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (pid_ == 0) execChild(launch, parent);
    // Non-blocking, so a full or empty terminal returns EAGAIN and the deadlines stay in the hands
    // of ppoll.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
    // stop() still reads from the terminal, so closing comes after it.
    stop();
    if (master_ >= 0) close(master_);
}

bool PtyProcess::exited() {
    if (reaped_) return true;
    // A child can be waited for only once, hence the flag that guards later calls.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

std::string PtyProcess::howItEnded() const {
    if (!reaped_) return "still running";
    if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
    return "exit status " + std::to_string(WEXITSTATUS(status_));
}

Clock::time_point PtyProcess::send(std::string_view bytes) {
    const auto deadline = Clock::now() + sendTimeout;
    while (!bytes.empty() && Clock::now() < deadline) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            // A write may take only part of the bytes; the rest goes out in the next round. Bytes
            // left at the timeout are dropped without a report.
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            pollfd fd{master_, POLLOUT, 0};
            const timespec wait = remainingUntil(deadline);
            ppoll(&fd, 1, &wait, nullptr);
        }
    }
    return Clock::now();
}

std::string PtyProcess::arrowKey(char direction) const {
    // Right is ESC O C in application mode and ESC [ C otherwise.
    return std::string(applicationCursorKeys_ ? "\x1bO" : "\x1b[") + direction;
}

std::size_t PtyProcess::readUntil(Clock::time_point deadline, bool waitForFirst) {
    const std::size_t before = totalBytes_;
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        const timespec wait = remainingUntil(deadline);
        const int ready = ppoll(&fd, 1, &wait, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        // With waitForFirst false, a deadline already past still reads all that is waiting, as the
        // loop ends only when ppoll finds nothing ready. Callers pass Clock::now() for that.
        if (ready <= 0) return totalBytes_ - before;
        const ReadResult result = readOnce();
        if (result == ReadResult::closed) {
            // The child closed the terminal (EIO): nothing more will come.
            std::this_thread::sleep_until(deadline);
            return totalBytes_ - before;
        }
        if (result == ReadResult::bytes && waitForFirst) return totalBytes_ - before;
    }
}

PtyProcess::ReadResult PtyProcess::readOnce() {
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    const auto now = Clock::now();
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return ReadResult::nothing;
    if (n <= 0) return ReadResult::closed;
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    if (totalBytes_ == 0) firstByte_ = now;
    lastByte_ = now;
    totalBytes_ += chunk.size();
    // The offset is where this chunk begins, so it must be stored before the append.
    chunks_.push_back(Chunk{now, output_.size()});
    output_.append(chunk);
    trackKeyMode(chunk);
    return ReadResult::bytes;
}

Clock::time_point PtyProcess::readUntilQuiet(Clock::duration quiet, Clock::time_point deadline) {
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline) return lastByte_;
        // Each arrival starts the quiet time anew. With 200 ms of quiet and bytes at 0 and 150 ms,
        // the wait ends at 350 and returns the time of the byte at 150.
        const auto quietEnd = std::min(now + quiet, deadline);
        if (readUntil(quietEnd, true) == 0) return lastByte_;
    }
}

void PtyProcess::trackKeyMode(std::string_view chunk) {
    std::string text = modeTail_;
    text.append(chunk);
    const auto on = text.rfind(cursorKeysApplication);
    const auto off = text.rfind(cursorKeysNormal);
    // When both sequences are present, the later one holds.
    if (on != std::string::npos && (off == std::string::npos || on > off)) {
        applicationCursorKeys_ = true;
    } else if (off != std::string::npos) {
        applicationCursorKeys_ = false;
    }
    // Four bytes are kept, one fewer than a sequence, so one split between two reads is completed
    // by the next, while a whole one is not seen twice.
    const std::size_t keep = cursorKeysApplication.size() - 1;
    modeTail_ = text.size() > keep ? text.substr(text.size() - keep) : text;
}

void PtyProcess::stop() {
    if (pid_ <= 0 || exited()) return;
    kill(pid_, SIGTERM);
    // Output is read during the grace time, so a program blocked on a full terminal can go on and
    // exit.
    const auto deadline = Clock::now() + termGrace;
    while (Clock::now() < deadline && !exited()) readUntil(Clock::now() + 10ms, false);
    if (!exited()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
}

}  // namespace triovang::bench
