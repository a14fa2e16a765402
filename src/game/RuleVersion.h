// The version of everything that decides what a game reads from its machine: the
// game's rules and timing, the random generator and the console's rule for when a
// key poll may sleep. A replay of another rule version is refused, never played
// wrongly; any change to those gives a new number.
#pragma once

#include <cstdint>

namespace triovang {

constexpr std::uint8_t gameRuleVersion = 1;

}  // namespace triovang
