// The world table's API over a real SQLite file, the tests' replays and a clock the test
// sets: every refusal a submission can meet, the order of the table, and a database that
// fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "world/Base64Url.h"
#include "world/FakeReplays.h"
#include "world/Ticket.h"
#include "world/WorldApi.h"
#include "world/server/HmacSigner.h"
#include "world/server/SqliteStore.h"

namespace triovang {
namespace {

using nlohmann::json;
using testing::fakeReplay;
using testing::FakeVerifier;

// Equals 2027-01-15T08:00:00Z, the date expected in the listed score below.
constexpr std::int64_t startMs = 1'800'000'000'000;

// Time stands still unless a test moves now, and the random bytes simply count up from 1, wrapping
// after 255. Runs therefore repeat exactly, while successive calls still draw different bytes.
class TestEnvironment : public WorldEnvironment {
  public:
    std::int64_t now = startMs;
    std::uint8_t next = 1;
    std::int64_t nowMs() override { return now; }
    void randomBytes(std::span<std::uint8_t> bytes) override {
        for (auto& byte : bytes) byte = next++;
    }
};

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "triovang-world-XXXXXX");
        // mkdtemp fills in the X's inside the buffer it is given, so the pattern must be a
        // writable string; the name it returns is copied into path_.
        path_ = ::mkdtemp(pattern.data());
    }
    // Deletes the folder with everything in it, so a database opened inside must be closed first.
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A store whose database is gone: every call fails as a broken connection does.
class FailingStore : public WorldStore {
  public:
    bool ticketUsed(const std::string&) override { throw StoreUnavailable("gone"); }
    std::optional<StoredScore> addScore(const NewScore&) override {
        throw StoreUnavailable("gone");
    }
    std::vector<ScoreRow> bestScores(int) override { throw StoreUnavailable("gone"); }
    std::optional<std::vector<std::uint8_t>> replay(std::int64_t) override {
        throw StoreUnavailable("gone");
    }
};

// Signers made with the same fill accept each other's tickets; those with different fills do not.
// The tests use this to play a second server or a forger.
HmacSigner keyed(std::uint8_t fill) {
    return HmacSigner(std::vector<std::uint8_t>(32, fill));
}

// The seed is kept beside the ticket because a replay is accepted only when it names the seed that
// the ticket was issued with.
struct Issued {
    std::string ticket;
    std::uint64_t seed = 0;
};

class WorldApiTest : public ::testing::Test {
  protected:
    WorldApiTest()
        : store(openSqliteStore(folder.path() + "/world.db")),
          api(*store, verifier, signer, environment, WorldLimits{}) {}

    Issued issue() {
        ApiAnswer answer = api.newTicket();
        EXPECT_EQ(answer.status, 201);
        json body = json::parse(answer.body);
        // The seed travels as hexadecimal text, hence base 16.
        return {body["ticket"], std::stoull(body["seed"].get<std::string>(), nullptr, 16)};
    }

    // Builds a consistent submission: the claimed score equals the one in the replay, and the
    // replay starts from the ticket's seed. Tests that want a refusal then spoil one part of it.
    static json submission(const Issued& issued, std::string name, std::int64_t score,
                           std::int64_t ticks) {
        return {{"ticket", issued.ticket},
                {"name", name},
                {"score", score},
                {"replay", base64UrlEncode(fakeReplay(issued.seed, score, ticks))}};
    }

    // Calls without an address share one, and with it the limit of ten submissions a minute.
    ApiAnswer submit(const json& body, const std::string& address = "192.0.2.1") {
        return api.submitScore(body.dump(), address);
    }

    // The order of the members matters. The folder must exist before the store opens its file
    // there, and api refers to the four members before it. Destruction runs backwards, so the
    // database is closed before its folder is removed.
    ScratchFolder folder;
    std::unique_ptr<WorldStore> store;
    FakeVerifier verifier;
    HmacSigner signer = keyed(7);
    TestEnvironment environment;
    WorldApi api;
};

