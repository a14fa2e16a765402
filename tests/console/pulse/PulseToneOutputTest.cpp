// The speaker through the sound server where there is none to play on: the SDL speaker
// takes over where no server answers, the tones keep their time where there is neither,
// a server that takes the connection but never answers holds up no tone, and the
// player's SDL_AUDIODRIVER still chooses SDL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "console/ToneSignal.h"
#include "console/pulse/PulseToneOutput.h"
#include "console/pulse/Speaker.h"
#include "console/sdl/ScopedEnvironment.h"
#include "console/sdl/SdlToneOutput.h"
#include "console/sdl/Speaker.h"

namespace triovang {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<Tone> captureTune{{500, 2}, {800, 2}, {500, 2}, {800, 2}, {500, 2}};

class PulseToneOutputTest : public ::testing::Test {
  protected:
    test::ScopedEnvironment environment;
    // Short, since a socket lies in it and a socket's path has at most 107 bytes.
    fs::path scratch = madeScratch();

    static fs::path madeScratch() {
        std::string name = (fs::temp_directory_path() / "triovang-XXXXXX").string();
        return mkdtemp(name.data()) ? fs::path(name) : fs::path();
    }

    void SetUp() override {
        ASSERT_FALSE(scratch.empty());
        fs::create_directories(scratch / "home");
        environment.set("HOME", (scratch / "home").string());
        environment.set("XDG_RUNTIME_DIR", scratch.string());
        for (const char* name : {"SDL_AUDIODRIVER", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH",
                                 "PULSE_LATENCY_MSEC", "XDG_CONFIG_HOME"}) {
            environment.unset(name);
        }
        // A path where no server listens: the connection fails at once, and the sound
        // library starts none of its own for a server named.
        environment.set("PULSE_SERVER", "unix:" + (scratch / "no-server").string());
    }
    void TearDown() override { fs::remove_all(scratch); }

    std::vector<std::int16_t> fileSamples(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
        return samples;
    }
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// With SDL's disk driver as the fallback's device, what the fallback played is in its file.
TEST_F(PulseToneOutputTest, WithoutAServerTheFallbackPlaysTheTones) {
    environment.set("SDL_AUDIODRIVER", "disk");
    environment.set("SDL_DISKAUDIOFILE", (scratch / "speaker.raw").string());
    PulseToneOutput speaker(&openSdlSpeaker);
    EXPECT_FALSE(speaker.serverReached());
    for (Tone tone : captureTune) speaker.play(tone);
    speaker.drain();
    auto stretches = test::soundStretches(fileSamples(scratch / "speaker.raw"));
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].length(), test::samplesFor(10, 48000));
}

// Without a server or a fallback the tones take their time, as on the silent sink.
TEST_F(PulseToneOutputTest, WithoutAServerOrAFallbackTonesKeepTheClockTiming) {
    PulseToneOutput speaker;
    EXPECT_FALSE(speaker.serverReached());
    const auto start = Clock::now();
    speaker.play({500, 2});
    speaker.play({800, 1});
    speaker.drain();
    EXPECT_GE(secondsSince(start), 3 * secondsPerTick - 0.001);
}

// A server that takes connections and never answers: the start and a tone go on at once, the
// tones are timed silently, and the end of the program waits for the connection only as
// long as the speaker gives it.
TEST_F(PulseToneOutputTest, AServerThatNeverAnswersHoldsUpNoTone) {
    const fs::path socketPath = scratch / "mute-server";
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    environment.set("PULSE_SERVER", "unix:" + socketPath.string());
    {
        const auto start = Clock::now();
        PulseToneOutput speaker(&openSdlSpeaker);
        speaker.play({200, 1});
        speaker.play({300, 1});
        // The speaker gives the server 2 s: a start or tone that waited for it takes longer.
        EXPECT_LT(secondsSince(start), 1.5) << "the start or a tone waited for the server";
        EXPECT_FALSE(speaker.serverReached());
        speaker.drain();
        EXPECT_GE(secondsSince(start), 2 * secondsPerTick - 0.001);
    }
    close(listener);
}

// The terminal is the game's screen: neither the sound library nor the fallback write there.
TEST_F(PulseToneOutputTest, NothingReachesStandardErrorWithoutAServer) {
    const fs::path file = scratch / "stderr.txt";
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
    {
        environment.set("AUDIODEV", "triovang-no-such-device");
        PulseToneOutput speaker(&openSdlSpeaker);
        speaker.play({200, 1});
        speaker.drain();
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

// SDL_AUDIODRIVER is the player's choice of an SDL driver; without it, the sound server.
TEST_F(PulseToneOutputTest, SdlAudioDriverChoosesTheSdlSpeaker) {
    struct Case {
        const char* driver;
        bool sdl;
    };
    for (Case c : {Case{"disk", true}, Case{"pulseaudio", true}, Case{nullptr, false}}) {
        test::ScopedEnvironment local;
        if (c.driver) {
            local.set("SDL_AUDIODRIVER", c.driver);
            local.set("SDL_DISKAUDIOFILE", (scratch / "speaker.raw").string());
        }
        auto speaker = openSpeaker();
        EXPECT_EQ(dynamic_cast<SdlToneOutput*>(speaker.get()) != nullptr, c.sdl)
            << (c.driver ? c.driver : "unset");
        EXPECT_EQ(dynamic_cast<PulseToneOutput*>(speaker.get()) != nullptr, !c.sdl)
            << (c.driver ? c.driver : "unset");
        speaker->drain();
    }
}

}  // namespace
}  // namespace triovang
