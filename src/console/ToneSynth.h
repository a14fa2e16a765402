// The speaker's sound, made from the tone queue without any audio device: a
// square wave at a moderate level, mono, signed 16 bit. Each tone lasts exactly
// its duration in clock ticks (the fraction of a sample is carried from one tone
// to the next), back-to-back tones join without a gap or a jump of phase, and
// where sound starts or stops it ramps within half a millisecond. The next tone
// is pulled from the queue the moment the one before it has ended; an empty
// queue gives silence.
#pragma once

#include <cstdint>
#include <span>

#include "console/ToneQueue.h"

namespace triovang {

// A fifth of full scale: clearly audible, never harsh.
constexpr std::int16_t toneLevel = 6554;

class ToneSynth {
  public:
    ToneSynth(ToneQueue& queue, int sampleRate);

    // Fills the buffer with the next samples; the audio callback's whole work.
    void render(std::span<std::int16_t> samples);

    // Length of the ramp at a start or stop of sound.
    std::int64_t rampSamples() const { return rampSamples_; }

  private:
    // How the sounding tone ends: not yet known, into the next tone, or into silence.
    enum class Ending { undecided, join, fade };

    void startRun();
    void beginTone(Tone tone, bool fromSilence);
    void endFinishedTones();
    std::int16_t nextSample();

    ToneQueue& queue_;
    double sampleRate_;
    double samplesPerTick_;
    std::int64_t rampSamples_;

    // A run is a stretch of back-to-back tones; positions count its samples.
    bool sounding_ = false;
    double runTicks_ = 0;  // ticks of the run's tones up to the end of the sounding one
    std::int64_t position_ = 0;
    std::int64_t toneStart_ = 0;
    std::int64_t toneEnd_ = 0;
    bool rampIn_ = false;
    Ending ending_ = Ending::undecided;
    double phase_ = 0;  // cycles, 0 <= phase < 1; the first half of a cycle is high
    double phaseStep_ = 0;
};

}  // namespace triovang
