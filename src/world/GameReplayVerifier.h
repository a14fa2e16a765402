// The world table's verifier: plays a replay with the game's own code on the replay machine,
// as fast as it goes, and takes only a finished game (not one ended with Esc, which the score
// table does not take either) that started from the ticket's seed.
#pragma once

#include "world/ReplayVerifier.h"

namespace triovang {

class GameReplayVerifier : public ReplayVerifier {
  public:
    WorldVerdict verify(std::span<const std::uint8_t> replay, std::uint64_t seed) const override;
};

}  // namespace triovang
