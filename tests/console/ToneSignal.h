// Measuring rendered speaker samples: the stretches of sound between
// silences, where the square wave changes sign, and its frequency.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/Clock.h"

namespace triovang::test {

struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t length() const { return end - begin; }
};

// Samples a tone of that many ticks should last at the rate.
inline std::size_t samplesFor(double ticks, int sampleRate) {
    return static_cast<std::size_t>(std::llround(ticks * sampleRate * secondsPerTick));
}

// Maximal runs of non-zero samples.
inline std::vector<Stretch> soundStretches(std::span<const std::int16_t> samples) {
    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (stretches.empty() || stretches.back().end != i) stretches.push_back({i, i});
        stretches.back().end = i + 1;
    }
    return stretches;
}

// Indexes i inside the stretch where sample i has another sign than sample i - 1.
inline std::vector<std::size_t> signChanges(std::span<const std::int16_t> samples,
                                            Stretch stretch) {
    std::vector<std::size_t> changes;
    for (std::size_t i = stretch.begin + 1; i < stretch.end; ++i) {
        if ((samples[i] > 0) != (samples[i - 1] > 0)) changes.push_back(i);
    }
    return changes;
}

// Half a cycle lies between two sign changes; 0 when fewer than two changes.
inline double measuredFrequency(std::span<const std::int16_t> samples, Stretch stretch,
                                int sampleRate) {
    auto changes = signChanges(samples, stretch);
    if (changes.size() < 2) return 0;
    double halfCycles = static_cast<double>(changes.size() - 1);
    return halfCycles / 2 * sampleRate / static_cast<double>(changes.back() - changes.front());
}

}  // namespace triovang::test
