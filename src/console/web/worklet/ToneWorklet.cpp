// The page's sound: the tone queue and synthesiser of the desktop, built on
// their own into a small module that the page's audio worklet runs. The
// worklet pushes the tones the program sends and asks for blocks of samples.
// Nothing here ever blocks: a tone that finds the queue full waits in a
// backlog (the program keeps to 32 pending by its own clock, so this is rare).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>

#include "console/ToneQueue.h"
#include "console/ToneSynth.h"

namespace {

constexpr int maxFrames = 1024;

struct Sound {
    explicit Sound(int sampleRate) : synth(queue, sampleRate) {}
    triovang::ToneQueue queue;
    triovang::ToneSynth synth;
    std::deque<triovang::Tone> backlog;
    std::array<std::int16_t, maxFrames> samples{};
    std::array<float, maxFrames> output{};
};

std::optional<Sound> sound;

void moveBacklog() {
    while (!sound->backlog.empty() && sound->queue.pending() < triovang::toneQueueCapacity) {
        sound->queue.push(sound->backlog.front());
        sound->backlog.pop_front();
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tonesStart(int sampleRate) {
    sound.emplace(sampleRate);
}

EMSCRIPTEN_KEEPALIVE void tonesPush(double frequency, double ticks) {
    sound->backlog.push_back(triovang::Tone{frequency, ticks});
    moveBacklog();
}

// The next frames samples as floats, at the address returned; a count outside 0 to maxFrames
// is taken as the nearest of the two.
EMSCRIPTEN_KEEPALIVE float* tonesRender(int frames) {
    frames = std::clamp(frames, 0, maxFrames);
    moveBacklog();
    auto samples = std::span(sound->samples).first(static_cast<std::size_t>(frames));
    sound->synth.render(samples);
    for (std::size_t i = 0; i < samples.size(); ++i) sound->output[i] = samples[i] / 32768.0f;
    return sound->output.data();
}

EMSCRIPTEN_KEEPALIVE int tonesPending() {
    return sound->queue.pending() + static_cast<int>(sound->backlog.size());
}
}
