// What a test hears at a sound server's sink, checked against the tones it queued:
// each stretch of sound holds the tones, of their frequency and length.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "console/ToneOutput.h"
#include "console/ToneSignal.h"
#include "console/sdl/PrivateSoundServer.h"

namespace triovang::test {

inline const std::vector<Tone> captureTune{{500, 2}, {800, 2}, {500, 2}, {800, 2}, {500, 2}};
inline const Tone refusalBeep{200, 1};

// A dropout of the server lasts a few of its periods (PipeWire's are 256 samples at least;
// on a loaded machine it was seen to lose 256 and 512 samples at once, the speaker's own
// buffer of 300 ms full); the gaps between the test's tones are far longer.
inline constexpr std::size_t maxDropout = 1024;

inline std::vector<Stretch> heardStretches(std::span<const std::int16_t> samples) {
    return joinedAcrossDropouts(samples, maxDropout);
}

// What a failed check shows: where the sound was, and its tones.
inline std::string described(std::span<const std::int16_t> samples) {
    std::ostringstream out;
    for (const auto& stretch : heardStretches(samples)) {
        out << "\n  at " << stretch.begin << ", " << stretch.length() / (sinkRate * secondsPerTick)
            << " ticks:";
        for (const auto& tone : heardTones(samples, stretch, sinkRate)) {
            out << " " << tone.frequency << " Hz for " << tone.length / (sinkRate * secondsPerTick)
                << " ticks;";
        }
    }
    return out.str();
}

// Each stretch of sound holds the expected tones, of their frequency and length (within 10 %).
inline void expectHeard(std::span<const std::int16_t> samples,
                        const std::vector<std::vector<Tone>>& stretches) {
    auto heard = heardStretches(samples);
    std::size_t dropouts = soundStretches(samples).size() - heard.size();
    ::testing::Test::RecordProperty("dropouts", static_cast<int>(dropouts));
    ASSERT_EQ(heard.size(), stretches.size()) << described(samples);
    for (std::size_t s = 0; s < heard.size(); ++s) {
        auto tones = heardTones(samples, heard[s], sinkRate);
        ASSERT_EQ(tones.size(), stretches[s].size()) << "stretch " << s << described(samples);
        for (std::size_t t = 0; t < tones.size(); ++t) {
            const Tone& want = stretches[s][t];
            const double perTick = sinkRate * secondsPerTick;
            const double ticks = tones[t].length / perTick;
            const double soundTicks =
                static_cast<double>(tones[t].length - tones[t].silent) / perTick;
            const auto whole = [&](double heard) {
                return std::abs(heard - want.ticks) <= want.ticks / 10.0;
            };
            EXPECT_NEAR(tones[t].frequency, want.frequency, want.frequency / 50)
                << "stretch " << s << ", tone " << t;
            // A server that ran dry inside a tone either dropped what it missed (the tone
            // keeps its length) or played it late (its sound, less the silence, is whole).
            EXPECT_TRUE(whole(ticks) || whole(soundTicks))
                << "stretch " << s << ", tone " << t << ": " << ticks << " ticks, " << soundTicks
                << " of them sound, want " << want.ticks << described(samples);
        }
    }
}

}  // namespace triovang::test
