#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/Clock.h"
#include "console/ToneSignal.h"
#include "console/ToneSynth.h"
#include "console/sdl/ScopedEnvironment.h"
#include "console/sdl/SdlToneOutput.h"
#include "console/sdl/Speaker.h"

namespace triovang {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironment;

const std::vector<Tone> captureTune{{500, 2}, {800, 2}, {500, 2}, {800, 2}, {500, 2}};

// Collects what is written to standard error while it lives.
class StderrCapture {
  public:
    explicit StderrCapture(fs::path file) : file_(std::move(file)) {
        // Text still buffered from before belongs to the old target, so it goes out before the
        // switch.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Replaces the descriptor, not the stream, so writes by C libraries straight to descriptor
        // 2 are caught as well.
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    std::string finish() {
        std::fflush(stderr);
        if (saved_ >= 0) dup2(saved_, STDERR_FILENO);
        if (saved_ >= 0) close(saved_);
        // Makes a second call harmless, as when the destructor runs after an explicit finish: it
        // restores nothing and only reads the file again.
        saved_ = -1;
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    ~StderrCapture() { finish(); }

  private:
    fs::path file_;
    int saved_ = -1;
};

class SdlToneOutputTest : public ::testing::Test {
  protected:
    // Outlives the test body, so a speaker local to a test is gone before the variables are put
    // back.
    ScopedEnvironment environment;
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    fs::path scratch = fs::temp_directory_path() /
                       ("triovang-sdl-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override { fs::create_directories(scratch); }
    void TearDown() override { fs::remove_all(scratch); }

    void useDiskDriver() {
        environment.set("SDL_AUDIODRIVER", "disk");
        environment.set("SDL_DISKAUDIOFILE", (scratch / "speaker.raw").string());
    }
    std::vector<std::int16_t> diskSamples() {
        std::ifstream in(scratch / "speaker.raw", std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
        return samples;
    }
};

// Whether the condition came true within the time.
bool becomes(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// SDL's audio thread, which lives from the opening of a device to its close, by the name
// SDL gives it; 0 while no device is open. Another thread id means the device was reopened.
pid_t audioThread() {
    std::error_code error;
    for (fs::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        std::ifstream comm(task->path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with("SDLAudioP")) {
            return static_cast<pid_t>(std::stol(task->path().filename().string()));
        }
    }
    return 0;
}

// Whether the device comes to rest within the time: no audio thread for a tenth of a second,
// since a thread just started has not yet taken SDL's name.
bool comesToRest(std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    auto restingSince = start;
    for (auto now = start; now - start < timeout; now = std::chrono::steady_clock::now()) {
        if (audioThread() != 0) {
            restingSince = now;
        } else if (now - restingSince >= std::chrono::milliseconds(100)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The disk driver's file as a pipe read while the test runs: each opening of the device
// truncates a plain file, but its sound all arrives here, one opening after another.
class SpeakerPipe {
  public:
    explicit SpeakerPipe(const fs::path& path) {
        mkfifo(path.c_str(), 0600);
        // On Linux a FIFO opened for reading and writing does not wait for another end, and it
        // keeps a writer of its own, so the reader sees no end of file when the device closes
        // between tones.
        fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // Reads all the time, since a full pipe would hold up the driver's writes.
        reader_ = std::thread([this] {
            while (!stop_.load()) readSome(10);
            // One more pass after the stop takes what came in since the last read; the speaker
            // must be drained before finish.
            readSome(0);
        });
    }
    ~SpeakerPipe() { finish(); }
    std::vector<std::int16_t> finish() {
        stop_.store(true);
        // bytes_ has no lock: it belongs to the reader thread until this join.
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        std::vector<std::int16_t> samples(bytes_.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes_.data(), samples.size() * sizeof(std::int16_t));
        return samples;
    }
    bool opened() const { return fd_ >= 0; }

  private:
    void readSome(int waitMs) {
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, waitMs) <= 0) return;
        char buffer[65536];
        // Ends when the non-blocking read finds the pipe empty. A read may split a sample, so
        // bytes become samples only in finish.
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) bytes_.append(buffer, n);
    }
    int fd_ = -1;
    std::string bytes_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// What the synthesiser alone makes of the tones at the rate.
std::vector<std::int16_t> offlineSound(const std::vector<Tone>& tones, int sampleRate) {
    ToneQueue queue;
    ToneSynth synth(queue, sampleRate);
    for (Tone tone : tones) queue.push(tone);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(sampleRate));
    synth.render(samples);
    // Drops the silence at the end; the tones must have made some sound, as back needs a stretch.
    samples.resize(test::soundStretches(samples).back().end);
    return samples;
}

TEST_F(SdlToneOutputTest, DiskDriverRecordsTheCaptureTuneThroughTheAudioCallback) {
    useDiskDriver();
    auto speaker = openSdlSpeaker();
    auto* sdl = dynamic_cast<SdlToneOutput*>(speaker.get());
    ASSERT_TRUE(sdl && sdl->deviceOpen());
    int sampleRate = sdl->sampleRate();
    EXPECT_EQ(sampleRate, 48000);
    for (Tone tone : captureTune) speaker->play(tone);
    speaker->drain();

    auto samples = diskSamples();
    auto stretches = test::soundStretches(samples);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].length(), test::samplesFor(10, sampleRate));
    EXPECT_GT(samples.size(), stretches[0].end);  // silence after the tune, before the close
    std::vector<std::int16_t> recorded(samples.begin() + stretches[0].begin,
                                       samples.begin() + stretches[0].end);
    EXPECT_EQ(recorded, offlineSound(captureTune, sampleRate));
    for (std::size_t k = 0; k < captureTune.size(); ++k) {
        std::size_t toneStart = stretches[0].begin + test::samplesFor(2.0 * k, sampleRate);
        test::Stretch middle{toneStart + 200, toneStart + test::samplesFor(2, sampleRate) - 200};
        double frequency = test::measuredFrequency(samples, middle, sampleRate);
        EXPECT_NEAR(frequency, captureTune[k].frequency, captureTune[k].frequency / 100) << k;
    }
}

// A paused SDL device still wakes for every buffer: the device is closed between tones.
TEST_F(SdlToneOutputTest, TheDeviceRestsWhileNoToneSoundsAndRunsForAQueuedOne) {
    useDiskDriver();
    SdlToneOutput speaker;
    ASSERT_TRUE(speaker.deviceOpen());
    int sampleRate = speaker.sampleRate();
    using std::chrono_literals::operator""ms;
    ASSERT_TRUE(comesToRest(2000ms));
    speaker.play({500, 1});
    EXPECT_TRUE(becomes([&] { return audioThread() != 0; }, 1000ms));
    EXPECT_TRUE(becomes([&] { return audioThread() == 0; }, 2000ms)) << "no rest after it";
    auto stretches = test::soundStretches(diskSamples());
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].length(), test::samplesFor(1, sampleRate));
    speaker.play({800, 2});
    speaker.drain();
    stretches = test::soundStretches(diskSamples());
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].length(), test::samplesFor(2, sampleRate));
}

