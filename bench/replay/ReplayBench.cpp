// The replay's costs: checking a five-minute game of 600 key presses with the
// program's own code (in the process, and as `triovang --verify` from the
// command line), and what recording adds to a game (its CPU time, and that it
// adds no sleep or wake-up: the recorder never waits and never sets a timer).
// Usage: triovang_replay_bench <triovang binary>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replay/FiveMinuteGame.h"
#include "replay/ReplayCheck.h"

namespace {

using namespace triovang;

// CPU time of the calling thread alone, so time asleep or preempted does not count; only the
// difference of two calls is of use.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Needs at least one value. An even count gives the upper of the two middle ones: 50 values give
// index 25, while 21 give index 10, the true middle.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The index is cut down to a whole number: with 500 values and p = 0.95, 0.95 * 499 = 474.05 picks
// index 474. p runs from 0 to 1, and values must not be empty.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The game of FiveMinuteGame again, recorded or not, counting the machine's sleeps.
struct GameCost {
    double cpuSeconds;
    int sleeps;
};

// Both seeds are fixed, so that games with and without recording start alike and their costs can
// be compared. The script in onPoll goes by the console's clock: 600 keys half a second apart,
// then Esc.
GameCost playFiveMinutes(bool record) {
    std::mt19937 random(1);
    VirtualConsole console(12 * 3600.0);
    console.setScriptMargin(3600);
    GameState game;
    console.seedRandom(1);
    double next = console.now() + 0.5;
    double end = console.now() + 300;
    int pushed = 0;
    int polls = 0;
    console.onPoll = [&] {
        ++polls;
        if (pushed < 600 && console.now() >= next) {
            console.pushKey(test::playersMove(game, random));
            ++pushed;
            // Counted on from the due time, not from now, so a late poll does not shift the later
            // keys: key 600 is due 300 s after the start.
            next += 0.5;
        } else if (pushed == 600 && console.now() >= end) {
            console.pushKey(keys::escape);
            // Going to 601 closes both branches, so Esc is sent once.
            ++pushed;
        }
    };
    double start = threadCpuSeconds();
    if (record) console.startRecording();
    playRecordedPart(console, game);
    if (record) console.finishRecording();
    return {threadCpuSeconds() - start, polls};
}

double verifyProcessSeconds(const std::string& binary, const std::string& file) {
    // Text still buffered would be copied into the child by fork and could come out twice.
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        execl(binary.c_str(), binary.c_str(), "--verify", file.c_str(), nullptr);
        // Reached only if execl fails; _exit leaves the exit handlers and buffers copied from the
        // parent alone, and 127 fails the parent's check below.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "triovang --verify failed\n");
        std::exit(1);
    }
    // Wall time, since the child's CPU time is not in this thread's clock; it covers the fork, the
    // program's start and its exit.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    test::FiveMinuteGame game = test::recordFiveMinuteGame();
    std::vector<std::uint8_t> bytes = encodeReplay(game.replay);
    std::printf("== Replays\n");
    std::printf("five-minute game: %d keys taken, %zu log entries, %zu bytes, score %d\n",
                game.keysTaken, game.replay.log.entries.size(), bytes.size(), game.replay.score);

    constexpr int runs = 500;
    std::vector<double> verify;
    for (int i = 0; i < runs; ++i) {
        double start = threadCpuSeconds();
        ReplayVerdict verdict = verifyReplay(bytes);
        // Taken before the verdict is looked at, so that only verifyReplay is timed.
        verify.push_back(threadCpuSeconds() - start);
        if (verdict.error || verdict.score != game.replay.score) {
            std::fprintf(stderr, "the replay did not verify: %s\n",
                         describe(verdict.error).c_str());
            return 1;
        }
    }
    std::printf(
        "verify in the process (%d runs): median %.3f ms, 95th percentile %.3f ms of one "
        "core (goal <= 2 ms)\n",
        runs, median(verify) * 1e3, percentile(verify, 0.95) * 1e3);

    if (argc > 1) {
        std::string file = (std::filesystem::temp_directory_path() /
                            ("triovang-bench-" + std::to_string(getpid()) + ".trv"))
                               .string();
        // The temporary stream closes at the end of this statement, which flushes the bytes before
        // the first child opens the file.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::vector<double> process;
        for (int i = 0; i < 50; ++i) process.push_back(verifyProcessSeconds(argv[1], file));
        std::filesystem::remove(file);
        std::printf("triovang --verify FILE (50 runs, start-up included): median %.1f ms wall\n",
                    median(process) * 1e3);
    }

    std::vector<double> plain;
    std::vector<double> recorded;
    int plainSleeps = 0;
    int recordedSleeps = 0;
    // Plain and recorded games alternate, so that a drift in the machine's speed touches both
    // medians alike.
    for (int i = 0; i < 21; ++i) {
        GameCost a = playFiveMinutes(false);
        GameCost b = playFiveMinutes(true);
        plain.push_back(a.cpuSeconds);
        recorded.push_back(b.cpuSeconds);
        // Overwritten each round, so the counts printed are the last round's.
        plainSleeps = a.sleeps;
        recordedSleeps = b.sleeps;
    }
    std::printf(
        "recording's cost in the five-minute game (21 runs on the virtual machine): "
        "%.3f ms of CPU without, %.3f ms with (%+.3f ms, %+.1f %% of a game that takes "
        "300 s); key polls %d without, %d with\n",
        median(plain) * 1e3, median(recorded) * 1e3, (median(recorded) - median(plain)) * 1e3,
        (median(recorded) - median(plain)) / 300 * 100, plainSleeps, recordedSleeps);
    return 0;
}
