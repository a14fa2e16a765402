/*
 * Gets a ticket for each game from a world table over HTTP and sends finished games back, on
 * detached threads so that play never waits on a send. fetchTicket leaves its result in the shared
 * state, startGame takes it from there into current_, and keep spends current_ on one submission.
 * The shared mutex guards the ticket, the fetching flag and the list of games; its condition
 * variable wakes startGame and finish when a thread is done.
 */
#include "world/client/WorldClient.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "world/Base64Url.h"

namespace triovang {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Both the read limit of a ticket request and the longest startGame waits. Connecting has a limit
// of its own, so a fetch may outlast that wait.
constexpr auto ticketWait = 2s;
// finish() prints this limit in words as well ("binnen 5 s"), so the two change together.
constexpr auto endWait = 5s;

// The scheme, host and port of a URL: what the HTTP client connects to.
std::string hostOf(const std::string& url) {
    auto scheme = url.find("://");
    auto path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

std::unique_ptr<httplib::Client> client(const std::string& host, std::chrono::seconds readTimeout) {
    auto http = std::make_unique<httplib::Client>(host);
    http->set_connection_timeout(2, 0);
    http->set_read_timeout(readTimeout.count(), 0);
    http->set_write_timeout(readTimeout.count(), 0);
    return http;
}

// Why the table did not take a game, in the player's words.
std::string refusalLine(int status, const std::string& body) {
    // Without exceptions, a body that is not JSON parses to a discarded value, which is no object,
    // so the line goes without a reason.
    auto answer = json::parse(body, nullptr, false);
    std::string reason =
        answer.is_object() && answer.contains("error") && answer["error"].is_string()
            ? answer["error"].get<std::string>()
            : "";
    std::string line = status == 409   ? "al eerder ingestuurd"
                       : status == 422 ? "geweigerd"
                       : status == 429 ? "te veel spellen in een minuut"
                       : status == 503 ? "de wereldranglijst is even niet bereikbaar"
                                       : "geweigerd (" + std::to_string(status) + ")";
    return reason.empty() ? line : line + ": " + reason;
}

}  // namespace

WorldClient::WorldClient(std::string url, std::string name)
    : host_(hostOf(url)), name_(std::move(name)) {
    std::lock_guard lock(shared_->mutex);
    fetchTicket();
}

WorldClient::~WorldClient() = default;

void WorldClient::fetchTicket() {
    // At most one ticket is fetched or kept ahead.
    if (shared_->fetching || shared_->next) return;
    shared_->fetching = true;
    // The thread gets copies and never this, since it may outlive the WorldClient.
    std::thread([shared = shared_, host = host_] {
        std::optional<Ticket> ticket;
        auto http = client(host, ticketWait);
        if (auto answer = http->Post("/api/tickets", "", "application/json");
            answer && answer->status == 201) {
            auto body = json::parse(answer->body, nullptr, false);
            // A missing key reads as null here, which is no string, so an incomplete answer yields
            // no ticket.
            if (body.is_object() && body["ticket"].is_string() && body["seed"].is_string()) {
                try {
                    // The seed is hexadecimal text ("ff" is 255); stoull throws when it has no
                    // digits or exceeds 64 bits.
                    ticket = Ticket{body["ticket"].get<std::string>(),
                                    std::stoull(body["seed"].get<std::string>(), nullptr, 16)};
                } catch (const std::exception&) {
                }
            }
        }
        std::lock_guard lock(shared->mutex);
        // Cleared after a failure too: startGame stops waiting, and a later call can try again.
        shared->fetching = false;
        shared->next = ticket;
        shared->changed.notify_all();
    }).detach();
}

std::optional<std::uint64_t> WorldClient::startGame() {
    std::unique_lock lock(shared_->mutex);
    fetchTicket();
    // Waiting releases the mutex, which the fetching thread needs to store its ticket. One that
    // comes too late stays in next for a later game.
    shared_->changed.wait_for(lock, ticketWait, [this] { return !shared_->fetching; });
    current_ = shared_->next;
    shared_->next.reset();
    // The next game's ticket is fetched while this one is played.
    if (!shared_->fetching) fetchTicket();
    if (!current_) return std::nullopt;
    return current_->seed;
}

void WorldClient::keep(ReplayFile replay, const ScoreTable&) {
    auto sent = std::make_shared<Sent>();
    sent->score = replay.score;
    std::optional<Ticket> ticket = current_;
    // A ticket serves one game, even one that is not sent.
    current_.reset();
    std::lock_guard lock(shared_->mutex);
    shared_->games.push_back(sent);
    if (replay.endedByEsc) {
        // Done at once, so finish() does not wait for a game that has no send.
        sent->done = true;
        sent->line = "gestopt met Esc: niet ingestuurd";
        return;
    }
    if (!ticket) {
        sent->done = true;
        sent->line = "niet ingestuurd: de wereldranglijst antwoordde niet bij het begin";
        return;
    }
    replay.playedAt = static_cast<std::int64_t>(std::time(nullptr));
    json body = {{"ticket", ticket->text},
                 {"name", name_},
                 {"score", replay.score},
                 {"replay", base64UrlEncode(encodeReplay(replay))}};
    std::thread([shared = shared_, host = host_, sent, text = body.dump()] {
        auto http = client(host, 10s);
        auto answer = http->Post("/api/scores", text, "application/json");
        std::string line;
        if (!answer) {
            line = "niet ingestuurd: de wereldranglijst antwoordde niet";
        } else if (answer->status == 201) {
            auto result = json::parse(answer->body, nullptr, false);
            line = result.is_object() && result["rank"].is_number_integer()
                       ? "plaats " + std::to_string(result["rank"].get<std::int64_t>()) +
                             " op de wereldranglijst"
                       : "opgenomen";
        } else {
            line = refusalLine(answer->status, answer->body);
        }
        std::lock_guard lock(shared->mutex);
        sent->line = line;
        sent->done = true;
        shared->changed.notify_all();
    }).detach();
}

std::vector<std::string> WorldClient::finish() {
    std::unique_lock lock(shared_->mutex);
    // One limit for all games together, not 5 s for each.
    shared_->changed.wait_for(lock, endWait, [this] {
        for (const auto& game : shared_->games)
            if (!game->done) return false;
        return true;
    });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < shared_->games.size(); ++i) {
        const Sent& game = *shared_->games[i];
        lines.push_back(
            "Spel " + std::to_string(i + 1) + " (score " + std::to_string(game.score) +
            "): " + (game.done ? game.line : "niet ingestuurd: geen antwoord binnen 5 s"));
    }
    return lines;
}

}  // namespace triovang