TEST_F(WorldApiTest, AcceptedScoreIsListedAndItsReplayKept) {
    Issued issued = issue();
    // 1000 ticks at about 18.2 a second are some 55 s of play, which fits in the minute that
    // passes here.
    environment.now += 60'000;
    ApiAnswer answer = submit(submission(issued, "Anna", 42, 1000));
    ASSERT_EQ(answer.status, 201) << answer.body;
    json body = json::parse(answer.body);
    EXPECT_EQ(body["rank"], 1);
    EXPECT_EQ(body["score"], 42);

    json table = json::parse(api.bestScores(std::nullopt).body);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]["name"], "Anna");
    EXPECT_EQ(table[0]["score"], 42);
    EXPECT_EQ(table[0]["id"], body["id"]);
    // The submission came at 08:01, so the date shown is that of the ticket's issue, not of its
    // arrival.
    EXPECT_EQ(table[0]["date"], "2027-01-15T08:00:00Z");

    ApiAnswer replay = api.replay(std::to_string(body["id"].get<std::int64_t>()));
    EXPECT_EQ(replay.status, 200);
    EXPECT_EQ(replay.contentType, "application/octet-stream");
    auto expected = fakeReplay(issued.seed, 42, 1000);
    EXPECT_EQ(replay.body, std::string(expected.begin(), expected.end()));
    // An unknown id and an id that is no number get the same answer.
    EXPECT_EQ(api.replay("999").status, 404);
    EXPECT_EQ(api.replay("x").status, 404);
}

// Each refusal, with the status and a word of its reason.
TEST_F(WorldApiTest, RefusalsTable) {
    Issued used = issue();
    ASSERT_EQ(submit(submission(used, "Eerste", 5, 0)).status, 201);
    // Lends its seed to a replay that is sound in itself but belongs to another ticket.
    Issued other = issue();
    Issued fresh = issue();
    HmacSigner foreignSigner = keyed(8);
    Ticket forgedTicket;
    // The forged ticket names the fresh one's seed and a current time, but is signed with another
    // key.
    forgedTicket.seed = fresh.seed;
    forgedTicket.issuedMs = startMs;
    std::string forged = encodeTicket(forgedTicket, foreignSigner);
    std::string tampered = fresh.ticket;
    // Picks a letter that differs from the one in place, so the ticket is sure to change.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';

    // The three helpers take the body by value, so each row spoils a copy and good stays whole for
    // the final submission.
    auto withReplay = [&](json body, const std::vector<std::uint8_t>& replay) {
        body["replay"] = base64UrlEncode(replay);
        return body;
    };
    auto with = [&](json body, const char* field, json value) {
        body[field] = value;
        return body;
    };
    auto without = [&](json body, const char* field) {
        body.erase(field);
        return body;
    };
    // The clock has not moved since the ticket was issued, so the 100 ticks, about 5.5 s, pass
    // only thanks to the slack of 10 s.
    json good = submission(fresh, "Bram", 10, 100);

    struct Case {
        const char* what;
        // Kept as text rather than as a json value, because the first row is not valid JSON.
        std::string body;
        int status;
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{\"ticket\": ", 400, "not JSON"},
        {"not an object", "[1, 2]", 400, "object"},
        {"a number for the name", with(good, "name", 12).dump(), 400, "name"},
        {"no ticket", without(good, "ticket").dump(), 400, "ticket"},
        {"a text for the score", with(good, "score", "10").dump(), 400, "score"},
        {"a fraction for the score", with(good, "score", 10.5).dump(), 400, "score"},
        {"replay not base64url", with(good, "replay", "a+b/").dump(), 400, "base64url"},
        {"a forged ticket", with(good, "ticket", forged).dump(), 403, "unknown ticket"},
        {"a changed ticket", with(good, "ticket", tampered).dump(), 403, "unknown ticket"},
        {"no ticket at all", with(good, "ticket", "").dump(), 403, "unknown ticket"},
        {"a used ticket", submission(used, "Eerste", 5, 0).dump(), 409, "used"},
        {"another seed's replay", withReplay(good, fakeReplay(other.seed, 10, 100)).dump(), 422,
         "seed"},
        {"a claim that differs", with(good, "score", 11).dump(), 422, "differs"},
        {"a damaged replay", withReplay(good, {1, 2, 3}).dump(), 422, "not a replay"},
        {"a game longer than its ticket",
         withReplay(good, fakeReplay(fresh.seed, 10, 100000)).dump(), 422, "longer"},
        {"a name of 16 characters", with(good, "name", "ABCDEFGHIJKLMNOP").dump(), 422, "15"},
        {"a name outside the code page", with(good, "name", "Zoë€").dump(), 422, "character"},
        {"a control character", with(good, "name", "a\tb").dump(), 422, "character"},
        {"an empty name", with(good, "name", "   ").dump(), 422, "empty"},
        {"over 64 KB", with(good, "name", std::string(70 * 1024, 'a')).dump(), 413, "64 KB"},
    };
    for (const Case& c : cases) {
        // Each row gets its own address from its index in the table; from a single address the
        // rows after the tenth would meet the rate limit and answer 429.
        ApiAnswer answer = api.submitScore(c.body, "198.51.100." + std::to_string(&c - cases));
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        json body = json::parse(answer.body);
        EXPECT_NE(body["error"].get<std::string>().find(c.reason), std::string::npos)
            << c.what << ": " << answer.body;
    }
    // None of them took the fresh ticket: it is still good.
    EXPECT_EQ(submit(good).status, 201);
}

