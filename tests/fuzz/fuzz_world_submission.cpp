// Any body sent to the world table's submissions: the answer is a status the API names with
// a JSON body, and a score is stored only when the answer says 201. The words TICKET and
// REPLAY in the input stand for a good ticket and the tests' replay from its seed, so that the
// fuzzer reaches past the signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "world/Base64Url.h"
#include "world/FakeReplays.h"
#include "world/WorldApi.h"

namespace {

using namespace triovang;

class MemoryStore : public WorldStore {
  public:
    std::set<std::string> used;
    std::map<std::int64_t, NewScore> scores;
    bool ticketUsed(const std::string& id) override { return used.count(id) > 0; }
    std::optional<StoredScore> addScore(const NewScore& score) override {
        if (!used.insert(score.ticketId).second) return std::nullopt;
        std::int64_t id = static_cast<std::int64_t>(scores.size()) + 1;
        scores[id] = score;
        return StoredScore{id, 1};
    }
    std::vector<ScoreRow> bestScores(int) override { return {}; }
    std::optional<std::vector<std::uint8_t>> replay(std::int64_t) override { return {}; }
};

// Not a secure signature: the fuzzer only needs one that a changed byte breaks.
class MixingSigner : public Signer {
  public:
    Signature sign(std::span<const std::uint8_t> bytes) const override {
        Signature signature{};
        std::uint64_t state = 0x243F6A8885A308D3ull;
        for (std::uint8_t byte : bytes) state = (state ^ byte) * 0x100000001B3ull;
        for (std::size_t i = 0; i < signature.size(); ++i) {
            state = (state ^ i) * 0x100000001B3ull;
            signature[i] = static_cast<std::uint8_t>(state >> 56);
        }
        return signature;
    }
};

class FixedEnvironment : public WorldEnvironment {
  public:
    std::int64_t nowMs() override { return 1'800'000'000'000; }
    void randomBytes(std::span<std::uint8_t> bytes) override {
        for (auto& byte : bytes) byte = 0x5A;
    }
};

void replaceAll(std::string& text, const std::string& word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStore store;
    testing::FakeVerifier verifier;
    MixingSigner signer;
    FixedEnvironment environment;
    WorldLimits limits;
    limits.submissionsPerMinute = 0;
    WorldApi api(store, verifier, signer, environment, limits);
    auto ticket = nlohmann::json::parse(api.newTicket().body);
    std::uint64_t seed = std::stoull(ticket["seed"].get<std::string>(), nullptr, 16);

    std::string body(reinterpret_cast<const char*>(data), size);
    replaceAll(body, "TICKET", ticket["ticket"].get<std::string>());
    replaceAll(body, "REPLAY", base64UrlEncode(testing::fakeReplay(seed, 4, 0)));
    ApiAnswer answer = api.submitScore(body, "fuzz");
    auto parsed = nlohmann::json::parse(answer.body, nullptr, false);
    bool known = answer.status == 201 || answer.status == 400 || answer.status == 403 ||
                 answer.status == 409 || answer.status == 413 || answer.status == 422;
    if (!known || parsed.is_discarded() || !parsed.is_object()) std::abort();
    bool stored = store.scores.size() == 1;
    if ((answer.status == 201) != stored) std::abort();
    if (stored && (store.scores.begin()->second.score != 4 || !parsed.contains("id"))) std::abort();
    // The same body a second time never stores a second score.
    if (stored && (api.submitScore(body, "fuzz").status != 409 || store.scores.size() != 1))
        std::abort();
    return 0;
}
