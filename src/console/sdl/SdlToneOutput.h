// The speaker through SDL2's audio subsystem alone (no window, no video): the
// audio callback pulls the tone queue through the synthesiser sample by sample.
// The device is opened in the background, so the start of the program does not
// wait for the sound system; without a device the tones are timed by the clock
// on the silent sink, exactly as with no sound at all. The device rests while
// no tone sounds: a paused SDL device still wakes its audio thread for every
// buffer, so it is closed once the queue has run empty, and opened again when a
// tone is queued. Closing throws away what the sound server still holds, which
// may be as long as its latency (wireless headphones: about 0.3 s), so the
// device first plays speakerTailSeconds of silence after the last tone; a tone
// queued meanwhile plays on it at once. SDL's log and the sound libraries'
// standard error stay off the terminal while SDL is in use.
// drain() waits until the queue has sounded and its tail has played, then
// closes the device.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "console/SilentToneOutput.h"
#include "console/ToneOutput.h"
#include "console/ToneQueue.h"
#include "console/ToneSynth.h"
#include "console/sdl/StderrMute.h"

namespace triovang {

// How long the device plays silence after the last tone before it rests.
inline constexpr double speakerTailSeconds = 0.4;

class SdlToneOutput : public ToneOutput {
  public:
    // Starts opening the default audio device and returns at once.
    SdlToneOutput();
    ~SdlToneOutput() override;
    SdlToneOutput(const SdlToneOutput&) = delete;
    SdlToneOutput& operator=(const SdlToneOutput&) = delete;

    void play(Tone tone) override;
    void drain() override;

    // Whether a device is there to play on; waits until the opening has decided.
    bool deviceOpen();
    // The rate the device plays at, samples per second; 0 without a device.
    int sampleRate();

  private:
    void run();
    bool openFirstDevice();
    void serveQueue();
    void startDevice();
    void restDevice();
    void soundOnTheClock();
    void releaseAudio();
    void wakeKeeper();
    static void fillBuffer(void* self, std::uint8_t* stream, int bytes);

    std::optional<StderrMute> mute_{std::in_place};
    bool audioStarted_ = false;
    int sampleRate_ = 0;
    int tailSamples_ = 0;
    ToneQueue queue_;
    std::optional<ToneSynth> synth_;
    SilentToneOutput silent_;
    std::atomic<bool> available_{false};  // a device plays the queue (until drained or lost)
    std::atomic<bool> settled_{false};    // available_, sampleRate_ and synth_ are set
    // Samples the callback filled since the queue last ran empty.
    std::atomic<int> quietSamples_{0};

    // The keeper thread alone opens, rests and closes the device, never holding mutex_ then,
    // since the callback takes mutex_ while SDL holds the device's lock.
    std::uint32_t device_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finishing_ = false;  // drain: rest the device for good once the queue is empty
    bool stopping_ = false;   // destruction: close at once
    // Declared last: it starts once everything above exists.
    std::thread keeper_;
};

}  // namespace triovang
