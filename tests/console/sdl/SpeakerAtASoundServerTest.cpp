// The speaker as players hear it: the game's tones played through SDL to a
// real sound server of the test's own and recorded at its sink's monitor.
// A sound server holds what it was given in a buffer as long as its latency,
// and what it still holds is lost where the device closes too soon.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/Clock.h"
#include "console/ToneSignal.h"
#include "console/sdl/PrivateSoundServer.h"
#include "console/sdl/ScopedEnvironment.h"
#include "console/sdl/SdlToneOutput.h"

namespace triovang {
namespace {

namespace fs = std::filesystem;
using test::ServerKind;
using namespace std::chrono_literals;

const std::vector<Tone> captureTune{{500, 2}, {800, 2}, {500, 2}, {800, 2}, {500, 2}};
const Tone refusalBeep{200, 1};

// A dropout of the server lasts a few of its periods (PipeWire's are 256 samples at least;
// on a loaded machine it was seen to lose 256 and 512 samples at once, the speaker's own
// buffer of 300 ms full); the gaps between the test's tones are far longer.
constexpr std::size_t maxDropout = 1024;

std::vector<test::Stretch> heardStretches(std::span<const std::int16_t> samples) {
    return test::joinedAcrossDropouts(samples, maxDropout);
}

// What a failed check shows: where the sound was, and its tones.
std::string described(std::span<const std::int16_t> samples) {
    std::ostringstream out;
    for (const auto& stretch : heardStretches(samples)) {
        out << "\n  at " << stretch.begin << ", "
            << stretch.length() / (test::sinkRate * secondsPerTick) << " ticks:";
        for (const auto& tone : test::heardTones(samples, stretch, test::sinkRate)) {
            out << " " << tone.frequency << " Hz for "
                << tone.length / (test::sinkRate * secondsPerTick) << " ticks;";
        }
    }
    return out.str();
}

// Each stretch of sound holds the expected tones, of their frequency and length (within 10 %).
void expectHeard(std::span<const std::int16_t> samples,
                 const std::vector<std::vector<Tone>>& stretches) {
    auto heard = heardStretches(samples);
    std::size_t dropouts = test::soundStretches(samples).size() - heard.size();
    ::testing::Test::RecordProperty("dropouts", static_cast<int>(dropouts));
    ASSERT_EQ(heard.size(), stretches.size()) << described(samples);
    for (std::size_t s = 0; s < heard.size(); ++s) {
        auto tones = test::heardTones(samples, heard[s], test::sinkRate);
        ASSERT_EQ(tones.size(), stretches[s].size()) << "stretch " << s << described(samples);
        for (std::size_t t = 0; t < tones.size(); ++t) {
            const Tone& want = stretches[s][t];
            double ticks = tones[t].length / (test::sinkRate * secondsPerTick);
            EXPECT_NEAR(tones[t].frequency, want.frequency, want.frequency / 50)
                << "stretch " << s << ", tone " << t;
            EXPECT_NEAR(ticks, want.ticks, want.ticks / 10)
                << "stretch " << s << ", tone " << t << described(samples);
        }
    }
}

class SpeakerAtASoundServerTest : public ::testing::Test {
  protected:
    test::ScopedEnvironment environment;
    // Short, since the server's socket lies in it and a socket's path has at most 107 bytes.
    fs::path scratch = madeScratch();
    std::optional<test::PrivateSoundServer> server;

    static fs::path madeScratch() {
        std::string name = (fs::temp_directory_path() / "triovang-XXXXXX").string();
        return mkdtemp(name.data()) ? fs::path(name) : fs::path();
    }

    void TearDown() override {
        server.reset();
        fs::remove_all(scratch);
    }

