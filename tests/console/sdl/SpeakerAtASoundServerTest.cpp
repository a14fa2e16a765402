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
#include "console/sdl/HeardAtTheSink.h"
#include "console/sdl/PrivateSoundServer.h"
#include "console/sdl/SdlToneOutput.h"
#include "console/sdl/SoundServerTest.h"

namespace triovang {
namespace {

namespace fs = std::filesystem;
using test::captureTune;
using test::expectHeard;
using test::refusalBeep;
using test::ServerKind;
using namespace std::chrono_literals;

class SpeakerAtASoundServerTest : public test::SoundServerTest {
  protected:
    void becomeClient() {
        SoundServerTest::becomeClient();
        environment.set("SDL_AUDIODRIVER", "pulseaudio");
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
