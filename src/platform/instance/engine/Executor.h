#pragma once

#include "Driver.h"
#include "OpenCursors.h"
#include "SqlTrace.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace inst {

class Session;
struct Compiled;
class TextReuse;

// The open cursor of a query: rows are read from SQLite as the client fetches.
class Cursor final : public SnapshotHolder
{
public:
    Cursor(Session& session, std::shared_ptr<Compiled> compiled, sqlite3_stmt* st, bool owned);
    // A cursor over rows already read (queries that had to finish in their
    // statement's transaction, such as those drawing sequence numbers).
    Cursor(std::shared_ptr<Compiled> compiled, std::vector<ora::Row> rows);
    ~Cursor() override;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const std::vector<ora::ColumnInfo>& columns() const;
    int fetch(int maxRows, std::vector<ora::Row>& out);
    std::int64_t rowsFetched() const { return fetched_; }
    void close();

    // Reads the first row, so that errors of the query surface at execute.
    void prime();
    // The cursor's fetches write FETCH lines to the trace of the call that opened it.
    void traceAs(const TracedCursor& traced) { traced_ = traced; }
    // Reads the rest of the rows into memory and ends the read on SQLite, so
    // that the connection can write; the client fetches the same rows.
    void park();
    void releaseSnapshot() override { park(); }

private:
    bool readRow(ora::Row& row);
    int fetchRows(int maxRows, std::vector<ora::Row>& out);
    void releaseStatement();
    Session* session_ = nullptr;
    std::shared_ptr<Compiled> compiled_;
    sqlite3_stmt* st_ = nullptr;
    bool owned_ = false;
    bool done_ = false;
    bool hasPending_ = false;
    ora::Row pending_;
    std::vector<ora::Row> buffered_;
    size_t bufferedAt_ = 0;
    std::int64_t fetched_ = 0;
    std::vector<TextReuse> reuse_; // per result column
    bool closeReported_ = false;
    TracedCursor traced_;
};

struct ExecResult
{
    std::int64_t rowsProcessed = 0;
    std::unique_ptr<Cursor> cursor;
    bool compiledWithErrors = false;
};

// Runs one client statement on the session.
ExecResult executeStatement(Session& session, const std::string& text, ora::BindSet& binds);

// Statements that are no query and no DML: DDL, transaction control, session
// and system settings, PL/SQL. The PL/SQL layer registers its handler.
using PlsqlHandler = std::function<ExecResult(Session&, const Compiled&, ora::BindSet&)>;
void setPlsqlHandler(PlsqlHandler handler);

} // namespace inst
