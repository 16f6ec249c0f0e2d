#pragma once

#include "OraError.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inst {

// A thin owner of one SQLite connection and helpers for the engine's own
// (already translated) SQL. Errors become inst::OraError: our functions report
// "ORA-nnnnn: ..." texts, other SQLite failures map to the nearest server code.
class SqliteDb
{
public:
    SqliteDb() = default;
    explicit SqliteDb(const std::string& path, bool create = false);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    SqliteDb(SqliteDb&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
    SqliteDb& operator=(SqliteDb&& o) noexcept;

    sqlite3* handle() const { return db_; }
    // Runs statements without results (several separated by ";").
    void exec(const std::string& sql) const { execOn(db_, sql); }
    static void execOn(sqlite3* db, const std::string& sql);
    std::int64_t lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_ = nullptr;
};

// A prepared statement with positional binds (1-based) and typed column reads.
class SqliteStmt
{
public:
    SqliteStmt() = default;
    SqliteStmt(sqlite3* db, std::string_view sql);
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;
    SqliteStmt(SqliteStmt&& o) noexcept : st_(o.st_) { o.st_ = nullptr; }
    SqliteStmt& operator=(SqliteStmt&& o) noexcept;

    sqlite3_stmt* handle() const { return st_; }
    bool valid() const { return st_ != nullptr; }

    SqliteStmt& bind(int i, std::int64_t v);
    SqliteStmt& bind(int i, int v) { return bind(i, std::int64_t(v)); }
    SqliteStmt& bind(int i, double v);
    SqliteStmt& bind(int i, std::string_view v); // an empty text binds NULL
    SqliteStmt& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
    SqliteStmt& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
    SqliteStmt& bindNull(int i);
    SqliteStmt& bind(int i, const std::optional<std::int64_t>& v);

    // One step; true while a row is available. Throws on failure.
    bool step();
    // Steps to the end (statements without rows).
    void run();
    void reset();

    bool isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
    std::int64_t i64(int col) const { return sqlite3_column_int64(st_, col); }
    double real(int col) const { return sqlite3_column_double(st_, col); }
    std::string text(int col) const;
    std::optional<std::int64_t> optI64(int col) const;

private:
    sqlite3_stmt* st_ = nullptr;
};

// A unique index refused a row; the engine names the constraint from the
// "UNIQUE constraint failed: OWNER.TABLE.COL, ..." detail.
class UniqueViolation : public OraError
{
public:
    explicit UniqueViolation(std::string detail)
        : OraError(1, "ORA-00001: unique constraint violated"), detail_(std::move(detail))
    {
    }
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

// The version of data.db that the connection's open transaction reads: it
// changes when another connection has committed since the connection's last
// transaction (meaningless while none is open).
unsigned dataVersion(sqlite3* db);
// Makes the connection's last commit durable: syncs its WAL.
void syncWal(sqlite3* db);

// Raises the OraError that matches the connection's last failure.
// An internal error says only the kind of the failed statement (its SQL's first word);
// a damaged, foreign or unreadable data.db is the server's error naming the file.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, std::string_view sql = {});
// The same for a statement whose step failed.
[[noreturn]] void throwStepError(sqlite3_stmt* st, int rc);
[[noreturn]] void throwSqliteMessage(int rc, const std::string& message, std::string_view sql = {});
// A connection to the file that could not be opened or read.
[[noreturn]] void throwOpenFailure(int rc, const std::string& path);
// A failure of the file itself (damaged, foreign, unreadable), not of a statement.
bool isDataFileFailure(int rc);

// Quotes a SQLite identifier ("a""b").
std::string sqlIdent(std::string_view name);
// Quotes a SQLite text literal ('it''s').
std::string sqlText(std::string_view text);

} // namespace inst
