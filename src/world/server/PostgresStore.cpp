/*
 * Keeps tickets, scores and replays in PostgreSQL through libpq. Opening the store connects once
 * and brings the schema up to date; after that each call borrows a pooled connection through
 * with(), which decides whether to retry when the connection breaks. Statements go through run(),
 * which turns failures into StoreUnavailable but hands a unique violation back as a result, and
 * addScore reads that as a ticket already used. Small owning types free libpq's handles and roll
 * back unfinished transactions when an exception passes.
 */
#include "world/server/PostgresStore.h"

#include <libpq-fe.h>

#include <cstring>
#include <stdexcept>

#include "world/server/ConnectionPool.h"

namespace triovang {
namespace {

// Entry i takes a database from version i to i + 1. A database that has run an entry never runs it
// again, so a change to the schema goes in as a new entry at the end.
constexpr const char* migrations[] = {
    R"(CREATE TABLE used_tickets (ticket_id TEXT PRIMARY KEY, used_ms BIGINT NOT NULL);
       CREATE TABLE scores (id BIGSERIAL PRIMARY KEY,
                            ticket_id TEXT NOT NULL UNIQUE REFERENCES used_tickets (ticket_id),
                            name TEXT NOT NULL, score BIGINT NOT NULL,
                            played_ms BIGINT NOT NULL, submitted_ms BIGINT NOT NULL);
       CREATE INDEX scores_by_rank ON scores (score DESC, played_ms, id);
       CREATE TABLE replays (score_id BIGINT PRIMARY KEY REFERENCES scores (id),
                             bytes BYTEA NOT NULL);)",
};
constexpr int schemaVersion = sizeof migrations / sizeof migrations[0];
// Held while a server migrates, so that servers starting together migrate one at a time.
constexpr const char* migrationLock = "SELECT pg_advisory_xact_lock(7305162)";

struct Connection {
    PGconn* handle = nullptr;
    ~Connection() { PQfinish(handle); }
};

// Owns one PGresult. A move empties its source, so the handle is cleared once; PQclear accepts
// null.
struct Result {
    PGresult* handle = nullptr;
    explicit Result(PGresult* result) : handle(result) {}
    ~Result() { PQclear(handle); }
    Result(Result&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int rows() const { return PQntuples(handle); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(handle, row, column),
                           static_cast<std::size_t>(PQgetlength(handle, row, column)));
    }
    // Reads the text form of a number, so it does not suit a result asked for in binary.
    std::int64_t integer(int row, int column) const {
        return std::stoll(PQgetvalue(handle, row, column));
    }
};

// libpq ends its messages with a newline, which is cut off here.
std::string errorOf(PGconn* db) {
    std::string text = db ? PQerrorMessage(db) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A statement with its parameters passed apart from its text ($1, $2, ...): text, or bytes.
struct Parameter {
    std::string value;
    bool binary = false;
};

Parameter number(std::int64_t value) {
    return {std::to_string(value), false};
}
Parameter text(const std::string& value) {
    return {value, false};
}
// Sent in binary with its length, so zero bytes inside a replay do not end the value as they would
// in text form.
Parameter bytes(const std::vector<std::uint8_t>& value) {
    return {std::string(value.begin(), value.end()), true};
}

// Runs a statement. A unique violation comes back as a result the caller looks at; any other
// failure throws StoreUnavailable.
Result run(PGconn* db, const char* sql, const std::vector<Parameter>& parameters = {},
           bool binaryResult = false) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Parameter& parameter : parameters) {
        // These pointers lead into parameters, which outlives the call. Text values rely on the
        // closing zero of std::string, as libpq ignores their lengths.
        values.push_back(parameter.value.data());
        lengths.push_back(static_cast<int>(parameter.value.size()));
        formats.push_back(parameter.binary ? 1 : 0);
    }
    Result result(PQexecParams(db, sql, static_cast<int>(parameters.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), binaryResult ? 1 : 0));
    ExecStatusType status = PQresultStatus(result.handle);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    // The state is null when the failure came from the connection and not from the server.
    const char* state = PQresultErrorField(result.handle, PG_DIAG_SQLSTATE);
    if (state && std::strcmp(state, "23505") == 0) return result;
    throw StoreUnavailable("database: " + errorOf(db));
}

