// The terminal's world client against servers that do not answer: the game starts without a
// seed after 2 s when no ticket comes, and the end waits at most 5 s for a send under way.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "world/client/WorldClient.h"

namespace triovang {
namespace {

using Clock = std::chrono::steady_clock;

// A server on loopback that gives tickets (or holds every request) and holds every score it
// is sent until the test ends.
class HoldingServer {
  public:
    explicit HoldingServer(bool giveTickets) {
        server_.Post("/api/tickets", [this, giveTickets](const httplib::Request&,
                                                         httplib::Response& response) {
            if (!giveTickets) hold();
            response.status = 201;
            response.set_content(R"({"ticket":"T","seed":"00000000000000ff"})", "application/json");
        });
        server_.Post("/api/scores", [this](const httplib::Request&, httplib::Response& response) {
            hold();
            response.status = 503;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HoldingServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    void hold() {
        std::unique_lock lock(mutex_);
        released.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released;
    bool released_ = false;
};

TEST(WorldClient, NoTicketWithinTwoSecondsPlaysTheGameUnsent) {
    HoldingServer server(false);
    WorldClient client(server.url(), "Anna");
    auto started = Clock::now();
    EXPECT_FALSE(client.startGame());
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(8));
    client.keep(ReplayFile{}, ScoreTable{});
    auto lines = client.finish();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0],
        "Spel 1 (score 0): niet ingestuurd: de wereldranglijst antwoordde niet bij het begin");
}

TEST(WorldClient, EndWaitsAtMostFiveSecondsForASendUnderWay) {
    HoldingServer server(true);
    WorldClient client(server.url(), "Anna");
    EXPECT_EQ(client.startGame(), 0xffu);
    ReplayFile game;
    game.score = 12;
    client.keep(game, ScoreTable{});
    ReplayFile stopped;
    stopped.endedByEsc = true;
    client.startGame();
    client.keep(stopped, ScoreTable{});
    auto started = Clock::now();
    auto lines = client.finish();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(11));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Spel 1 (score 12): niet ingestuurd: geen antwoord binnen 5 s");
    EXPECT_EQ(lines[1], "Spel 2 (score 0): gestopt met Esc: niet ingestuurd");
}

}  // namespace
}  // namespace triovang