// The device plays its tail of silence after a tone, so that a sound server's buffer is
// heard out before the close; a tone queued meanwhile plays on the same device at once.
TEST_F(SdlToneOutputTest, AToneQueuedDuringTheTailPlaysOnTheOpenDevice) {
    useDiskDriver();
    SdlToneOutput speaker;
    ASSERT_TRUE(speaker.deviceOpen());
    int sampleRate = speaker.sampleRate();
    using std::chrono_literals::operator""ms;
    ASSERT_TRUE(comesToRest(2000ms));
    speaker.play({500, 1});
    ASSERT_TRUE(becomes([&] { return audioThread() != 0; }, 1000ms));
    pid_t opened = audioThread();
    const auto halfTail = std::chrono::duration<double>(secondsPerTick + speakerTailSeconds / 2);
    std::this_thread::sleep_for(halfTail);
    EXPECT_EQ(audioThread(), opened) << "closed within the tail";
    speaker.play({800, 1});
    std::this_thread::sleep_for(halfTail);
    EXPECT_EQ(audioThread(), opened) << "opened anew";
    speaker.drain();
    auto stretches = test::soundStretches(diskSamples());
    ASSERT_EQ(stretches.size(), 2u);
    for (const auto& stretch : stretches) {
        EXPECT_EQ(stretch.length(), test::samplesFor(1, sampleRate));
    }
    double silence = static_cast<double>(diskSamples().size() - stretches[1].end) / sampleRate;
    EXPECT_NEAR(silence, speakerTailSeconds, 0.03) << "the tail after the last tone";
}

