// The speaker through SDL2's audio subsystem alone (no window, no video): the
// audio callback pulls the tone queue through the synthesiser sample by sample.
// The device is opened in the background, so the start of the program does not
// wait for the sound system; without a device the tones are timed by the clock
// on the silent sink, exactly as with no sound at all. SDL's log and the sound
// libraries' standard error stay off the terminal while SDL is in use.
// drain() waits until the queue has sounded, then closes the device.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "console/SilentToneOutput.h"
#include "console/ToneOutput.h"
#include "console/ToneQueue.h"
#include "console/ToneSynth.h"
#include "console/sdl/StderrMute.h"

namespace triovang {

class SdlToneOutput : public ToneOutput {
  public:
    // Starts opening the default audio device and returns at once.
    SdlToneOutput();
    ~SdlToneOutput() override;
    SdlToneOutput(const SdlToneOutput&) = delete;
    SdlToneOutput& operator=(const SdlToneOutput&) = delete;

    void play(Tone tone) override;
    void drain() override;

    // Whether a device is open and playing; waits until the opening has decided.
    bool deviceOpen();
    // The rate the device plays at, samples per second; 0 without a device.
    int sampleRate();

  private:
    void openDevice();
    void close();
    void releaseAudio();
    static void fillBuffer(void* self, std::uint8_t* stream, int bytes);

    std::optional<StderrMute> mute_{std::in_place};
    bool audioStarted_ = false;
    std::uint32_t device_ = 0;
    int sampleRate_ = 0;
    ToneQueue queue_;
    std::optional<ToneSynth> synth_;
    std::atomic<std::int64_t> buffersFilled_{0};
    SilentToneOutput silent_;
    std::atomic<bool> settled_{false};  // device_, sampleRate_ and synth_ are set
    // Declared last: it starts once everything above exists.
    std::thread opener_;
};

}  // namespace triovang
