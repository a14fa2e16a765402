// The world table's API, apart from HTTP: each call takes what the request carried and
// answers with a status and a JSON body (errors as {"error": "..."}). The transport, the
// database, the verifier, the key and the clock are handed in, so that any number of
// servers with the same database and key answer alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "world/RateLimit.h"
#include "world/ReplayVerifier.h"
#include "world/Signer.h"
#include "world/WorldStore.h"

namespace triovang {

struct ApiAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Seconds after which a refused client may try again (429 alone).
    int retryAfterSeconds = 0;
};

// The time and the randomness the API draws on.
class WorldEnvironment {
  public:
    virtual ~WorldEnvironment() = default;
    virtual std::int64_t nowMs() = 0;
    virtual void randomBytes(std::span<std::uint8_t> bytes) = 0;
};

struct WorldLimits {
    int submissionsPerMinute = 10;
    std::int64_t ticketLifetimeMs = 24 * 3600 * 1000;
    // A game may seem this much longer than the time since its ticket was issued.
    std::int64_t clockSlackMs = 10'000;
};

// The largest body a submission may have; the transport answers 413 beyond it.
constexpr std::size_t maxSubmissionBytes = 64 * 1024;

class WorldApi {
  public:
    WorldApi(WorldStore& store, const ReplayVerifier& verifier, const Signer& signer,
             WorldEnvironment& environment, WorldLimits limits);

    ApiAnswer newTicket();
    ApiAnswer submitScore(std::string_view body, const std::string& clientAddress);
    // limit: the query's text, when it had one.
    ApiAnswer bestScores(const std::optional<std::string>& limit);
    ApiAnswer replay(std::string_view idText);

  private:
    ApiAnswer storeScore(NewScore score);

    WorldStore& store_;
    const ReplayVerifier& verifier_;
    const Signer& signer_;
    WorldEnvironment& environment_;
    WorldLimits limits_;
    RateLimit rateLimit_;
};

ApiAnswer errorAnswer(int status, std::string_view message);

}  // namespace triovang