// Tones come at every moment of the device's rest: as it runs out its silent tail, as it
// pauses, as it closes and once it is closed. Each still sounds whole, alone or joined
// to the one before it without a gap; a tone within the tail or just after it plays on
// the open device.
TEST_F(SdlToneOutputTest, TonesQueuedWhileTheDeviceGoesToRestAreNeitherCutNorShortened) {
    environment.set("SDL_AUDIODRIVER", "disk");
    environment.set("SDL_DISKAUDIOFILE", (scratch / "speaker.pipe").string());
    SpeakerPipe pipe(scratch / "speaker.pipe");
    ASSERT_TRUE(pipe.opened());
    SdlToneOutput speaker;
    ASSERT_TRUE(speaker.deviceOpen());
    int sampleRate = speaker.sampleRate();
    const auto toneTime = std::chrono::duration<double>(secondsPerTick + speakerTailSeconds);
    int tones = 0;
    for (int gapMs = -20; gapMs <= 40; gapMs += 4) {
        speaker.play({500, 1});
        ++tones;
        std::this_thread::sleep_for(toneTime + std::chrono::milliseconds(gapMs));
    }
    speaker.drain();
    auto samples = pipe.finish();
    const std::size_t one = test::samplesFor(1, sampleRate);
    std::size_t heard = 0;
    for (const auto& stretch : test::soundStretches(samples)) {
        std::size_t joined = (stretch.length() + one / 2) / one;
        EXPECT_EQ(stretch.length(), test::samplesFor(static_cast<double>(joined), sampleRate))
            << "a stretch of " << stretch.length() << " samples at " << stretch.begin;
        heard += joined;
    }
    EXPECT_EQ(heard, static_cast<std::size_t>(tones));
}

// endProgram drains before the terminal is given back: the device must be closed by then.
TEST_F(SdlToneOutputTest, DrainClosesTheDeviceAndLaterTonesAreTimedSilently) {
    useDiskDriver();
    SdlToneOutput speaker;
    ASSERT_TRUE(speaker.deviceOpen());
    speaker.play({200, 1});
    speaker.drain();
    EXPECT_FALSE(speaker.deviceOpen());
    auto recorded = diskSamples().size();

    auto start = std::chrono::steady_clock::now();
    speaker.play({200, 1});
    speaker.drain();
    std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    // Only a lower bound, with a millisecond of slack: a busy machine may take longer.
    EXPECT_GE(waited.count(), secondsPerTick - 0.001);
    EXPECT_EQ(diskSamples().size(), recorded);
}

// The terminal is the game's screen: neither SDL nor the sound libraries below it may write there.
TEST_F(SdlToneOutputTest, NothingReachesStandardErrorWhetherADeviceOpensOrNot) {
    struct Case {
        const char* driver;
        bool opens;
    };
    // The disk driver logs a warning; ALSA prints its own complaint about an unknown device.
    for (Case c : {Case{"disk", true}, Case{"alsa", false}, Case{"nosuchdriver", false}}) {
        ScopedEnvironment local;
        local.set("SDL_AUDIODRIVER", c.driver);
        local.set("SDL_DISKAUDIOFILE", (scratch / "speaker.raw").string());
        local.set("AUDIODEV", "triovang-no-such-device");
        // Starts before the speaker exists and ends after its scope below, so messages on opening
        // and closing are caught too.
        StderrCapture capture(scratch / "stderr.txt");
        {
            SdlToneOutput speaker;
            EXPECT_EQ(speaker.deviceOpen(), c.opens) << c.driver;
            speaker.play({200, 1});
            speaker.drain();
        }
        EXPECT_EQ(capture.finish(), "") << c.driver;
    }
}

TEST_F(SdlToneOutputTest, WithoutADeviceTonesKeepTheClockTimingOfTheSilentSink) {
    for (const char* driver : {"alsa", "nosuchdriver"}) {
        // The second pass sets the same names again; the fixture still restores the values from
        // before the test.
        environment.set("SDL_AUDIODRIVER", driver);
        environment.set("AUDIODEV", "triovang-no-such-device");
        SdlToneOutput speaker;
        ASSERT_FALSE(speaker.deviceOpen()) << driver;
        auto start = std::chrono::steady_clock::now();
        speaker.play({500, 2});
        speaker.drain();
        std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited.count(), 2 * secondsPerTick - 0.001) << driver;
    }
}

// SDL would otherwise take over Ctrl+C and kill signals for an event loop the program lacks.
TEST_F(SdlToneOutputTest, OpeningTheSpeakerLeavesTheSignalHandlersAlone) {
    useDiskDriver();
    struct sigaction before[2], after[2];
    int signals[2] = {SIGINT, SIGTERM};
    // A null new action only reads the current handler.
    for (int i = 0; i < 2; ++i) sigaction(signals[i], nullptr, &before[i]);
    SdlToneOutput speaker;
    // Without an open device the comparison would prove nothing about SDL.
    ASSERT_TRUE(speaker.deviceOpen());
    for (int i = 0; i < 2; ++i) {
        sigaction(signals[i], nullptr, &after[i]);
        EXPECT_EQ(after[i].sa_handler, before[i].sa_handler) << signals[i];
    }
}

}  // namespace
}  // namespace triovang