// A script of the schema's own, with no parameters: several statements in one text.
void runScript(PGconn* db, const char* sql) {
    Result result(PQexec(db, sql));
    if (PQresultStatus(result.handle) != PGRES_COMMAND_OK)
        throw StoreUnavailable("database: " + errorOf(db));
}

bool uniqueViolation(const Result& result) {
    // Enough for a result from run(), which throws on every other failure.
    return PQresultStatus(result.handle) == PGRES_FATAL_ERROR;
}

std::unique_ptr<Connection> connect(const std::string& url) {
    auto db = std::make_unique<Connection>();
    // The URL as libpq reads it, with a time limit on connecting unless it sets its own.
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    // The order matters: libpq lets the later entry win, so a connect_timeout in the URL replaces
    // these 3 seconds. The final 1 makes it read dbname as a whole URL.
    const char* values[] = {"3", url.c_str(), nullptr};
    db->handle = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(db->handle) != CONNECTION_OK)
        throw StoreUnavailable("database: " + errorOf(db->handle));
    // Keeps notices quiet, such as the one for a schema_version table that already exists.
    run(db->handle, "SET client_min_messages = warning");
    return db;
}

// A transaction rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(PGconn* db) : db_(db) { run(db, "BEGIN"); }
    ~Transaction() {
        // Calls PQexec directly because run() could throw, and a destructor must not.
        if (open_) PQclear(PQexec(db_, "ROLLBACK"));
    }
    void commit() {
        // Cleared first, so a COMMIT that fails is not followed by a ROLLBACK.
        open_ = false;
        run(db_, "COMMIT");
    }

  private:
    PGconn* db_;
    bool open_ = true;
};

