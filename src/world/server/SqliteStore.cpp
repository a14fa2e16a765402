/*
 * Keeps scores, their replays and the tickets already spent in a SQLite file. Each request borrows
 * a connection from a pool, runs its prepared statements on it and gives it back. Opening the
 * store brings the schema up to date before the first request. A score is written in one
 * transaction with its ticket and replay, so either all three are stored or none is. SQLite errors
 * leave as StoreUnavailable, except a broken constraint where a statement is run to find out about
 * one.
 */
#include "world/server/SqliteStore.h"

#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "world/server/ConnectionPool.h"

namespace triovang {
namespace {

// Each step of the schema, in order; a database records how many it has had.
constexpr const char* migrations[] = {
    R"(CREATE TABLE used_tickets (ticket_id TEXT PRIMARY KEY, used_ms INTEGER NOT NULL);
       CREATE TABLE scores (id INTEGER PRIMARY KEY AUTOINCREMENT,
                            ticket_id TEXT NOT NULL UNIQUE REFERENCES used_tickets (ticket_id),
                            name TEXT NOT NULL, score INTEGER NOT NULL,
                            played_ms INTEGER NOT NULL, submitted_ms INTEGER NOT NULL);
       CREATE INDEX scores_by_rank ON scores (score DESC, played_ms, id);
       CREATE TABLE replays (score_id INTEGER PRIMARY KEY REFERENCES scores (id),
                             bytes BLOB NOT NULL);)",
};
// The number of entries above, now 1. A later change to the schema belongs in a new entry at the
// end: a database that has recorded a step never runs it again, so editing an old entry would not
// reach it.
constexpr int schemaVersion = sizeof migrations / sizeof migrations[0];

// Owns one connection. The handle may still be null when opening failed, which sqlite3_close_v2
// accepts.
struct Database {
    sqlite3* handle = nullptr;
    ~Database() { sqlite3_close_v2(handle); }
};

// The message is read from the connection, so this must run before another call on it replaces the
// error. A null db is what sqlite3_open_v2 leaves when it cannot allocate one.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreUnavailable(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first, because SQLite allocated the message and it has to be freed before the
        // throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreUnavailable(std::string("database: ") + text);
    }
}

