/*
 * Raises real signals in the test process while a SignalWatch is alive and checks what it reports.
 * Ending signals are read back by number and make the wake descriptor readable, suspend and resize
 * are flags that reading clears.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "console/terminal/SignalWatch.h"

namespace triovang {
namespace {

bool readable(int fd) {
    // The timeout of 0 makes poll return at once, so a quiet descriptor gives false instead of
    // blocking.
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, 0) > 0;
}

TEST(TerminalSignals, EndingSignalIsNotedAndWakesTheSleeperInsteadOfEndingTheProcess) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SignalWatch watch;
        EXPECT_EQ(watch.endingSignal(), 0);
        EXPECT_FALSE(readable(watch.wakeFd()));
        raise(signal);
        EXPECT_EQ(watch.endingSignal(), signal);
        EXPECT_TRUE(readable(watch.wakeFd())) << signal;
    }
}

TEST(TerminalSignals, SuspendAndResizeAreTakenOnce) {
    SignalWatch watch;
    raise(SIGTSTP);
    raise(SIGWINCH);
    EXPECT_TRUE(watch.takeSuspend());
    EXPECT_FALSE(watch.takeSuspend());
    EXPECT_TRUE(watch.takeResize());
    EXPECT_FALSE(watch.takeResize());
    EXPECT_EQ(watch.endingSignal(), 0);
}

TEST(TerminalSignals, SignalIgnoredAtStartStaysIgnoredAndHandlersAreRestored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    // SIGHUP is ignored before the watch exists, because the watch must find it that way when it
    // starts.
    sigaction(SIGHUP, &ignore, &before);
    {
        SignalWatch watch;
        raise(SIGHUP);
        EXPECT_EQ(watch.endingSignal(), 0);
    }
    struct sigaction after {};
    sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST(TerminalSignalsDeathTest, DieOfEndsTheProcessByThatSignal) {
    for (int signal : {SIGINT, SIGTERM}) {
        // EXPECT_EXIT runs the block in a child process, so the signal ends only that child.
        EXPECT_EXIT(
            {
                SignalWatch watch;
                raise(signal);
                watch.dieOf(watch.endingSignal());
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
    }
}

}  // namespace
}  // namespace triovang
