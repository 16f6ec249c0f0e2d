#include "Sqlite.h"

#include "OraError.h"

#include <cctype>
#include <vector>

namespace inst {

bool isDataFileFailure(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_IOERR;
}

namespace {

// "SELECT", "INSERT", ...: the kind of statement SQLite ran, all that an internal error
// tells; SQLite's own words stay out of the instance's messages.
std::string statementKind(std::string_view sql)
{
    size_t at = 0;
    while (at < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[at])))
        ++at;
    std::string kind;
    for (; at < sql.size() && std::isalpha(static_cast<unsigned char>(sql[at])); ++at)
        kind += char(std::toupper(static_cast<unsigned char>(sql[at])));
    return kind.empty() ? std::string("SQL") : kind;
}

// data.db damaged, foreign or unreadable: the server's errors of a data file, naming it.
// SQLite does not say which page failed, but a foreign file fails at its header.
OraError fileError(int rc, const std::string& path)
{
    int code = 1115;
    std::vector<std::string> args{"1", "?"};
    std::string cause;
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        args[1] = "1";
        cause = "\n" + oraError(27048).text();
        break;
    case SQLITE_CORRUPT:
        code = 1578;
        break;
    case SQLITE_CANTOPEN:
        code = 1157;
        args = {"1"};
        break;
    default:
        if (rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_TRUNCATE) code = 1114;
        break;
    }
    return OraError(code, oraError(code, args).text() + "\n" + oraError(1110, {"1", path}).text() + cause);
}

} // namespace

SqliteDb::SqliteDb(const std::string& path, bool create)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        throwOpenFailure(rc, path);
    }
    sqlite3_extended_result_codes(db_, 1);
}

SqliteDb::~SqliteDb()
{
    if (db_) sqlite3_close_v2(db_);
}

SqliteDb& SqliteDb::operator=(SqliteDb&& o) noexcept
{
    if (this != &o) {
        if (db_) sqlite3_close_v2(db_);
        db_ = o.db_;
        o.db_ = nullptr;
    }
    return *this;
}

void SqliteDb::execOn(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        throwSqliteError(db, rc, sql);
    }
}

SqliteStmt::SqliteStmt(sqlite3* db, std::string_view sql)
{
    const int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
    if (rc != SQLITE_OK) throwSqliteError(db, rc, sql);
}

SqliteStmt::~SqliteStmt()
{
    if (st_) sqlite3_finalize(st_);
}

SqliteStmt& SqliteStmt::operator=(SqliteStmt&& o) noexcept
{
    if (this != &o) {
        if (st_) sqlite3_finalize(st_);
        st_ = o.st_;
        o.st_ = nullptr;
    }
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, std::int64_t v)
{
    sqlite3_bind_int64(st_, i, v);
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, double v)
{
    sqlite3_bind_double(st_, i, v);
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, std::string_view v)
{
    if (v.empty())
        sqlite3_bind_null(st_, i);
    else
        sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStmt& SqliteStmt::bindNull(int i)
{
    sqlite3_bind_null(st_, i);
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, const std::optional<std::int64_t>& v)
{
    return v ? bind(i, *v) : bindNull(i);
}

bool SqliteStmt::step()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(st_);
    const std::string sql = sqlite3_sql(st_);
    sqlite3_reset(st_);
    throwSqliteError(db, rc, sql);
}

void SqliteStmt::run()
{
    while (step()) {
    }
    reset();
}

void SqliteStmt::reset()
{
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

std::string SqliteStmt::text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st_, col))) : std::string();
}

std::optional<std::int64_t> SqliteStmt::optI64(int col) const
{
    if (isNull(col)) return std::nullopt;
    return i64(col);
}

unsigned dataVersion(sqlite3* db)
{
    unsigned version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

void syncWal(sqlite3* db)
{
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal && wal->pMethods)
        wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
}


void throwOpenFailure(int rc, const std::string& path)
{
    if (isDataFileFailure(rc)) throw fileError(rc, path);
    throw oraError(1034);
}

void throwSqliteError(sqlite3* db, int rc, std::string_view sql)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (oraCodeOf(msg) == 0 && isDataFileFailure(code) && db) {
        const char* path = sqlite3_db_filename(db, "main");
        throw fileError(code, path ? path : "");
    }
    throwSqliteMessage(code, msg, sql);
}

void throwStepError(sqlite3_stmt* st, int rc)
{
    const char* sql = sqlite3_sql(st);
    throwSqliteError(sqlite3_db_handle(st), rc, sql ? sql : "");
}

void throwSqliteMessage(int rc, const std::string& msg, std::string_view sql)
{
    if (int code = oraCodeOf(msg); code != 0) throw OraError(code, msg);
    switch (rc & 0xff) {
    case SQLITE_INTERRUPT:
        throw oraError(1013);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw oraError(54);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) throw UniqueViolation(msg);
        break;
    case SQLITE_FULL:
        throw OraError(1653, "ORA-01653: unable to extend table");
    case SQLITE_NOMEM:
        throw oraError(4030, {"?", statementKind(sql)});
    case SQLITE_ERROR:
        // A statement more deeply nested than SQLite's own limits take it.
        for (const char* tooDeep : {"parser stack overflow", "Expression tree is too large", "too many terms in compound"})
            if (msg.find(tooDeep) != std::string::npos) throw OraError(3095, "ORA-03095: expression level is too deep");
        break;
    default:
        break;
    }
    throw oraError(600, {statementKind(sql)});
}

std::string sqlIdent(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string sqlText(std::string_view text)
{
    // SQLite's SQL text ends at a NUL: a text holding one is written as its bytes.
    if (text.find('\0') != std::string_view::npos) {
        static const char* digits = "0123456789ABCDEF";
        std::string out = "CAST(X'";
        for (unsigned char c : text) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out + "' AS TEXT)";
    }
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

} // namespace inst
