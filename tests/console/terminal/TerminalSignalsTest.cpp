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

// Sets a signal's action for the life of the object and puts back the one found, so a
// case sees the same start whether the suite was started with SIGHUP ignored (nohup, a
// service manager) or not.
class ActionOnEntry {
  public:
    ActionOnEntry(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal_, &action, &found_);
    }
    ~ActionOnEntry() { sigaction(signal_, &found_, nullptr); }
    ActionOnEntry(const ActionOnEntry&) = delete;
    ActionOnEntry& operator=(const ActionOnEntry&) = delete;

  private:
    int signal_;
    struct sigaction found_ {};
};

// A signal that would end the program is noted and wakes the sleeper; one that the
// program was started with ignored stays ignored (nohup's SIGHUP), and the action found at
// start is back once the watch is gone.
TEST(TerminalSignals, EndingSignalIsNotedAndWakesUnlessItWasIgnoredOnEntry) {
    struct Case {
        int signal;
        bool ignoredOnEntry;
    };
    for (const Case& c :
         {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGQUIT, false},
          Case{SIGHUP, true}, Case{SIGINT, true}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "signal " << c.signal << (c.ignoredOnEntry ? ", ignored on entry" : ""));
        ActionOnEntry entry(c.signal, c.ignoredOnEntry ? SIG_IGN : SIG_DFL);
        {
            SignalWatch watch;
            EXPECT_EQ(watch.endingSignal(), 0);
            EXPECT_FALSE(readable(watch.wakeFd()));
            raise(c.signal);
            EXPECT_EQ(watch.endingSignal(), c.ignoredOnEntry ? 0 : c.signal);
            EXPECT_EQ(readable(watch.wakeFd()), !c.ignoredOnEntry);
        }
        struct sigaction after {};
        sigaction(c.signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, c.ignoredOnEntry ? SIG_IGN : SIG_DFL);
    }
}

TEST(TerminalSignals, SuspendAndResizeAreTakenOnce) {
    ActionOnEntry suspend(SIGTSTP, SIG_DFL);
    ActionOnEntry resize(SIGWINCH, SIG_DFL);
    SignalWatch watch;
    raise(SIGTSTP);
    raise(SIGWINCH);
    EXPECT_TRUE(watch.takeSuspend());
    EXPECT_FALSE(watch.takeSuspend());
    EXPECT_TRUE(watch.takeResize());
    EXPECT_FALSE(watch.takeResize());
    EXPECT_EQ(watch.endingSignal(), 0);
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