// One prepared statement, its parameters bound by position and never spliced into its text.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            fail(db, "database");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions count from 1, while the columns read further down count from 0. Returning the
    // statement lets the binds and the step be chained on a temporary.
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int index, const std::vector<std::uint8_t>& bytes) {
        check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row; false at the end.
    bool step() {
        int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        fail(db_, "database");
    }
    // Runs a statement that may break a constraint: false when it did.
    bool stepUnlessConstraint() {
        int result = sqlite3_step(statement_);
        if (result == SQLITE_DONE || result == SQLITE_ROW) return true;
        // The low byte is the primary code, whatever extended code arrives: a primary key
        // violation may come as 1555, and 1555 & 0xFF is 19, SQLITE_CONSTRAINT.
        if ((result & 0xFF) == SQLITE_CONSTRAINT) return false;
        fail(db_, "database");
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        // The text is fetched before its length, since the fetch may convert the value and so
        // change the byte count. Taking the length from SQLite keeps any NUL inside the text; a
        // NULL column gives an empty string.
        auto bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes
                   ? std::string(bytes,
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
    }
    std::vector<std::uint8_t> blob(int column) {
        auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
        return std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(statement_, column));
    }

  private:
    void check(int result) {
        if (result != SQLITE_OK) fail(db_, "database");
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// A transaction rolled back unless committed, whatever leaves the scope.
class Transaction {
  public:
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // and could then fail after a read because another connection had written in between.
    explicit Transaction(sqlite3* db) : db_(db) { execute(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Calls SQLite directly and ignores the result, because execute throws and a destructor
        // must not.
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        execute(db_, "COMMIT");
        // Reached only when COMMIT succeeded; if it threw, the destructor still rolls back.
        open_ = false;
    }

  private:
    sqlite3* db_;
    bool open_ = true;
};

std::unique_ptr<Database> openDatabase(const std::string& path) {
    auto db = std::make_unique<Database>();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must never use one
    // connection at the same time. The pool lends each out to one piece of work.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db->handle, flags, nullptr) != SQLITE_OK)
        fail(db->handle, "database " + path);
    // Writers queue for each other for up to 5 s instead of failing at once.
    sqlite3_busy_timeout(db->handle, 5000);
    // The journal mode is stored in the database file, but the two settings after it belong to the
    // connection and must be made on each one. Without the last, SQLite would not enforce the
    // REFERENCES clauses.
    execute(db->handle, "PRAGMA journal_mode = WAL");
    execute(db->handle, "PRAGMA synchronous = FULL");
    execute(db->handle, "PRAGMA foreign_keys = ON");
    return db;
}

// Reading the version, running the missing steps and recording the new version share one
// transaction. A failure halfway leaves the old schema with its old number, and a second server
// opening the same new file waits, then finds the work done.
void migrate(sqlite3* db) {
    Transaction transaction(db);
    execute(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // A database without a row counts as version 0 and gets each step; recorded then decides
    // between INSERT and UPDATE.
    int version = 0;
    bool recorded = false;
    {
        Statement read(db, "SELECT version FROM schema_version");
        if (read.step()) {
            version = static_cast<int>(read.integer(0));
            recorded = true;
        }
    }
    // An older server must not write to tables whose layout it does not know.
    if (version > schemaVersion)
        throw StoreUnavailable("database has schema version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(schemaVersion));
    for (int step = version; step < schemaVersion; ++step) execute(db, migrations[step]);
    if (!recorded)
        Statement(db, "INSERT INTO schema_version (version) VALUES (?)")
            .bind(1, schemaVersion)
            .step();
    else
        Statement(db, "UPDATE schema_version SET version = ?").bind(1, schemaVersion).step();
    transaction.commit();
}

class SqliteStore : public WorldStore {
  private:
    // Runs work on a borrowed connection. The result has to own its data, because the connection
    // is back in the pool before the caller sees it. If work throws, giveBack is skipped and the
    // connection does not return to the pool.
    template <class Work>
    auto with(Work work) {
        auto db = pool_.take();
        auto result = work(db->handle);
        pool_.giveBack(std::move(db));
        return result;
    }

  public:
    // Migrates once, on the first connection; those opened later find the schema in place.
    explicit SqliteStore(std::string path) : pool_([path] { return openDatabase(path); }) {
        auto db = pool_.take();
        migrate(db->handle);
        pool_.giveBack(std::move(db));
    }

    bool ticketUsed(const std::string& ticketId) override {
        return with([&](sqlite3* db) {
            return Statement(db, "SELECT 1 FROM used_tickets WHERE ticket_id = ?")
                .bind(1, ticketId)
                .step();
        });
    }

    std::optional<StoredScore> addScore(const NewScore& score) override {
        // SQLite has one writer at a time: this server's writers queue here, in order, rather
        // than in SQLite's busy wait, whose growing sleeps would make the slowest wait for
        // seconds. The busy wait still orders them with another process on the same file.
        std::lock_guard writing(writeMutex_);
        return with([&](sqlite3* db) -> std::optional<StoredScore> {
            Transaction transaction(db);
            // The primary key decides whether the ticket is new, with no gap between looking and
            // writing in which a second request could slip through. This row must also come first,
            // because the score refers to it. On a duplicate the transaction is rolled back and
            // nothing is stored.
            if (!Statement(db, "INSERT INTO used_tickets (ticket_id, used_ms) VALUES (?, ?)")
                     .bind(1, score.ticketId)
                     .bind(2, score.submittedMs)
                     .stepUnlessConstraint())
                return std::nullopt;
            Statement(db,
                      "INSERT INTO scores (ticket_id, name, score, played_ms, submitted_ms) "
                      "VALUES (?, ?, ?, ?, ?)")
                .bind(1, score.ticketId)
                .bind(2, score.name)
                .bind(3, score.score)
                .bind(4, score.playedMs)
                .bind(5, score.submittedMs)
                .step();
            StoredScore stored;
            // The id column is SQLite's rowid, so this is the id of the score just inserted on
            // this connection.
            stored.id = sqlite3_last_insert_rowid(db);
            Statement(db, "INSERT INTO replays (score_id, bytes) VALUES (?, ?)")
                .bind(1, stored.id)
                .bindBlob(2, score.replay)
                .step();
            // Counts the rows ahead of the new one: a higher score, or the same score played
            // earlier, or at the same time with a lower id. With 900 and an earlier 700 in the
            // table, a new 700 has two rows ahead and gets rank 3. The new row is already in the
            // table but never counts itself.
            Statement rank(db,
                           "SELECT count(*) + 1 FROM scores WHERE score > ?1 OR (score = ?1 AND "
                           "(played_ms < ?2 OR (played_ms = ?2 AND id < ?3)))");
            rank.bind(1, score.score).bind(2, score.playedMs).bind(3, stored.id).step();
            stored.rank = rank.integer(0);
            transaction.commit();
            return stored;
        });
    }

    // The order must match the rank query in addScore, or the rank told to a player would differ
    // from the place in this list. Ranks are the positions: best is still empty for the first row,
    // which gets 0 + 1.
    std::vector<ScoreRow> bestScores(int limit) override {
        return with([&](sqlite3* db) {
            Statement rows(db,
                           "SELECT id, name, score, played_ms FROM scores "
                           "ORDER BY score DESC, played_ms, id LIMIT ?");
            rows.bind(1, limit);
            std::vector<ScoreRow> best;
            while (rows.step())
                best.push_back({rows.integer(0), static_cast<std::int64_t>(best.size()) + 1,
                                rows.text(1), rows.integer(2), rows.integer(3)});
            return best;
        });
    }

    std::optional<std::vector<std::uint8_t>> replay(std::int64_t id) override {
        return with([&](sqlite3* db) -> std::optional<std::vector<std::uint8_t>> {
            Statement read(db, "SELECT bytes FROM replays WHERE score_id = ?");
            read.bind(1, id);
            if (!read.step()) return std::nullopt;
            return read.blob(0);
        });
    }

    ConnectionPool<Database> pool_;
    // Held by addScore for its whole transaction; the reading methods do not take it.
    std::mutex writeMutex_;
};

}  // namespace

std::unique_ptr<WorldStore> openSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace triovang