TEST_F(WorldApiTest, NamesTheFieldEditorTakes) {
    // 15 characters of code page 437 beyond ASCII, sent as UTF-8; trailing blanks dropped.
    for (std::string name :
         {std::string("ÇüéâäàåçêëèïîÄÅ"), std::string("Zoë  "), std::string("½ ░▒▓│")}) {
        // The first name is 15 characters but 30 bytes of UTF-8, so it passes only if the limit
        // counts characters.
        ApiAnswer answer = submit(submission(issue(), name, 3, 0));
        EXPECT_EQ(answer.status, 201) << name << ": " << answer.body;
    }
    json table = json::parse(api.bestScores(std::nullopt).body);
    // All three have the same score and issue time, so the second one sent is expected in second
    // place, without its trailing blanks.
    EXPECT_EQ(table[1]["name"], "Zoë");
}

TEST_F(WorldApiTest, GameMayLastUpToTenSecondsMoreThanItsTicket) {
    Issued issued = issue();
    environment.now += 60'000;
    // 70 s of ticks (18.2065 a second) is 60 s plus the 10 s slack: taken; a tick more is not.
    std::int64_t ticks = static_cast<std::int64_t>(70 * 18.20648193359375);
    // 70 s come to 1274.45 ticks, cut to 1274; 1275 ticks last 70.03 s and are refused. The
    // refusal must leave the ticket unused, as the next line submits with it again.
    EXPECT_EQ(submit(submission(issued, "Lang", 1, ticks + 1)).status, 422);
    EXPECT_EQ(submit(submission(issued, "Lang", 1, ticks)).status, 201);
}

TEST_F(WorldApiTest, TicketExpiresAfterADay) {
    Issued issued = issue();
    // One millisecond more than a day.
    environment.now += 24 * 3600 * 1000 + 1;
    ApiAnswer answer = submit(submission(issued, "Laat", 1, 0));
    EXPECT_EQ(answer.status, 403);
    EXPECT_NE(answer.body.find("expired"), std::string::npos);
}

TEST_F(WorldApiTest, TableBestFirstTiesByTheEarlierGame) {
    Issued early = issue();
    environment.now += 1000;
    Issued late = issue();
    environment.now += 1000;
    Issued best = issue();
    environment.now += 1000;
    // Sent in another order than played.
    EXPECT_EQ(json::parse(submit(submission(late, "Later", 7, 0)).body)["rank"], 1);
    // The score ties with the 7 already listed, but its ticket is a second older, so it goes in
    // ahead and gets rank 1.
    EXPECT_EQ(json::parse(submit(submission(early, "Eerder", 7, 0)).body)["rank"], 1);
    EXPECT_EQ(json::parse(submit(submission(best, "Beste", 9, 0)).body)["rank"], 1);
    json table = json::parse(api.bestScores(std::nullopt).body);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0]["name"], "Beste");
    EXPECT_EQ(table[1]["name"], "Eerder");
    EXPECT_EQ(table[2]["name"], "Later");
    // A tie does not share a rank: the two scores of 7 stand at 2 and 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table[i]["rank"], i + 1);
    EXPECT_EQ(json::parse(api.bestScores("2").body).size(), 2u);
}

TEST_F(WorldApiTest, ListLimits) {
    // A separate address per submission keeps the 25 clear of the rate limit.
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(submit(submission(issue(), "N", i, 0), "10.0.0." + std::to_string(i)).status,
                  201);
    EXPECT_EQ(json::parse(api.bestScores(std::nullopt).body).size(), 20u);
    EXPECT_EQ(json::parse(api.bestScores("100").body).size(), 25u);
    // Covers the values just outside 1 to 100, and texts that are no number or only begin with
    // one.
    for (const char* bad : {"0", "101", "-1", "ten", "", "5x"})
        EXPECT_EQ(api.bestScores(bad).status, 400) << bad;
}