void migrate(PGconn* db) {
    Transaction transaction(db);
    // Taken before the version is read: a server that waited here then sees what the first one
    // committed and has no step left to run. The lock ends with the transaction.
    run(db, migrationLock);
    run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    Result read = run(db, "SELECT version FROM schema_version");
    int version = read.rows() > 0 ? static_cast<int>(read.integer(0, 0)) : 0;
    if (version > schemaVersion)
        throw StoreUnavailable("database has schema version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(schemaVersion));
    // An empty database starts at 0 and runs every step, one at schemaVersion runs none. All steps
    // and the new version commit together, so a failed step leaves the old schema.
    for (int step = version; step < schemaVersion; ++step) runScript(db, migrations[step]);
    if (read.rows() == 0)
        run(db, "INSERT INTO schema_version (version) VALUES ($1)", {number(schemaVersion)});
    else
        run(db, "UPDATE schema_version SET version = $1", {number(schemaVersion)});
    transaction.commit();
}

class PostgresStore : public WorldStore {
  private:
    // Runs work on a pooled connection. A connection that broke is dropped with every idle
    // one (after a restart of the database they all did); a read is then tried once more on
    // a fresh connection, a write never, since its commit may have been done.
    template <class Work>
    auto with(bool retry, Work work) {
        for (int attempt = 0;; ++attempt) {
            auto db = pool_.take();
            try {
                auto result = work(db->handle);
                pool_.giveBack(std::move(db));
                return result;
            } catch (const StoreUnavailable&) {
                // By now the work's Transaction has been unwound and rolled back, so a connection
                // that still stands goes back to the pool outside any transaction.
                bool broken = PQstatus(db->handle) != CONNECTION_OK;
                if (!broken) {
                    pool_.giveBack(std::move(db));
                    throw;
                }
                // The broken connection itself is not given back and closes when db goes out of
                // scope.
                pool_.dropIdle();
                if (!retry || attempt > 0) throw;
            }
        }
    }

  public:
    // Connecting and migrating here makes an unreachable or newer database fail at opening, not at
    // the first request.
    explicit PostgresStore(std::string url) : pool_([url] { return connect(url); }) {
        auto db = pool_.take();
        migrate(db->handle);
        pool_.giveBack(std::move(db));
    }

    bool ticketUsed(const std::string& ticketId) override {
        return with(true, [&](PGconn* db) {
            return run(db, "SELECT 1 FROM used_tickets WHERE ticket_id = $1", {text(ticketId)})
                       .rows() > 0;
        });
    }

    std::optional<StoredScore> addScore(const NewScore& score) override {
        return with(false, [&](PGconn* db) -> std::optional<StoredScore> {
            // When the ticket is taken, the early return below leaves this uncommitted and its
            // destructor rolls back. PostgreSQL needs that, as it refuses further statements after
            // the violation.
            Transaction transaction(db);
            // A second server using the same ticket at the same moment waits here for the
            // first one's commit, then finds the key taken.
            if (uniqueViolation(run(db,
                                    "INSERT INTO used_tickets (ticket_id, used_ms) VALUES ($1, $2)",
                                    {text(score.ticketId), number(score.submittedMs)})))
                return std::nullopt;
            // Comes after the ticket's row, which scores.ticket_id refers to.
            Result inserted =
                run(db,
                    "INSERT INTO scores (ticket_id, name, score, played_ms, submitted_ms) "
                    "VALUES ($1, $2, $3, $4, $5) RETURNING id",
                    {text(score.ticketId), text(score.name), number(score.score),
                     number(score.playedMs), number(score.submittedMs)});
            StoredScore stored;
            stored.id = inserted.integer(0, 0);
            run(db, "INSERT INTO replays (score_id, bytes) VALUES ($1, $2)",
                {number(stored.id), bytes(score.replay)});
            // One more than the rows ahead in bestScores' order; the new row is not ahead of
            // itself. With 90 played at 5 and 90 played at 7 stored, a new 90 played at 7 has the
            // higher id and ranks 3.
            Result rank = run(db,
                              "SELECT count(*) + 1 FROM scores WHERE score > $1 OR (score = $1 "
                              "AND (played_ms < $2 OR (played_ms = $2 AND id < $3)))",
                              {number(score.score), number(score.playedMs), number(stored.id)});
            stored.rank = rank.integer(0, 0);
            transaction.commit();
            return stored;
        });
    }

    std::vector<ScoreRow> bestScores(int limit) override {
        return with(true, [&](PGconn* db) {
            Result rows = run(db,
                              "SELECT id, name, score, played_ms FROM scores "
                              "ORDER BY score DESC, played_ms, id LIMIT $1",
                              {number(limit)});
            std::vector<ScoreRow> best;
            // The list starts at the top, so row 0 has rank 1. The ORDER BY must stay in step with
            // the count in addScore, or the two ranks would disagree.
            for (int row = 0; row < rows.rows(); ++row)
                best.push_back({rows.integer(row, 0), row + 1, rows.text(row, 1),
                                rows.integer(row, 2), rows.integer(row, 3)});
            return best;
        });
    }

    std::optional<std::vector<std::uint8_t>> replay(std::int64_t id) override {
        return with(true, [&](PGconn* db) -> std::optional<std::vector<std::uint8_t>> {
            // The final true asks for binary, so the value is the raw bytes and not PostgreSQL's
            // text form of them. They are copied out before read frees them.
            Result read =
                run(db, "SELECT bytes FROM replays WHERE score_id = $1", {number(id)}, true);
            if (read.rows() == 0) return std::nullopt;
            auto data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(read.handle, 0, 0));
            return std::vector<std::uint8_t>(data, data + PQgetlength(read.handle, 0, 0));
        });
    }

    ConnectionPool<Connection> pool_;
};

}  // namespace

// Throws StoreUnavailable when connecting or migrating fails.
std::unique_ptr<WorldStore> openPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

}  // namespace triovang
