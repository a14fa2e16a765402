#include "console/sdl/SdlToneOutput.h"

#include <SDL.h>

#include <chrono>
#include <span>

namespace triovang {
namespace {

constexpr int wantedSampleRate = 48000;
// About 11 ms at 48 kHz: a beep sounds promptly after its key.
constexpr Uint16 bufferSamples = 512;
// Buffers filled after the last tone before the device closes, so its end is heard.
constexpr std::int64_t tailBuffers = 3;
constexpr auto drainPoll = std::chrono::milliseconds(1);

void discardLog(void*, int, SDL_LogPriority, const char*) {}

// Mono signed 16 bit, which SDL converts for the device; the rate is taken as the device has it.
SDL_AudioDeviceID openDefaultDevice(SDL_AudioCallback callback, void* userdata, int& sampleRate) {
    SDL_AudioSpec wanted{};
    wanted.freq = wantedSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = callback;
    wanted.userdata = userdata;
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    sampleRate = obtained.freq;
    return device;
}

}  // namespace

SdlToneOutput::SdlToneOutput() : opener_([this] { openDevice(); }) {}

SdlToneOutput::~SdlToneOutput() {
    close();
}

// Runs on the opener thread. Whether a device opened is known before a failure is
// cleaned up, which SDL may take 0.1 s for.
void SdlToneOutput::openDevice() {
    SDL_LogSetOutputFunction(discardLog, nullptr);
    // SDL would otherwise catch SIGINT and SIGTERM for an event loop this program does not have.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Triovang");
    audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audioStarted_) device_ = openDefaultDevice(&SdlToneOutput::fillBuffer, this, sampleRate_);
    if (device_ != 0) {
        synth_.emplace(queue_, sampleRate_);
        SDL_PauseAudioDevice(device_, 0);
    }
    settled_.store(true, std::memory_order_release);
    settled_.notify_all();
    if (device_ == 0) releaseAudio();
}

void SdlToneOutput::fillBuffer(void* self, std::uint8_t* stream, int bytes) {
    auto& output = *static_cast<SdlToneOutput*>(self);
    output.synth_->render(std::span(reinterpret_cast<std::int16_t*>(stream),
                                    static_cast<std::size_t>(bytes) / sizeof(std::int16_t)));
    output.buffersFilled_.fetch_add(1, std::memory_order_release);
}

bool SdlToneOutput::deviceOpen() {
    settled_.wait(false, std::memory_order_acquire);
    return device_ != 0;
}

int SdlToneOutput::sampleRate() {
    return deviceOpen() ? sampleRate_ : 0;
}

void SdlToneOutput::play(Tone tone) {
    if (!deviceOpen()) {
        silent_.play(tone);
        return;
    }
    queue_.push(tone);
}

void SdlToneOutput::drain() {
    if (!deviceOpen()) {
        silent_.drain();
        return;
    }
    queue_.waitUntilEmpty();
    std::int64_t seen = buffersFilled_.load(std::memory_order_acquire);
    while (buffersFilled_.load(std::memory_order_acquire) < seen + tailBuffers) {
        std::this_thread::sleep_for(drainPoll);
    }
    close();
}

void SdlToneOutput::close() {
    if (opener_.joinable()) opener_.join();
    releaseAudio();
}

void SdlToneOutput::releaseAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    mute_.reset();
}

}  // namespace triovang
