/*
 * Issues signed tickets, takes finished games, lists the best scores and returns stored replays.
 * The seed from newTicket comes back inside the ticket given to submitScore, which runs its cheap
 * checks before it has the verifier play the replay, and stores the score the verifier found. The
 * rate limiter lives in this object, while the use of a ticket is known to the store. At each call
 * to the store, StoreUnavailable becomes a 503 answer.
 */
#include "world/WorldApi.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "console/Clock.h"
#include "world/Base64Url.h"
#include "world/PlayerName.h"
#include "world/Ticket.h"

namespace triovang {
namespace {

using nlohmann::json;

constexpr int defaultListLength = 20;
constexpr int maxListLength = 100;

ApiAnswer jsonAnswer(int status, const json& body) {
    return {status, body.dump(), "application/json", 0};
}

// The date of a game as the table shows it: UTC, to the second, ISO 8601.
std::string isoDate(std::int64_t ms) {
    // Drops the milliseconds; gmtime_r then fills the local utc, so calls at the same time share
    // no buffer.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<std::int64_t> parseWhole(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, so "12x" is refused, as are an empty text and a number too large
    // for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Every field of a submission, of the right type, or why not.
struct Submission {
    std::string ticket, name, replay;
    // Kept as JSON, so that a claim beyond the signed range is still compared and quoted as it was
    // sent.
    json score;
    std::string fault;
};

Submission readSubmission(std::string_view body) {
    Submission submission;
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    json document = json::parse(body, nullptr, false);
    if (document.is_discarded()) {
        submission.fault = "body is not JSON";
        return submission;
    }
    if (!document.is_object()) {
        submission.fault = "body is not a JSON object";
        return submission;
    }
    // The types are checked first because get<std::string> below throws on a value that is not a
    // string.
    for (const char* field : {"ticket", "name", "replay"}) {
        auto it = document.find(field);
        if (it == document.end() || !it->is_string()) {
            submission.fault = std::string(field) + " must be a string";
            return submission;
        }
    }
    auto score = document.find("score");
    if (score == document.end() || !score->is_number_integer()) {
        submission.fault = "score must be a whole number";
        return submission;
    }
    submission.ticket = document["ticket"].get<std::string>();
    submission.name = document["name"].get<std::string>();
    submission.replay = document["replay"].get<std::string>();
    submission.score = *score;
    return submission;
}

bool claimMatches(const json& claimed, std::int64_t found) {
    // The parser holds whole numbers from 0 up as unsigned. Comparing them as such keeps a claim
    // above the signed maximum from wrapping to a negative number that might equal found.
    if (claimed.is_number_unsigned()) {
        auto value = claimed.get<std::uint64_t>();
        return found >= 0 && value == static_cast<std::uint64_t>(found);
    }
    return claimed.get<std::int64_t>() == found;
}

}  // namespace

ApiAnswer errorAnswer(int status, std::string_view message) {
    return jsonAnswer(status, json{{"error", message}});
}

WorldApi::WorldApi(WorldStore& store, const ReplayVerifier& verifier, const Signer& signer,
                   WorldEnvironment& environment, WorldLimits limits)
    : store_(store),
      verifier_(verifier),
      signer_(signer),
      environment_(environment),
      limits_(limits),
      rateLimit_(limits.submissionsPerMinute) {}

ApiAnswer WorldApi::newTicket() {
    Ticket ticket;
    environment_.randomBytes(ticket.id);
    std::array<std::uint8_t, 8> seed{};
    environment_.randomBytes(seed);
    // Joins the 8 random bytes, the first becoming the highest.
    for (std::uint8_t byte : seed) ticket.seed = (ticket.seed << 8) | byte;
    ticket.issuedMs = environment_.nowMs();
    return jsonAnswer(
        201, json{{"ticket", encodeTicket(ticket, signer_)}, {"seed", seedText(ticket.seed)}});
}

ApiAnswer WorldApi::submitScore(std::string_view body, const std::string& clientAddress) {
    std::int64_t now = environment_.nowMs();
    std::int64_t retryAfterMs = 0;
    // Comes before the body is looked at, so malformed submissions use up the address's share too.
    if (!rateLimit_.allow(clientAddress, now, retryAfterMs)) {
        ApiAnswer answer =
            errorAnswer(429, "too many submissions from this address; wait a minute");
        // Rounds up, so that the client does not come back too early: 1 ms gives 1 s and 1001 ms
        // gives 2 s.
        answer.retryAfterSeconds = static_cast<int>((retryAfterMs + 999) / 1000);
        return answer;
    }
    if (body.size() > maxSubmissionBytes) return errorAnswer(413, "body is larger than 64 KB");
    Submission submission = readSubmission(body);
    if (!submission.fault.empty()) return errorAnswer(400, submission.fault);

    auto ticket = decodeTicket(submission.ticket, signer_);
    if (!ticket) return errorAnswer(403, "unknown ticket");
    // The issue time is covered by the ticket's signature, so a client cannot move it to gain
    // time.
    if (now - ticket->issuedMs > limits_.ticketLifetimeMs)
        return errorAnswer(403, "ticket has expired");
    PlayerName name = checkPlayerName(submission.name);
    if (!name.refusal.empty()) return errorAnswer(422, name.refusal);
    auto replay = base64UrlDecode(submission.replay);
    if (!replay) return errorAnswer(400, "replay must be base64url");

    std::string ticketId = ticketIdText(*ticket);
    try {
        // A cheap look first, so that a replayed request costs no game; the constraint
        // decides when two arrive at once.
        if (store_.ticketUsed(ticketId)) return errorAnswer(409, "ticket was used before");
    } catch (const StoreUnavailable&) {
        return errorAnswer(503, "the world table is unavailable; try again later");
    }

    // The costly step, which is why the checks that need no game stand above it. The seed comes
    // from the signed ticket, not from a separate field of the body.
    WorldVerdict verdict = verifier_.verify(*replay, ticket->seed);
    if (!verdict.played) return errorAnswer(422, "replay refused: " + verdict.refusal);
    if (!claimMatches(submission.score, verdict.score))
        return errorAnswer(422, "claimed score " + submission.score.dump() +
                                    " differs from the replay's " + std::to_string(verdict.score));
    // Ticks become milliseconds of play. With the default slack of 10 s, a ticket issued 60 s ago
    // admits a game of up to 70 s.
    double gameMs = static_cast<double>(verdict.ticks) * secondsPerTick * 1000.0;
    if (gameMs > static_cast<double>(now - ticket->issuedMs + limits_.clockSlackMs))
        return errorAnswer(422, "the game lasted longer than the time since its ticket was issued");

    NewScore score;
    // The moves come last, after the checks that may still refuse; ticketId, name and replay are
    // not read again.
    score.ticketId = std::move(ticketId);
    score.name = std::move(name.text);
    score.score = verdict.score;
    // The table's date is thus when the ticket was issued, not when the game was sent in.
    score.playedMs = ticket->issuedMs;
    score.submittedMs = now;
    score.replay = std::move(*replay);
    return storeScore(std::move(score));
}

ApiAnswer WorldApi::storeScore(NewScore score) {
    try {
        auto stored = store_.addScore(score);
        // Two submissions of one ticket can both pass the earlier ticketUsed look; the one that
        // gets no stored row here is answered 409.
        if (!stored) return errorAnswer(409, "ticket was used before");
        return jsonAnswer(201,
                          json{{"id", stored->id}, {"rank", stored->rank}, {"score", score.score}});
    } catch (const StoreUnavailable&) {
        return errorAnswer(503, "the world table is unavailable; try again later");
    }
}

ApiAnswer WorldApi::bestScores(const std::optional<std::string>& limitText) {
    int limit = defaultListLength;
    if (limitText) {
        // A limit that is present but empty fails to parse and gets 400; an absent one means 20.
        // The range check also makes the narrowing to int below lossless.
        auto value = parseWhole(*limitText);
        if (!value || *value < 1 || *value > maxListLength)
            return errorAnswer(400, "limit must be a whole number from 1 to 100");
        limit = static_cast<int>(*value);
    }
    try {
        // Made an array from the start, so an empty table is sent as [] and not as null.
        json rows = json::array();
        for (const ScoreRow& row : store_.bestScores(limit))
            rows.push_back({{"id", row.id},
                            {"rank", row.rank},
                            {"name", row.name},
                            {"score", row.score},
                            {"date", isoDate(row.playedMs)}});
        return jsonAnswer(200, rows);
    } catch (const StoreUnavailable&) {
        return errorAnswer(503, "the world table is unavailable; try again later");
    }
}

ApiAnswer WorldApi::replay(std::string_view idText) {
    auto id = parseWhole(idText);
    // Text that is no number gets the same 404 as an id the store does not have.
    if (!id || *id < 1) return errorAnswer(404, "no such replay");
    try {
        auto bytes = store_.replay(*id);
        if (!bytes) return errorAnswer(404, "no such replay");
        // The string carries raw bytes with their length, so zero bytes inside the replay survive.
        return {200, std::string(bytes->begin(), bytes->end()), "application/octet-stream", 0};
    } catch (const StoreUnavailable&) {
        return errorAnswer(503, "the world table is unavailable; try again later");
    }
}

}  // namespace triovang
