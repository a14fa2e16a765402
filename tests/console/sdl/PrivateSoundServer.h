// A sound server of the test's own, as a player's desktop runs one: Debian's
// PulseAudio, or PipeWire with its PulseAudio service and session manager,
// with a single null sink "speaker" (48 kHz, mono, 16 bit) and the native
// protocol on a socket in a private runtime directory. The sink's monitor is
// recorded with parec, so a test hears what a player would. Everything the
// servers write lives under the scratch folder; what is started is stopped.
// PipeWire's session manager needs a session bus, so dbus-daemon serves one to
// that server alone.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace triovang::test {

namespace fs = std::filesystem;

inline constexpr int sinkRate = 48000;

// Where the program is found on the search path, or empty.
inline fs::path findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        fs::path candidate = fs::path(folders.substr(at, end - at)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

// A process with the given environment alone, its output and its complaints in files.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const fs::path& output, const fs::path& errors) {
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() {
        if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    // Whether the process has ended with status 0.
    bool succeeded() { return !running() && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

    // Ends the process at once, as a crash would.
    void kill() {
        if (!running()) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }

    // Asks the process to end, and makes it if it does not within a few seconds.
    void stop() {
        if (!running()) return;
        ::kill(pid_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!running()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

enum class ServerKind { pulseaudio, pipewire };

inline const char* serverName(ServerKind kind) {
    return kind == ServerKind::pulseaudio ? "PulseAudio" : "PipeWire";
}

class PrivateSoundServer {
  public:
    PrivateSoundServer(const fs::path& scratch, ServerKind kind) : scratch_(scratch) {
        for (const char* folder : {"runtime", "home", "tmp", "logs"}) {
            fs::create_directories(scratch_ / folder);
        }
        fs::permissions(runtimeDir(), fs::perms::owner_all, fs::perm_options::replace);
        if (kind == ServerKind::pulseaudio) {
            startPulseAudio();
        } else {
            startPipeWire();
        }
    }
    ~PrivateSoundServer() {
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) (*it)->stop();
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Ends the server's processes at once, as a crash would; the sockets stay behind.
    void kill() {
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) (*it)->kill();
    }

    // Why the server is not there to play on; empty while it runs.
    const std::string& failure() const { return failure_; }
    fs::path runtimeDir() const { return scratch_ / "runtime"; }
    std::string address() const { return "unix:" + (runtimeDir() / "pulse" / "native").string(); }

    // The sink's monitor, recorded from construction until finish.
    class Recording {
      public:
        Recording(const PrivateSoundServer& server, const fs::path& file)
            : file_(file), parec_(server.recorder(file)) {
            // The monitor sends silence from the start: a file that grows means it records.
            started_ = waitFor([&] {
                std::error_code error;
                return fs::exists(file_, error) && fs::file_size(file_, error) > 4096;
            });
        }
        bool started() const { return started_; }
        std::vector<std::int16_t> finish() {
            parec_->stop();
            std::ifstream in(file_, std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), {}};
            std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
            std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
            return samples;
        }

      private:
        fs::path file_;
        std::unique_ptr<ChildProcess> parec_;
        bool started_ = false;
    };

    std::unique_ptr<Recording> record() const {
        return std::make_unique<Recording>(*this, scratch_ / "sink.raw");
    }

    // parec writing the sink's monitor to output (a file or a pipe) as raw samples.
    std::unique_ptr<ChildProcess> recorder(const fs::path& output) const {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{findProgram("parec").string(), "--device=speaker.monitor",
                                     "--rate=" + std::to_string(sinkRate), "--channels=1",
                                     "--format=s16le", "--raw", "--latency-msec=10"},
            environment(), output, log("parec"));
    }

    // Runs a PulseAudio client command against the server; true when it succeeds.
    bool pactl(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{findProgram("pactl").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess command(argv, environment(), log("pactl"), log("pactl"));
        waitFor([&] { return !command.running(); });
        return command.succeeded();
    }

  private:
    static bool waitFor(const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    fs::path log(const std::string& program) const {
        return scratch_ / "logs" / (program + ".log");
    }

    // The servers and their clients see this environment alone: nothing of the test's
    // desktop, no session bus, no display.
    std::vector<std::string> environment() const {
        const char* path = std::getenv("PATH");
        return {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                "HOME=" + (scratch_ / "home").string(),
                "XDG_RUNTIME_DIR=" + runtimeDir().string(),
                "XDG_CONFIG_HOME=" + (scratch_ / "home" / ".config").string(),
                "XDG_STATE_HOME=" + (scratch_ / "home" / ".state").string(),
                "TMPDIR=" + (scratch_ / "tmp").string(),
                "DBUS_SESSION_BUS_ADDRESS=" + bus_,
                "LANG=C"};
    }

    std::string sinkArguments() const {
        return "sink_name=speaker format=s16le rate=" + std::to_string(sinkRate) +
               " channels=1 norewinds=1";
    }

    bool accepts(const fs::path& socketPath) const {
        std::string path = socketPath.string();
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    bool start(const std::string& program, std::vector<std::string> arguments) {
        fs::path found = findProgram(program);
        if (found.empty()) {
            failure_ = program + " is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
        arguments.insert(arguments.begin(), found.string());
        processes_.push_back(
            std::make_unique<ChildProcess>(arguments, environment(), log(program), log(program)));
        return true;
    }

    // Waits until the last program started takes connections on its socket; otherwise
    // tells why, with its log.
    bool awaitSocket(const std::string& program, const fs::path& socketPath) {
        auto& started = *processes_.back();
        if (waitFor([&] { return accepts(socketPath) || !started.running(); }) &&
            accepts(socketPath)) {
            return true;
        }
        std::ifstream in(log(program));
        std::string text{std::istreambuf_iterator<char>(in), {}};
        failure_ = program + " did not start: " + text.substr(0, 2000);
        return false;
    }

    fs::path pulseSocket() const { return runtimeDir() / "pulse" / "native"; }

    bool recorderInstalled() {
        if (!findProgram("parec").empty() && !findProgram("pactl").empty()) return true;
        failure_ = "parec and pactl are not installed (pulseaudio-utils)";
        return false;
    }

    // Without a daemon of its own, a session bus, real-time scheduling or a default script:
    // only the sink and the socket, which takes any local client.
    void startPulseAudio() {
        if (!recorderInstalled()) return;
        if (!start("pulseaudio",
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--realtime=no", "--high-priority=no", "--disallow-exit", "--log-target=stderr",
                    "--load=module-null-sink " + sinkArguments(),
                    "--load=module-native-protocol-unix auth-anonymous=1"})) {
            return;
        }
        awaitSocket("pulseaudio", pulseSocket());
    }

    // The session manager, which links a stream to the sink, will not run without a session
    // bus: the server gets a bus of its own.
    void startPipeWire() {
        if (!recorderInstalled()) return;
        bus_ = "unix:path=" + (runtimeDir() / "bus").string();
        if (!start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + bus_}) ||
            !awaitSocket("dbus-daemon", runtimeDir() / "bus") || !start("pipewire", {}) ||
            !awaitSocket("pipewire", runtimeDir() / "pipewire-0") || !start("wireplumber", {}) ||
            !start("pipewire-pulse", {}) || !awaitSocket("pipewire-pulse", pulseSocket())) {
            return;
        }
        if (!pactl({"load-module", "module-null-sink", sinkArguments()})) {
            failure_ = "pipewire-pulse took no null sink";
        }
    }

    fs::path scratch_;
    std::string bus_ = "disabled:";
    std::string failure_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
};

}  // namespace triovang::test
