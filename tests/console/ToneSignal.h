// Measuring rendered speaker samples: the stretches of sound between
// silences, where the square wave changes sign, and its frequency.
#pragma once

#include <algorithm>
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

struct HeardTone {
    double frequency = 0;
    std::size_t length = 0;  // samples, from its start to the next tone's or the stretch's end
    std::size_t silent = 0;  // of those, samples of silence where a busy server ran dry
};

// The tones of a stretch of sound: runs of half cycles of one length. Where one tone turns
// into the next, the half cycle between them has a length of its own; it is counted with
// the tone before it. A stretch may hold short silences where a busy sound server ran dry
// (see joinedAcrossDropouts); the runs of one tone on either side of one are joined.
inline std::vector<HeardTone> heardTones(std::span<const std::int16_t> samples, Stretch stretch,
                                         int sampleRate) {
    struct Run {
        std::size_t first, last;  // the run's first and last sign change
        std::size_t half;         // the length of its half cycles
        std::size_t halves;
        std::size_t covered;  // samples in its half cycles
    };
    auto near = [](std::size_t a, std::size_t b) { return (a > b ? a - b : b - a) <= 2; };
    auto changes = signChanges(samples, stretch);
    std::vector<Run> runs;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        std::size_t half = changes[i] - changes[i - 1];
        if (!runs.empty() && near(half, runs.back().half)) {
            runs.back().last = changes[i];
            ++runs.back().halves;
            runs.back().covered += half;
        } else {
            runs.push_back({changes[i - 1], changes[i], half, 1, half});
        }
    }
    std::erase_if(runs, [](const Run& run) { return run.halves < 3; });
    std::vector<Run> joined;
    for (const Run& run : runs) {
        if (!joined.empty() && near(run.half, joined.back().half)) {
            joined.back().last = run.last;
            joined.back().halves += run.halves;
            joined.back().covered += run.covered;
        } else {
            joined.push_back(run);
        }
    }
    std::vector<HeardTone> tones;
    for (std::size_t k = 0; k < joined.size(); ++k) {
        std::size_t begin = k == 0 ? stretch.begin : joined[k].first;
        std::size_t end = k + 1 == joined.size() ? stretch.end : joined[k + 1].first;
        double frequency = static_cast<double>(joined[k].halves) / 2 * sampleRate /
                           static_cast<double>(joined[k].covered);
        const auto silent = static_cast<std::size_t>(
            std::count(samples.begin() + static_cast<std::ptrdiff_t>(begin),
                       samples.begin() + static_cast<std::ptrdiff_t>(end), std::int16_t{0}));
        tones.push_back({frequency, end - begin, silent});
    }
    return tones;
}

// The stretches of sound with those apart by at most maxGap samples of silence joined: a
// sound server that misses its turn on a busy machine plays a moment of silence and then
// the rest of the sound, late but whole.
inline std::vector<Stretch> joinedAcrossDropouts(std::span<const std::int16_t> samples,
                                                 std::size_t maxGap) {
    std::vector<Stretch> joined;
    for (const Stretch& stretch : soundStretches(samples)) {
        if (!joined.empty() && stretch.begin - joined.back().end <= maxGap) {
            joined.back().end = stretch.end;
        } else {
            joined.push_back(stretch);
        }
    }
    return joined;
}

}  // namespace triovang::test
