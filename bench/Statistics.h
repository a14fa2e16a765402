// Order statistics of a set of samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace triovang::bench {

// The q-quantile (0..1) by the nearest-rank method; nothing for no samples.
inline std::optional<double> quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

}  // namespace triovang::bench
