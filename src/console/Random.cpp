#include "console/Random.h"

#include <cstring>

namespace triovang {
namespace {

// splitmix64: a full-period step with well-mixed output bits.
std::uint64_t nextState(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::seed(double seed) {
    // The seed's bits as they stand; memcpy, which every standard library has.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    state_ = bits ^ 0x5DEECE66Dull;
}

double Random::unit() {
    constexpr double step = 1.0 / 2147483648.0;  // 2^-31
    return static_cast<double>(nextState(state_) >> 33) * step;
}

}  // namespace triovang
