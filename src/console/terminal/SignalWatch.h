// The signals that concern a full-screen program: Ctrl+C (SIGINT), SIGTERM,
// SIGHUP and SIGQUIT end it, Ctrl+Z (SIGTSTP) suspends it and SIGWINCH tells
// of a new window size. The handlers only note the signal and write a byte to
// a wake-up pipe that the console's sleeps wait on; the console acts on the
// signal at its next key poll, wait or screen update, once the terminal can
// be restored safely. A signal ignored when the program started stays ignored.
#pragma once

namespace triovang {

class SignalWatch {
  public:
    // Installs the handlers; only one watch may exist at a time.
    SignalWatch();
    // Puts back the handlers found at start.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable after a signal arrived; its bytes mean nothing.
    int wakeFd() const;

    // The ending signal that arrived, 0 when none.
    int endingSignal() const;
    // Whether Ctrl+Z was pressed since the last call.
    bool takeSuspend();
    // Whether the window size changed since the last call.
    bool takeResize();

    // Ends the process by the signal's default action, so the shell sees the signal
    // in the exit status. The terminal must be restored first.
    [[noreturn]] void dieOf(int signal);
    // Stops the process as Ctrl+Z does by default; returns when it is continued.
    void stopProcess();
};

}  // namespace triovang
