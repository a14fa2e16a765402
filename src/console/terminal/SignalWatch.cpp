/*
 * Turns asynchronous signals into flags in static storage that ordinary code can read at a moment
 * of its choosing. The constructor sets up a pipe and one shared handler. Each handled signal then
 * sets a flag and writes to the pipe, which wakes a poll on the read end. The accessors report
 * those flags, and the caller answers with dieOf or stopProcess, which put the default action back
 * and raise the signal anew.
 */
#include "console/terminal/SignalWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace triovang {
namespace {

constexpr std::array watchedSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};

// A signal handler can reach nothing but static storage: these are the notes it
// leaves for the program and the pipe it wakes it with.
volatile std::sig_atomic_t pendingEnd = 0;
volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResize = 0;
int wakeWriteFd = -1;
int wakeReadFd = -1;
bool watching = false;
std::array<struct sigaction, watchedSignals.size()> previousActions{};

extern "C" void noteSignal(int signal) {
    int savedErrno = errno;
    if (signal == SIGTSTP) {
        pendingSuspend = 1;
    } else if (signal == SIGWINCH) {
        pendingResize = 1;
    } else if (pendingEnd == 0) {
        // The first ending signal wins: SIGINT followed by SIGTERM still reports SIGINT.
        pendingEnd = signal;
    }
    // A full pipe already holds a wake-up, so only an interrupted write is tried again.
    const char byte = 0;
    while (write(wakeWriteFd, &byte, 1) < 0 && errno == EINTR) {
    }
    // The interrupted code may be about to read errno, which write can change.
    errno = savedErrno;
}

// A raised signal that is blocked would only stay pending, so the default action would not happen
// at the raise.
void unblock(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void setDefaultAction(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

SignalWatch::SignalWatch() {
    if (watching) throw std::logic_error("only one SignalWatch at a time");
    int fds[2];
    // Non-blocking, so the handler cannot hang on a full pipe and a reader can drain it until read
    // fails.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
    wakeReadFd = fds[0];
    wakeWriteFd = fds[1];
    pendingEnd = 0;
    pendingSuspend = 0;
    pendingResize = 0;
    watching = true;

    struct sigaction action {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        sigaction(watchedSignals[i], nullptr, &previousActions[i]);
        // Its action is saved all the same, so the destructor can restore the whole array alike.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        sigaction(watchedSignals[i], &action, nullptr);
    }
}

SignalWatch::~SignalWatch() {
    // Handlers go before the pipe closes, or a late signal would write to a closed descriptor.
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        sigaction(watchedSignals[i], &previousActions[i], nullptr);
    }
    close(wakeReadFd);
    close(wakeWriteFd);
    wakeReadFd = wakeWriteFd = -1;
    watching = false;
}

int SignalWatch::wakeFd() const {
    return wakeReadFd;
}

int SignalWatch::endingSignal() const {
    return pendingEnd;
}

bool SignalWatch::takeSuspend() {
    if (pendingSuspend == 0) return false;
    // Several presses before this call count as one.
    pendingSuspend = 0;
    return true;
}

bool SignalWatch::takeResize() {
    if (pendingResize == 0) return false;
    pendingResize = 0;
    return true;
}

void SignalWatch::dieOf(int signal) {
    setDefaultAction(signal);
    unblock(signal);
    raise(signal);
    // Reached only if raise returns; SIGTERM, 15, then gives status 143.
    _exit(128 + signal);
}

void SignalWatch::stopProcess() {
    struct sigaction ours {};
    sigaction(SIGTSTP, nullptr, &ours);
    setDefaultAction(SIGTSTP);
    unblock(SIGTSTP);
    raise(SIGTSTP);
    // Runs after the process is continued, so the next Ctrl+Z is noted again.
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace triovang
