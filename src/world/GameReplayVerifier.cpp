/*
 * Judges a submitted replay by replaying it and then checking its starting seed and its ending.
 */
#include "world/GameReplayVerifier.h"

#include "replay/ReplayCheck.h"

namespace triovang {

WorldVerdict GameReplayVerifier::verify(std::span<const std::uint8_t> replay,
                                        std::uint64_t seed) const {
    WorldVerdict verdict;
    ReplayVerdict game = verifyReplay(replay);
    if (!game) {
        verdict.refusal = describe(game.error);
        return verdict;
    }
    if (game.start.generatorState != seed) {
        verdict.refusal = "the game did not start from the ticket's seed";
        return verdict;
    }
    if (game.endedByEsc) {
        verdict.refusal = "the game was ended with Esc";
        return verdict;
    }
    // Reached after all three refusals; until here played stays false and score and ticks stay 0.
    verdict.played = true;
    verdict.score = game.score;
    verdict.ticks = game.ticks;
    return verdict;
}

}  // namespace triovang
