/*
 * Renders queued tones to samples in memory, with no audio device, and checks length, frequency,
 * level and continuity with the measuring helpers of ToneSignal.h. A test pushes tones into the
 * queue, and render pulls samples out of the synthesiser that was built on it. Both live through
 * the whole test, so a second render continues where the first stopped. Cases that share them in a
 * loop therefore render well past their tones, and the next case starts from silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "console/ToneSignal.h"
#include "console/ToneSynth.h"

namespace triovang {
namespace {

using test::measuredFrequency;
using test::samplesFor;
using test::soundStretches;
using test::Stretch;

constexpr int rate = 48000;
constexpr std::size_t oneSecond = rate;
// Ten ticks in all, about 26,360 samples at this rate, so one rendered second holds the tune and
// some silence.
const std::vector<Tone> captureTune{{500, 2}, {800, 2}, {500, 2}, {800, 2}, {500, 2}};

class ToneSynthTest : public ::testing::Test {
  protected:
    // Must stay above synth: members are built in order of declaration, and synth takes the queue
    // in its constructor.
    ToneQueue queue;
    ToneSynth synth{queue, rate};

    void push(const std::vector<Tone>& tones) {
        for (Tone tone : tones) queue.push(tone);
    }
    // The next count samples, rendered in buffers of chunk samples as the audio callback asks.
    std::vector<std::int16_t> render(std::size_t count, std::size_t chunk = 512) {
        // The filler is not zero, so a sample the synthesiser left unwritten would count as sound
        // instead of passing for silence.
        std::vector<std::int16_t> samples(count, 12345);
        for (std::size_t at = 0; at < count; at += chunk) {
            synth.render(std::span(samples).subspan(at, std::min(chunk, count - at)));
        }
        return samples;
    }
};

bool near(double measured, double expected) {
    return std::abs(measured - expected) < expected / 100;
}

TEST_F(ToneSynthTest, EachToneSoundsForItsTicksAtItsFrequencyThenSilence) {
    struct Case {
        double frequency, ticks;
    };
    for (Case c : {Case{200, 1}, Case{500, 2}, Case{800, 2}, Case{37, 3}, Case{440, 0.5}}) {
        push({{c.frequency, c.ticks}});
        auto samples = render(oneSecond);
        auto stretches = soundStretches(samples);
        ASSERT_EQ(stretches.size(), 1u) << c.frequency;
        EXPECT_EQ(stretches[0].begin, 0u) << c.frequency;
        EXPECT_EQ(stretches[0].length(), samplesFor(c.ticks, rate)) << c.frequency;
        EXPECT_TRUE(near(measuredFrequency(samples, stretches[0], rate), c.frequency))
            << c.frequency << ": " << measuredFrequency(samples, stretches[0], rate);
        EXPECT_EQ(queue.pending(), 0);
    }
}

// Rounding each tone on its own would make a run of 2636-sample beeps drift from the clock.
TEST_F(ToneSynthTest, BackToBackTonesCarryTheFractionOfASample) {
    for (int count : {2, 3, 5, 32}) {
        push(std::vector<Tone>(static_cast<std::size_t>(count), Tone{200, 1}));
        // 32 ticks pass 84,000 samples, more than one second holds. A single stretch of the
        // rounded total shows that the tones neither leave a gap nor round one by one.
        auto stretches = soundStretches(render(2 * oneSecond));
        ASSERT_EQ(stretches.size(), 1u) << count;
        EXPECT_EQ(stretches[0].length(), samplesFor(count, rate)) << count;
    }
    // Proves the check above can tell the difference: with one tick at 2636 samples, two must not
    // come to 5272.
    EXPECT_NE(samplesFor(2, rate), 2 * samplesFor(1, rate));
}

TEST_F(ToneSynthTest, CaptureTuneSoundsItsFiveTonesWithoutGapOrBrokenCycle) {
    push(captureTune);
    auto samples = render(oneSecond);
    auto stretches = soundStretches(samples);
    ASSERT_EQ(stretches.size(), 1u);
    ASSERT_EQ(stretches[0].length(), samplesFor(10, rate));

    // Half cycles last 48 samples at 500 Hz and 30 at 800 Hz; one spanning a join lies
    // between, and none is cut short (a phase jump would click).
    auto changes = test::signChanges(samples, stretches[0]);
    std::vector<double> heard;
    std::vector<std::size_t> switches;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        std::size_t half = changes[i] - changes[i - 1];
        ASSERT_GE(half, 29u) << "at " << changes[i];
        ASSERT_LE(half, 49u) << "at " << changes[i];
        // 32 to 46 samples fit neither tone and give 0, the mark of a half cycle across a join,
        // which the next line skips.
        double frequency = half <= 31 ? 800 : half >= 47 ? 500 : 0;
        if (frequency == 0 || (!heard.empty() && heard.back() == frequency)) continue;
        heard.push_back(frequency);
        switches.push_back(changes[i - 1]);
    }
    EXPECT_EQ(heard, (std::vector<double>{500, 800, 500, 800, 500}));
    for (std::size_t k = 1; k < switches.size(); ++k) {
        // Tone k + 1 begins after 2k ticks, but the sign need not change right there, so the
        // switch may be off by one long half cycle.
        auto expected = static_cast<double>(samplesFor(2.0 * k, rate));
        EXPECT_NEAR(static_cast<double>(switches[k]), expected, 49) << "tone " << k + 1;
    }

    // Full level everywhere but the ramps at the very start and end: no dip at the joins.
    auto ramp = static_cast<std::size_t>(rate / 1000);
    for (std::size_t i = ramp; i < stretches[0].length() - ramp; ++i) {
        ASSERT_EQ(std::abs(samples[i]), toneLevel) << i;
    }
}

TEST_F(ToneSynthTest, SoundRampsInAndOutWithinAMillisecondAtAModerateLevel) {
    push({{500, 2}});
    auto samples = render(oneSecond);
    std::size_t length = samplesFor(2, rate);
    auto ramp = static_cast<std::size_t>(rate / 1000);
    EXPECT_LT(std::abs(samples[0]), toneLevel / 4);
    EXPECT_LT(std::abs(samples[length - 1]), toneLevel / 4);
    EXPECT_EQ(samples[length], 0);
    // The ramp is 48 samples at most, so sample 48 and its mirror image from the end already have
    // full level.
    EXPECT_EQ(std::abs(samples[ramp]), toneLevel);
    EXPECT_EQ(std::abs(samples[length - 1 - ramp]), toneLevel);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), toneLevel);
    EXPECT_GE(toneLevel, 32767 / 10);
    EXPECT_LE(toneLevel, 32767 / 2);
}

TEST_F(ToneSynthTest, TheAudioBufferSizeDoesNotChangeTheSound) {
    push(captureTune);
    auto reference = render(oneSecond, oneSecond);
    for (std::size_t chunk : {1u, 7u, 512u, 4096u}) {
        // The previous rendering ended in silence with the queue played out, so this one starts
        // like the first.
        push(captureTune);
        EXPECT_EQ(render(oneSecond, chunk), reference) << chunk;
    }
}

// The second tone is queued while the first sounds, at various points of the first.
TEST_F(ToneSynthTest, ToneQueuedWhileAnotherPlaysStartsExactlyWhenTheFirstEnds) {
    const Tone first{500, 2}, second{800, 2};
    push({first, second});
    auto together = render(oneSecond);
    std::size_t firstLength = samplesFor(first.ticks, rate);

    for (std::size_t queuedAfter : {std::size_t{1}, firstLength / 2, firstLength - 1}) {
        push({first});
        auto samples = render(queuedAfter);
        push({second});
        // Fills up to one second in total, so that samples and together have equal length and can
        // be compared whole.
        auto rest = render(oneSecond - queuedAfter);
        samples.insert(samples.end(), rest.begin(), rest.end());

        auto stretches = soundStretches(samples);
        ASSERT_EQ(stretches.size(), 1u) << queuedAfter;
        EXPECT_EQ(stretches[0].length(), samplesFor(first.ticks + second.ticks, rate));
        // Leaves out 100 samples at each end, so the half cycle across the join does not spoil the
        // measured frequency.
        Stretch secondPart{firstLength + 100, stretches[0].end - 100};
        EXPECT_TRUE(near(measuredFrequency(samples, secondPart, rate), second.frequency));
        // Queued before the first tone's closing ramp, the sound is that of both queued at once.
        if (queuedAfter < firstLength - static_cast<std::size_t>(synth.rampSamples())) {
            EXPECT_EQ(samples, together) << queuedAfter;
        }
    }
}

TEST_F(ToneSynthTest, AToneAfterSilenceStartsAtTheNextBufferAndEndsItsToneAtOnce) {
    push({{200, 1}});
    render(samplesFor(1, rate));
    EXPECT_EQ(queue.pending(), 0);  // the tone ended with its last sample: a drain goes on
    auto silence = render(oneSecond);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](auto s) { return s == 0; }));

    push({{800, 2}});
    auto samples = render(oneSecond);
    auto stretches = soundStretches(samples);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].begin, 0u);
    EXPECT_EQ(stretches[0].length(), samplesFor(2, rate));
    EXPECT_LT(std::abs(samples[0]), toneLevel / 4);
}

}  // namespace
}  // namespace triovang
