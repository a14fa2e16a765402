// What plays a replay sent to the world table: the server trusts no score it has not
// found itself by playing the game from the ticket's seed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace triovang {

struct WorldVerdict {
    bool played = false;
    // What the game scored, and how many clock ticks it lasted, when it was played.
    std::int64_t score = 0;
    std::int64_t ticks = 0;
    // Why the replay could not be played (damaged, another rule version, another seed).
    std::string refusal;
};

class ReplayVerifier {
  public:
    virtual ~ReplayVerifier() = default;
    // Plays the replay's bytes, which must start from the given seed. Called from many
    // threads at once.
    virtual WorldVerdict verify(std::span<const std::uint8_t> replay,
                                 std::uint64_t seed) const = 0;
};

}  // namespace triovang