    // A machine without the server skips the test and says why; CI must really run it
    // with PulseAudio. PipeWire's session manager needs dbus-daemon besides, which CI
    // may lack.
    void startServer(ServerKind kind) {
        ASSERT_FALSE(scratch.empty());
        server.emplace(scratch / "server", kind);
        if (server->failure().empty()) return;
        const char* ci = std::getenv("CI");
        if (ci && *ci && kind == ServerKind::pulseaudio) {
            FAIL() << test::serverName(kind) << ": " << server->failure();
        }
        GTEST_SKIP() << test::serverName(kind) << ": " << server->failure();
    }

    // The test process as a player's game: its own home and temporary folder, and no
    // sound settings but those the test makes.
    void becomeClient() {
        fs::create_directories(scratch / "client" / "tmp");
        environment.set("HOME", (scratch / "client").string());
        environment.set("TMPDIR", (scratch / "client" / "tmp").string());
        environment.set("SDL_AUDIODRIVER", "pulseaudio");
        for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG",
                                 "PULSE_LATENCY_MSEC", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            environment.unset(name);
        }
    }
};

struct ServerCase {
    ServerKind kind;
    int latencyMs;
};

class SpeakerAtASoundServerCases : public SpeakerAtASoundServerTest,
                                   public ::testing::WithParamInterface<ServerCase> {};

// The first beep comes right after the start; the device rests between the beeps, so each
// opens it anew; the tune is the last sound before the speaker is drained.
TEST_P(SpeakerAtASoundServerCases, BeepsAndTheCaptureTuneAreHeardWholeAndNoneIsMissing) {
    startServer(GetParam().kind);
    if (HasFatalFailure() || IsSkipped()) return;
    becomeClient();
    environment.set("XDG_RUNTIME_DIR", server->runtimeDir().string());
    environment.set("PULSE_LATENCY_MSEC", std::to_string(GetParam().latencyMs));
    auto recording = server->record();
    ASSERT_TRUE(recording->started());
    {
        SdlToneOutput speaker;
        ASSERT_TRUE(speaker.deviceOpen());
        for (int beep = 0; beep < 3; ++beep) {
            speaker.play(refusalBeep);
            std::this_thread::sleep_for(900ms);
        }
        for (Tone tone : captureTune) speaker.play(tone);
        speaker.drain();
    }
    // What the sink played reaches the recorder a little later.
    std::this_thread::sleep_for(300ms);
    expectHeard(recording->finish(), {{refusalBeep}, {refusalBeep}, {refusalBeep}, captureTune});
}

INSTANTIATE_TEST_SUITE_P(Servers, SpeakerAtASoundServerCases,
                         ::testing::Values(ServerCase{ServerKind::pulseaudio, 20},
                                           ServerCase{ServerKind::pulseaudio, 300},
                                           ServerCase{ServerKind::pipewire, 20},
                                           ServerCase{ServerKind::pipewire, 300}),
                         [](const ::testing::TestParamInfo<ServerCase>& info) {
                             return std::string(test::serverName(info.param.kind)) +
                                    std::to_string(info.param.latencyMs) + "ms";
                         });

// The player's own setting names the server; the game finds it through the sound library
// alone, with no runtime directory in its environment.
TEST_F(SpeakerAtASoundServerTest, TheServerOfThePlayersClientConfigurationIsReached) {
    startServer(ServerKind::pulseaudio);
    if (HasFatalFailure() || IsSkipped()) return;
    becomeClient();
    fs::create_directories(scratch / "client" / ".config" / "pulse");
    std::ofstream(scratch / "client" / ".config" / "pulse" / "client.conf")
        << "default-server = " << server->address() << "\nautospawn = no\n";
    auto recording = server->record();
    ASSERT_TRUE(recording->started());
    {
        SdlToneOutput speaker;
        ASSERT_TRUE(speaker.deviceOpen());
        speaker.play(refusalBeep);
        speaker.drain();
    }
    std::this_thread::sleep_for(300ms);
    expectHeard(recording->finish(), {{refusalBeep}});
}

}  // namespace
}  // namespace triovang
