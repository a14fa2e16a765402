// The terminal console in a pseudo-terminal, under a small job-control shell of
// the test's own: the shell gives the program the terminal, takes it back when
// the program stops and gives it again on the test's fg, as an interactive shell
// does. The test types into the terminal, changes its size and sends signals,
// and reads what the program writes and the terminal's modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "console/SilentToneOutput.h"
#include "console/terminal/TerminalConsole.h"
#include "console/terminal/WallClock.h"

namespace triovang {
namespace {

// What the program shows, and shows again for each key it reads.
constexpr std::string_view shownText = "SCHERM";
constexpr std::string_view tooSmallNotice = "Maak het venster minstens 80 x 25 groot";
// Parts of what gives an xterm back: the cursor shown again, the full-screen mode left.
constexpr std::string_view showCursor = "\x1b[?25h";
constexpr std::string_view leaveFullScreen = "\x1b[?1049l";
constexpr double patience = 5;  // seconds for any one thing the program should do

bool typedAhead() {
    pollfd watch{STDIN_FILENO, POLLIN, 0};
    return poll(&watch, 1, 0) > 0;
}

// "!" and "?" start a stretch of work without a sleep, until the test types again: the start
// up pause's spinning, or a loop reading the clock. The program shows what it drew first.
void busyUntilTyped(Console& console, bool spinning) {
    console.locate(14, 30, 0);
    console.printText(spinning ? "BEZIG-SPIN" : "BEZIG-KLOK");
    while (!typedAhead()) {
        if (spinning) {
            console.spin(1000);
        } else {
            console.timerSeconds();
        }
    }
    console.locate(14, 30, 0);
    console.printText("KLAAR     ");
}

[[noreturn]] void runProgram() {
    TerminalConsole console(std::make_unique<SilentToneOutput>());
    console.consoleInit();
    console.locate(12, 30, 0);
    console.printText(std::string(shownText));
    // From "#" on, the keys taken are counted; the count is the exit status once none is left.
    int counted = -1;
    for (;;) {
        std::string key = console.pollKey();
        if (key.empty()) {
            if (counted > 0) _exit(counted);
            continue;
        }
        if (counted >= 0) ++counted;
        if (key == "#") counted = 0;
        if (key == "!" || key == "?") busyUntilTyped(console, key == "!");
        console.locate(13, 30, 0);
        console.printText("TOETS-" + key);
    }
}

void report(int fd, const std::string& line) {
    [[maybe_unused]] auto written = write(fd, line.data(), line.size());
}

// The shell: makes the terminal its controlling terminal, runs the program as a job in
// the foreground and reports what becomes of it; "c" on its command pipe is fg.
[[noreturn]] void runShell(const char* terminalName, int reportFd, int commandFd) {
    setsid();
    int terminal = open(terminalName, O_RDWR);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(101);
    signal(SIGTTOU, SIG_IGN);
    pid_t program = fork();
    if (program < 0) _exit(104);
    if (program == 0) {
        setpgid(0, 0);
        tcsetpgrp(terminal, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        close(terminal);
        close(reportFd);
        close(commandFd);
        setenv("TERM", "xterm", 1);
        runProgram();
    }
    setpgid(program, program);
    tcsetpgrp(terminal, program);
    report(reportFd, std::to_string(program) + "\n");
    for (;;) {
        int status = 0;
        if (waitpid(program, &status, WUNTRACED) < 0) _exit(102);
        if (WIFSTOPPED(status)) {
            tcsetpgrp(terminal, getpgrp());
            report(reportFd, "stopped\n");
            char command = 0;
            // The test is over: the program goes, and is reaped here.
            if (read(commandFd, &command, 1) != 1) kill(program, SIGKILL);
            tcsetpgrp(terminal, program);
            kill(-program, SIGCONT);
        } else if (WIFSIGNALED(status)) {
            report(reportFd, "killed by " + std::to_string(WTERMSIG(status)) + "\n");
            _exit(0);
        } else {
            report(reportFd, "exited with " + std::to_string(WEXITSTATUS(status)) + "\n");
            _exit(0);
        }
    }
}

bool readable(int fd, double seconds) {
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, static_cast<int>(seconds * 1000)) > 0;
}

std::string printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            out += "\\e";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.size() > 600 ? "..." + out.substr(out.size() - 600) : out;
}

// Mode flags in hexadecimal, as termios.h has them; an assertion's message drops stream
// manipulators.
std::string hex(tcflag_t flags) {
    std::ostringstream out;
    out << std::hex << std::showbase << flags;
    return out.str();
}

class TerminalConsolePty : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        std::string name = ptsname(master_);
        // The test's own hold on the terminal: its modes can be read through it.
        terminal_ = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal_, 0);
        resize(25, 80);
        ASSERT_EQ(tcgetattr(terminal_, &shellModes_), 0);
        int reports[2];
        int commands[2];
        ASSERT_EQ(pipe2(reports, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(commands, O_CLOEXEC), 0);
        shell_ = fork();
        ASSERT_GE(shell_, 0);
        if (shell_ == 0) {
            close(master_);
            close(terminal_);
            close(reports[0]);
            close(commands[1]);
            runShell(name.c_str(), reports[1], commands[0]);
        }
        close(reports[1]);
        close(commands[0]);
        reports_ = reports[0];
        commands_ = commands[1];
        std::string pid = shellReport();
        program_ = std::atoi(pid.c_str());
        ASSERT_GT(program_, 1) << "the shell reported " << pid;
        expectOutput(shownText, "the program's first screen");
    }

    void TearDown() override {
        // The shell reaps the program and ends.
        if (program_ > 1) kill(program_, SIGKILL);
        if (commands_ >= 0) close(commands_);
        if (shell_ > 1) waitpid(shell_, nullptr, 0);
        for (int fd : {master_, terminal_, reports_}) close(fd);
    }

    // Reads what the program writes until `wanted` stands in what came after the last mark.
    bool awaitOutput(std::string_view wanted) {
        double deadline = steadySeconds() + patience;
        while (output_.find(wanted, mark_) == std::string::npos) {
            double left = deadline - steadySeconds();
            if (left <= 0 || !readable(master_, left)) return false;
            char bytes[4096];
            ssize_t count = read(master_, bytes, sizeof bytes);
            if (count <= 0) return false;
            output_.append(bytes, static_cast<std::size_t>(count));
        }
        return true;
    }
    void expectOutput(std::string_view wanted, const std::string& what) {
        EXPECT_TRUE(awaitOutput(wanted))
            << what << ": \"" << printable(wanted) << "\" not written within " << patience
            << " s; the program wrote since: " << printable(since());
    }
    std::string since() const { return output_.substr(mark_); }
    // Later expectations look only at what the program writes from now on.
    void mark() {
        while (readable(master_, 0.05)) {
            char bytes[4096];
            ssize_t count = read(master_, bytes, sizeof bytes);
            if (count <= 0) break;
            output_.append(bytes, static_cast<std::size_t>(count));
        }
        mark_ = output_.size();
    }

    // The shell's next report about the program.
    std::string shellReport() {
        std::string line;
        char c = 0;
        while (readable(reports_, patience) && read(reports_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    }
    void foreground() { ASSERT_EQ(write(commands_, "c", 1), 1); }
    termios modes() const {
        termios now{};
        tcgetattr(terminal_, &now);
        return now;
    }
    void signalProgram(int signal) const {
        ASSERT_GT(program_, 1);
        ASSERT_EQ(kill(program_, signal), 0);
    }

    ::testing::AssertionResult modesAreTheShells() const {
        termios now = modes();
        if (now.c_iflag == shellModes_.c_iflag && now.c_oflag == shellModes_.c_oflag &&
            now.c_lflag == shellModes_.c_lflag && now.c_cc[VMIN] == shellModes_.c_cc[VMIN] &&
            now.c_cc[VTIME] == shellModes_.c_cc[VTIME]) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the terminal's modes are not the saved ones: lflag " << hex(now.c_lflag)
               << " (saved " << hex(shellModes_.c_lflag) << "), iflag " << hex(now.c_iflag)
               << " (saved " << hex(shellModes_.c_iflag) << ")";
    }
    // The program writes the give-back bytes before it restores the modes, so the modes are
    // waited for as the terminal reports them.
    ::testing::AssertionResult modesBecomeTheShells() const {
        const double deadline = steadySeconds() + patience;
        ::testing::AssertionResult result = modesAreTheShells();
        while (!result && steadySeconds() < deadline) {
            usleep(1000);
            result = modesAreTheShells();
        }
        return result;
    }
    ::testing::AssertionResult keyboardModesSet() const {
        termios now = modes();
        if ((now.c_lflag & (ICANON | ECHO)) == 0 && (now.c_lflag & ISIG) != 0 &&
            (now.c_iflag & (IXON | ICRNL)) == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the program's keyboard modes are not set: lflag "
                                             << hex(now.c_lflag) << ", iflag " << hex(now.c_iflag);
    }

    void expectGivenBack(const std::string& what) {
        expectOutput(leaveFullScreen, what + ", the full-screen mode left");
        std::string back = since();
        EXPECT_NE(back.find(showCursor), std::string::npos)
            << what << ": the cursor is not shown again: " << printable(back);
        EXPECT_TRUE(modesBecomeTheShells()) << what;
    }

    int master_ = -1;
    int terminal_ = -1;
    int reports_ = -1;
    int commands_ = -1;
    pid_t shell_ = -1;
    pid_t program_ = -1;  // the job the shell runs
    termios shellModes_{};
    std::string output_;
    std::size_t mark_ = 0;
};

// Each ending signal, sent or typed, gives the terminal back before the program ends by it.
TEST_F(TerminalConsolePty, EndingBySignalWritesTheGiveBackBytesAndRestoresTheSavedModes) {
    ASSERT_TRUE(keyboardModesSet());
    mark();
    signalProgram(SIGTERM);
    // Once the shell has seen the program die, all it gave back stands, the modes included:
    // they are set just after the bytes are written.
    EXPECT_EQ(shellReport(), "killed by " + std::to_string(SIGTERM));
    expectGivenBack("SIGTERM");
}

TEST_F(TerminalConsolePty, CtrlCTypedGivesTheTerminalBackAndEndsTheProgramBySigint) {
    mark();
    type("\x03");
    // Once the shell has seen the program die, all it gave back stands, the modes included:
    // they are set just after the bytes are written.
    EXPECT_EQ(shellReport(), "killed by " + std::to_string(SIGINT));
    expectGivenBack("Ctrl+C");
}

// Keys typed while the program cannot read them: the key queue keeps the first 15.
TEST_F(TerminalConsolePty, KeysTypedWhileTheProgramIsStoppedLeaveFifteenToTake) {
    mark();
    type("#");
    expectOutput("TOETS-#", "the key that starts the count");
    signalProgram(SIGSTOP);
    ASSERT_EQ(shellReport(), "stopped");
    // All of them wait in the terminal before the program runs again.
    type(std::string(40, 'k'));
    foreground();
    EXPECT_EQ(shellReport(), "exited with 15");
}

TEST_F(TerminalConsolePty, AfterStopAndFgTheKeyboardModesAreSetAgain) {
    ASSERT_TRUE(keyboardModesSet());
    mark();
    type("\x1a");  // Ctrl+Z
    ASSERT_EQ(shellReport(), "stopped");
    expectGivenBack("stopped by Ctrl+Z");

    mark();
    foreground();
    expectOutput(shownText, "the screen after fg");
    EXPECT_TRUE(keyboardModesSet()) << "after fg";
    type("x");
    expectOutput("TOETS-x", "a key typed after fg, without Enter");
}

// What the program drew reaches the terminal while it works on without sleeping.
TEST_F(TerminalConsolePty, WhatWasDrawnIsWrittenWhileTheProgramWorksOnWithoutASleep) {
    struct Stretch {
        const char* key;
        const char* shown;
        const char* what;
    };
    for (const Stretch& stretch : {Stretch{"!", "BEZIG-SPIN", "spinning"},
                                   Stretch{"?", "BEZIG-KLOK", "reading the clock"}}) {
        mark();
        type(stretch.key);
        expectOutput(stretch.shown, std::string("drawn before ") + stretch.what);
        mark();
        type("x");
        expectOutput("KLAAR", std::string("the end of ") + stretch.what);
    }
}

TEST_F(TerminalConsolePty, AResizeLaysTheScreenOutAgainWithTheNoticeWhenTooSmall) {
    mark();
    resize(20, 60);
    expectOutput(tooSmallNotice, "the notice in a 60 x 20 window");
    EXPECT_EQ(since().find(shownText), std::string::npos) << "the screen drawn into 60 x 20";
    mark();
    resize(25, 80);
    expectOutput(shownText, "the screen back at 80 x 25");
    EXPECT_EQ(since().find(tooSmallNotice), std::string::npos);
}

}  // namespace
}  // namespace triovang
