// Replays of the tests' own, so that the server's rules can be tried without playing games:
// the text "fake seed=<16 hex digits> score=<n> ticks=<n>". The process tests write them too.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "world/ReplayVerifier.h"
#include "world/Ticket.h"

namespace triovang::testing {

inline std::vector<std::uint8_t> fakeReplay(std::uint64_t seed, std::int64_t score,
                                            std::int64_t ticks) {
    std::string text = "fake seed=" + seedText(seed) + " score=" + std::to_string(score) +
                       " ticks=" + std::to_string(ticks);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class FakeVerifier : public ReplayVerifier {
  public:
    WorldVerdict verify(std::span<const std::uint8_t> replay, std::uint64_t seed) const override {
        WorldVerdict verdict;
        std::string text(replay.begin(), replay.end());
        char seedHex[17] = {};
        long long score = 0, ticks = 0;
        int length = 0;
        if (std::sscanf(text.c_str(), "fake seed=%16[0-9a-f] score=%lld ticks=%lld%n", seedHex,
                        &score, &ticks, &length) != 3 ||
            static_cast<std::size_t>(length) != text.size()) {
            verdict.refusal = "not a replay file";
            return verdict;
        }
        if (seedHex != seedText(seed)) {
            verdict.refusal = "the game did not start from the ticket's seed";
            return verdict;
        }
        verdict.played = true;
        verdict.score = score;
        verdict.ticks = ticks;
        return verdict;
    }
};

}  // namespace triovang::testing
