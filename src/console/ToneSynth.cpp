#include "console/ToneSynth.h"

#include <algorithm>
#include <cmath>

#include "console/Clock.h"

namespace triovang {
namespace {

constexpr double rampSeconds = 0.0005;

}  // namespace

ToneSynth::ToneSynth(ToneQueue& queue, int sampleRate)
    : queue_(queue),
      sampleRate_(sampleRate),
      samplesPerTick_(sampleRate * secondsPerTick),
      rampSamples_(std::max<std::int64_t>(1, std::llround(sampleRate * rampSeconds))) {}

void ToneSynth::render(std::span<std::int16_t> samples) {
    auto out = samples.begin();
    if (!sounding_) startRun();
    while (out != samples.end() && sounding_) {
        *out++ = nextSample();
        endFinishedTones();
    }
    std::fill(out, samples.end(), std::int16_t{0});
}

// A run starts afresh after silence, so its sound does not depend on what came before.
void ToneSynth::startRun() {
    runTicks_ = 0;
    position_ = 0;
    phase_ = 0;
    if (auto tone = queue_.nextTone()) beginTone(*tone, true);
    endFinishedTones();
}

// Tone ends are rounded from the run's total ticks, so no tone's rounding adds up.
void ToneSynth::beginTone(Tone tone, bool fromSilence) {
    sounding_ = true;
    runTicks_ += tone.ticks;
    toneStart_ = position_;
    toneEnd_ = std::llround(runTicks_ * samplesPerTick_);
    phaseStep_ = tone.frequency / sampleRate_;
    rampIn_ = fromSilence;
    ending_ = Ending::undecided;
}

// Ends the tone the moment its last sample is out, so a waiting push or drain goes on at once.
void ToneSynth::endFinishedTones() {
    while (sounding_ && position_ >= toneEnd_) {
        bool faded = ending_ == Ending::fade;
        if (auto next = queue_.nextTone()) {
            beginTone(*next, faded);
        } else {
            sounding_ = false;
        }
    }
}

std::int16_t ToneSynth::nextSample() {
    // Whether to fade out is decided once, when the tone's last ramp begins.
    if (ending_ == Ending::undecided && toneEnd_ - position_ <= rampSamples_) {
        ending_ = queue_.toneWaiting() ? Ending::join : Ending::fade;
    }
    double envelope = 1;
    double rampSteps = static_cast<double>(rampSamples_ + 1);
    if (rampIn_) envelope = std::min(envelope, (position_ - toneStart_ + 1) / rampSteps);
    if (ending_ == Ending::fade) envelope = std::min(envelope, (toneEnd_ - position_) / rampSteps);
    auto magnitude = static_cast<std::int16_t>(std::lround(toneLevel * envelope));
    std::int16_t sample = phase_ < 0.5 ? magnitude : static_cast<std::int16_t>(-magnitude);
    phase_ += phaseStep_;
    phase_ -= std::floor(phase_);
    ++position_;
    return sample;
}

}  // namespace triovang
