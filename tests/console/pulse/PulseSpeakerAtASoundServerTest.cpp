// The speaker straight through the sound server, as players hear it: the game's tones
// played to a real server of the test's own (PulseAudio, or PipeWire through its
// PulseAudio service) and heard at its sink's monitor while the test runs. Each run of
// tones gets a stream that closes after its tail; a beep in the tail plays at once on
// the open stream; a server that dies leaves the game silent, and one that comes back is
// heard at the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/pulse/LiveSink.h"
#include "console/pulse/PulseToneOutput.h"
#include "console/pulse/Speaker.h"
#include "console/sdl/HeardAtTheSink.h"
#include "console/sdl/SoundServerTest.h"

namespace triovang {
namespace {

namespace fs = std::filesystem;
using test::captureTune;
using test::expectHeard;
using test::refusalBeep;
using test::ServerKind;
using namespace std::chrono_literals;

// Whether the condition came true within the time.
bool becomes(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class PulseSpeakerAtASoundServerTest : public test::SoundServerTest {
  protected:
    std::unique_ptr<test::LiveSink> sink;

    void TearDown() override {
        sink.reset();
        SoundServerTest::TearDown();
    }

    // The server's sink, heard from now on.
    void listen(const std::string& pipe = "sink.pipe") {
        sink = std::make_unique<test::LiveSink>(*server, scratch / pipe);
        ASSERT_TRUE(sink->started()) << "the sink's monitor records nothing";
    }

    // Plays the scene, which returns the stretches of tones it queued, and checks what the
    // sink heard. A machine so busy that the server itself missed its turns (a silence inside
    // a sound: PipeWire under a load of 20 on 15 cores lost whole periods) has the scene
    // played again, at most three times; the last is checked whatever it holds.
    void expectSceneHeard(const std::function<std::vector<std::vector<Tone>>()>& scene) {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            sink.reset();
            listen("sink-" + std::to_string(attempt) + ".pipe");
            if (HasFatalFailure()) return;
            const auto expected = scene();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(sink->heard(expected.size(), 5000ms));
            const auto samples = sink->samples();
            const bool dropouts =
                test::soundStretches(samples).size() != test::heardStretches(samples).size();
            if (!dropouts || attempt == 3) {
                RecordProperty("attempts", attempt);
                expectHeard(samples, expected);
                return;
            }
        }
    }
};

struct ServerCase {
    ServerKind kind;
    int latencyMs;
};

std::string caseName(const ::testing::TestParamInfo<ServerCase>& info) {
    return std::string(test::serverName(info.param.kind)) + std::to_string(info.param.latencyMs) +
           "ms";
}

class PulseSpeakerAtASoundServerCases : public PulseSpeakerAtASoundServerTest,
                                        public ::testing::WithParamInterface<ServerCase> {};

// The first beep comes right after the start; the stream closes between the beeps, so each
// opens one anew; the tune is the last sound before the speaker is drained.
TEST_P(PulseSpeakerAtASoundServerCases, BeepsAndTheCaptureTuneAreHeardWholeAndNoneIsMissing) {
    startServer(GetParam().kind);
    if (HasFatalFailure() || IsSkipped()) return;
    becomeClient();
    environment.set("XDG_RUNTIME_DIR", server->runtimeDir().string());
    environment.set("PULSE_LATENCY_MSEC", std::to_string(GetParam().latencyMs));
    expectSceneHeard([&]() -> std::vector<std::vector<Tone>> {
        PulseToneOutput speaker;
        EXPECT_TRUE(speaker.serverReached());
        for (std::size_t beep = 1; beep <= 3; ++beep) {
            speaker.play(refusalBeep);
            EXPECT_TRUE(sink->heard(beep, 5000ms)) << "beep " << beep;
            EXPECT_TRUE(becomes([&] { return speaker.resting(); }, 5000ms))
                << "the stream stays open after beep " << beep;
        }
        for (Tone tone : captureTune) speaker.play(tone);
        speaker.drain();
        EXPECT_FALSE(speaker.streamOpen());
        return {{refusalBeep}, {refusalBeep}, {refusalBeep}, captureTune};
    });
}

// A tone queued while a run is heard joins it: one stretch of sound, both tones whole.
TEST_P(PulseSpeakerAtASoundServerCases, AToneQueuedWhileARunPlaysJoinsItWithoutAGap) {
    startServer(GetParam().kind);
    if (HasFatalFailure() || IsSkipped()) return;
    becomeClient();
    environment.set("XDG_RUNTIME_DIR", server->runtimeDir().string());
    environment.set("PULSE_LATENCY_MSEC", std::to_string(GetParam().latencyMs));
    const Tone longTone{500, 12};
    const Tone joined{800, 2};
    expectSceneHeard([&]() -> std::vector<std::vector<Tone>> {
        PulseToneOutput speaker;
        EXPECT_TRUE(speaker.serverReached());
        speaker.play(longTone);
        EXPECT_TRUE(sink->soundAfter(0, 5000ms));
        speaker.play(joined);
        speaker.drain();
        return {{longTone, joined}};
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, PulseSpeakerAtASoundServerCases,
                         ::testing::Values(ServerCase{ServerKind::pulseaudio, 20},
                                           ServerCase{ServerKind::pulseaudio, 300},
                                           ServerCase{ServerKind::pipewire, 20},
                                           ServerCase{ServerKind::pipewire, 300}),
                         caseName);

class PulseSpeakerTailAtASoundServer : public PulseSpeakerAtASoundServerTest,
                                       public ::testing::WithParamInterface<ServerKind> {};

// A beep in the tail of the one before it plays on the stream still open, and starts at the
// sink as promptly as the server mixes it in: within 15 ms (the median of three), at the
// server's default latency.
TEST_P(PulseSpeakerTailAtASoundServer, ABeepQueuedDuringTheTailIsWholeAndStartsAtOnce) {
    startServer(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    becomeClient();
    environment.set("XDG_RUNTIME_DIR", server->runtimeDir().string());
    std::vector<double> delaysMs;
    expectSceneHeard([&]() -> std::vector<std::vector<Tone>> {
        delaysMs.clear();
        std::size_t beeps = 0;
        PulseToneOutput speaker;
        EXPECT_TRUE(speaker.serverReached());
        speaker.play(refusalBeep);
        ++beeps;
        // A machine so busy that the test wakes only after the tail is over plays that beep
        // on a new stream, unmeasured, and tries again.
        for (int round = 0; round < 8 && delaysMs.size() < 3; ++round) {
            // The sound has ended at the sink: a silence longer than a dropout after it.
            if (!sink->heard(beeps, 5000ms, test::maxDropout + test::sinkRate / 200)) break;
            const std::size_t before = sink->size();
            const bool inTail = speaker.streamOpen();
            const auto queued = test::LiveSink::Clock::now();
            speaker.play(refusalBeep);
            ++beeps;
            if (!sink->soundAfter(before, 5000ms)) break;
            const auto started = sink->dated(sink->firstSoundAfter(before));
            if (inTail) {
                delaysMs.push_back(
                    std::chrono::duration<double, std::milli>(started - queued).count());
            }
        }
        speaker.drain();
        return std::vector<std::vector<Tone>>(beeps, {refusalBeep});
    });
    ASSERT_EQ(delaysMs.size(), 3u) << "the tail was over before most beeps";
    std::vector<double> sorted = delaysMs;
    std::sort(sorted.begin(), sorted.end());
    RecordProperty("delays_ms", std::to_string(delaysMs[0]) + " " + std::to_string(delaysMs[1]) +
                                    " " + std::to_string(delaysMs[2]));
    EXPECT_LE(sorted[1], 15.0) << "queued to its first sample at the sink: " << sorted[0] << ", "
                               << sorted[1] << ", " << sorted[2] << " ms";
}

INSTANTIATE_TEST_SUITE_P(Servers, PulseSpeakerTailAtASoundServer,
                         ::testing::Values(ServerKind::pulseaudio, ServerKind::pipewire),
                         [](const ::testing::TestParamInfo<ServerKind>& info) {
                             return std::string(test::serverName(info.param));
                         });

// The player's own settings name the server; the game, wired as the program wires it, finds
// it through the sound library alone, with no runtime directory in its environment.
TEST_F(PulseSpeakerAtASoundServerTest, TheServerThePlayerNamesIsReached) {
    startServer(ServerKind::pulseaudio);
    if (HasFatalFailure() || IsSkipped()) return;
    struct Setting {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Setting> settings{
        {"client.conf",
         [&] {
             fs::create_directories(scratch / "client" / ".config" / "pulse");
             std::ofstream(scratch / "client" / ".config" / "pulse" / "client.conf")
                 << "default-server = " << server->address() << "\nautospawn = no\n";
         }},
        {"PULSE_SERVER", [&] { environment.set("PULSE_SERVER", server->address()); }},
    };
    listen();
    if (HasFatalFailure()) return;
    std::size_t heard = 0;
    for (const Setting& setting : settings) {
        becomeClient();
        setting.make();
        {
            auto speaker = openSpeaker();
            auto* pulse = dynamic_cast<PulseToneOutput*>(speaker.get());
            ASSERT_TRUE(pulse) << setting.name;
            ASSERT_TRUE(pulse->serverReached()) << setting.name;
            speaker->play(refusalBeep);
            speaker->drain();
        }
        EXPECT_TRUE(sink->heard(++heard, 5000ms)) << setting.name;
        fs::remove_all(scratch / "client");
    }
    expectHeard(sink->samples(), {{refusalBeep}, {refusalBeep}});
}

// The server dies while the tune plays: the game goes on, its tones timed silently, and the
// speaker finds the server again at the first run of tones after it has come back.
TEST_F(PulseSpeakerAtASoundServerTest,
       AServerKilledWhileATunePlaysLeavesTheGameSilentUntilItIsBack) {
    startServer(ServerKind::pulseaudio);
    if (HasFatalFailure() || IsSkipped()) return;
    becomeClient();
    environment.set("XDG_RUNTIME_DIR", server->runtimeDir().string());
    listen();
    if (HasFatalFailure()) return;
    PulseToneOutput speaker;
    ASSERT_TRUE(speaker.serverReached());
    for (Tone tone : captureTune) speaker.play(tone);
    ASSERT_TRUE(sink->soundAfter(0, 5000ms));
    server->kill();
    sink.reset();

    // The rest of the tune and a beep after it take their time on the clock, and end.
    const auto start = std::chrono::steady_clock::now();
    speaker.play(refusalBeep);
    ASSERT_TRUE(becomes([&] { return speaker.resting(); }, 10000ms)) << "the speaker hangs";
    const std::chrono::duration<double> silent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(silent.count(), secondsPerTick - 0.005) << "the beep was not timed";

    server.reset();
    startServer(ServerKind::pulseaudio);
    if (HasFatalFailure() || IsSkipped()) return;
    listen("sink-again.pipe");
    if (HasFatalFailure()) return;
    speaker.play(refusalBeep);
    EXPECT_TRUE(sink->heard(1, 5000ms)) << "not heard at the server that came back";
    speaker.drain();
    expectHeard(sink->samples(), {{refusalBeep}});
}

}  // namespace
}  // namespace triovang