TEST_F(WorldApiTest, TenSubmissionsAMinutePerAddress) {
    // An empty object is refused for its contents, yet still counts towards the ten of its
    // address.
    for (int i = 0; i < 10; ++i) ASSERT_NE(submit(json::object(), "203.0.113.9").status, 429) << i;
    ApiAnswer refused = submit(submission(issue(), "Snel", 1, 0), "203.0.113.9");
    EXPECT_EQ(refused.status, 429);
    EXPECT_GT(refused.retryAfterSeconds, 0);
    EXPECT_EQ(submit(submission(issue(), "Ander", 1, 0), "203.0.113.10").status, 201);
    // The clock stood still during the first ten, so a step of just over a minute lets them all
    // lapse together.
    environment.now += 60'001;
    EXPECT_EQ(submit(submission(issue(), "Snel", 1, 0), "203.0.113.9").status, 201);
}

TEST_F(WorldApiTest, ServerWithAnotherKeyRefusesTheTicket) {
    Issued issued = issue();
    HmacSigner otherKey = keyed(9);
    // Shares the store, the verifier and the clock with the first server, so the key alone decides
    // the outcome.
    WorldApi other(*store, verifier, otherKey, environment, WorldLimits{});
    EXPECT_EQ(other.submitScore(submission(issued, "X", 1, 0).dump(), "a").status, 403);
    HmacSigner sameKey = keyed(7);
    WorldApi same(*store, verifier, sameKey, environment, WorldLimits{});
    // Neither the issuing server nor the refusal left anything that blocks the ticket: another
    // WorldApi with the same key takes it.
    EXPECT_EQ(same.submitScore(submission(issued, "X", 1, 0).dump(), "a").status, 201);
}

TEST(WorldApiUnavailable, DatabaseFailureIsAnswered503) {
    FailingStore store;
    FakeVerifier verifier;
    HmacSigner signer = keyed(1);
    TestEnvironment environment;
    WorldApi api(store, verifier, signer, environment, WorldLimits{});
    // A ticket can be issued although every store call throws.
    json ticket = json::parse(api.newTicket().body);
    std::uint64_t seed = std::stoull(ticket["seed"].get<std::string>(), nullptr, 16);
    // Ticket, seed and claim all agree, so the 503 comes from the store and not from a refusal of
    // the contents.
    json body = {{"ticket", ticket["ticket"]},
                 {"name", "A"},
                 {"score", 1},
                 {"replay", base64UrlEncode(fakeReplay(seed, 1, 0))}};
    EXPECT_EQ(api.submitScore(body.dump(), "a").status, 503);
    EXPECT_EQ(api.bestScores(std::nullopt).status, 503);
    EXPECT_EQ(api.replay("1").status, 503);
}

TEST(SqliteStoreTest, ReopenedDatabaseKeepsItsRowsAndSchema) {
    ScratchFolder folder;
    std::string path = folder.path() + "/world.db";
    NewScore score{"ab", "Kees", 12, startMs, startMs, {1, 2, 3}};
    {
        // The store lives only within this block, so the file is closed before it is opened again
        // below.
        auto store = openSqliteStore(path);
        ASSERT_TRUE(store->addScore(score));
        // A second score for the same ticket comes back as an empty result, not as an exception.
        EXPECT_FALSE(store->addScore(score)) << "a ticket used twice";
    }
    auto store = openSqliteStore(path);
    EXPECT_TRUE(store->ticketUsed("ab"));
    EXPECT_EQ(store->bestScores(10).size(), 1u);
    EXPECT_EQ(store->replay(store->bestScores(1)[0].id), std::vector<std::uint8_t>({1, 2, 3}));
}

TEST(Base64UrlTest, RoundTripsAndRefusesOtherSpellings) {
    // Lengths 0 to 69 cover every remainder of division by 3, on which the form of the last group
    // depends.
    for (std::size_t length = 0; length < 70; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 250);
        EXPECT_EQ(base64UrlDecode(base64UrlEncode(bytes)), bytes) << length;
    }
    // The 16 bits split into 62, 63 and, after two zero bits are added, 60, which gives "-", "_"
    // and "8".
    EXPECT_EQ(base64UrlEncode({0xfb, 0xff}), "-_8");
    // A lone character holds only 6 bits, too few for a byte. "-_9" differs from "-_8" just in the
    // two surplus bits, which must be zero so that each byte string has a single spelling.
    for (const char* bad : {"A", "AB==", "ab+c", "ab/c", "a b", "-_9"})
        EXPECT_FALSE(base64UrlDecode(bad)) << bad;
}

}  // namespace
}  // namespace triovang
