#include "console/sdl/SdlToneOutput.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <span>

namespace triovang {
namespace {

constexpr int wantedSampleRate = 48000;
// About 11 ms at 48 kHz: a beep sounds promptly after its key.
constexpr Uint16 bufferSamples = 512;
#ifdef TRIOVANG_SPEAKER_HELD_OPEN
// The benchmark's build: an hour of silence, so the device, once opened, stays open.
constexpr double tailSeconds = 3600;
#else
constexpr double tailSeconds = speakerTailSeconds;
#endif

void discardLog(void*, int, SDL_LogPriority, const char*) {}

SDL_AudioSpec wantedSpec(int sampleRate, SDL_AudioCallback callback, void* userdata) {
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = callback;
    wanted.userdata = userdata;
    return wanted;
}

}  // namespace

SdlToneOutput::SdlToneOutput() {
    keeper_ = std::thread([this] { run(); });
}

SdlToneOutput::~SdlToneOutput() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (keeper_.joinable()) keeper_.join();
}

// Runs on the keeper thread from the start to the drain. Whether a device opened is
// known before a failure is cleaned up, which SDL may take 0.1 s for.
void SdlToneOutput::run() {
    bool opened = openFirstDevice();
    available_.store(opened, std::memory_order_release);
    settled_.store(true, std::memory_order_release);
    settled_.notify_all();
    if (opened) serveQueue();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    available_.store(false, std::memory_order_release);
    releaseAudio();
}

// Mono signed 16 bit, which SDL converts for the device; the rate is taken as the device
// has it, and asked for again at every later opening. The device starts paused and quiet.
bool SdlToneOutput::openFirstDevice() {
    SDL_LogSetOutputFunction(discardLog, nullptr);
    // SDL would otherwise catch SIGINT and SIGTERM for an event loop this program does not have.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Triovang");
    audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioStarted_) return false;
    SDL_AudioSpec wanted = wantedSpec(wantedSampleRate, &SdlToneOutput::fillBuffer, this);
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    sampleRate_ = obtained.freq;
    tailSamples_ = static_cast<int>(std::lround(sampleRate_ * tailSeconds));
    synth_.emplace(queue_, sampleRate_);
    quietSamples_.store(tailSamples_, std::memory_order_release);
    return true;
}

// Starts the device for a queued tone and rests it once the queue has run empty.
void SdlToneOutput::serveQueue() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        bool pending = queue_.pending() > 0;
        bool quiet = quietSamples_.load(std::memory_order_acquire) >= tailSamples_;
        if (device_ == 0 && pending) {
            lock.unlock();
            startDevice();
            lock.lock();
            if (device_ == 0) return;
        } else if (device_ != 0 && quiet) {
            lock.unlock();
            restDevice();
            lock.lock();
        } else if (device_ == 0 && finishing_) {
            return;
        } else {
            changed_.wait(lock);
        }
    }
}

void SdlToneOutput::startDevice() {
    quietSamples_.store(0, std::memory_order_release);
    SDL_AudioSpec wanted = wantedSpec(sampleRate_, &SdlToneOutput::fillBuffer, this);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        soundOnTheClock();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

// Once paused, the callback is not called again: a tone queued before that is played on,
// one queued after it opens the device anew.
void SdlToneOutput::restDevice() {
    SDL_PauseAudioDevice(device_, 1);
    if (queue_.pending() > 0) {
        quietSamples_.store(0, std::memory_order_release);
        SDL_PauseAudioDevice(device_, 0);
        return;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

// The device went away: the tones already queued still take their time, as on the silent
// sink, and later tones go to the silent sink.
void SdlToneOutput::soundOnTheClock() {
    available_.store(false, std::memory_order_release);
    std::array<std::int16_t, bufferSamples> scratch{};
    const auto bufferTime = std::chrono::duration<double>(double{bufferSamples} / sampleRate_);
    auto next = std::chrono::steady_clock::now();
    while (queue_.pending() > 0) {
        synth_->render(scratch);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(bufferTime);
        std::this_thread::sleep_until(next);
    }
}

// Runs on SDL's audio thread, with the device locked. A buffer in which the last tone ends
// counts as quiet: the tail is long enough to spare it.
void SdlToneOutput::fillBuffer(void* self, std::uint8_t* stream, int bytes) {
    auto& output = *static_cast<SdlToneOutput*>(self);
    const int samples = bytes / static_cast<int>(sizeof(std::int16_t));
    output.synth_->render(
        std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(samples)));
    if (output.queue_.pending() > 0) {
        output.quietSamples_.store(0, std::memory_order_release);
        return;
    }
    int before = output.quietSamples_.fetch_add(samples, std::memory_order_acq_rel);
    if (before < output.tailSamples_ && before + samples >= output.tailSamples_) {
        output.wakeKeeper();
    }
}

void SdlToneOutput::wakeKeeper() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

bool SdlToneOutput::deviceOpen() {
    settled_.wait(false, std::memory_order_acquire);
    return available_.load(std::memory_order_acquire);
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
    wakeKeeper();
}

void SdlToneOutput::drain() {
    if (deviceOpen()) {
        {
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        changed_.notify_all();
    }
    if (keeper_.joinable()) keeper_.join();
    silent_.drain();
}

void SdlToneOutput::releaseAudio() {
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    mute_.reset();
}

}  // namespace triovang
