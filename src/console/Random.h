// The console's random generator: uniform reals 0 <= x < 1 in steps of 2^-31.
#pragma once

#include <cstdint>

namespace triovang {

class Random {
  public:
    void seed(double seed);
    double unit();
    // The whole state: a replay starts a game from it, a world game from a ticket's.
    std::uint64_t state() const { return state_; }
    void setState(std::uint64_t state) { state_ = state; }

  private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace triovang
