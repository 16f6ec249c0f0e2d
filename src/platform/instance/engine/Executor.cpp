#include "Executor.h"

#include "Compiled.h"
#include "DmlPath.h"
#include "OraError.h"
#include "Session.h"
#include "TransactionModel.h"
#include "Values.h"
#include "ddl/Ddl.h"
#include "storage/Sqlite.h"

#include <mutex>

namespace inst {

namespace {

std::mutex handlerMutex;
PlsqlHandler& plsqlHandler()
{
    static PlsqlHandler handler;
    return handler;
}

ora::ColumnInfo describe(const sql::ResultColumn& c)
{
    ora::ColumnInfo info;
    info.name = QString::fromStdString(c.name);
    info.type = dataTypeOf(c.type, c.ora.name);
    if (c.ora.hasLengthLimit() || info.type == ora::DataType::Varchar2 || info.type == ora::DataType::Char)
        info.size = c.ora.length > 0 ? c.ora.length : 4000;
    else if (info.type == ora::DataType::Number || info.type == ora::DataType::Date)
        info.size = c.ora.length;
    info.precision = c.ora.precision > 0 ? c.ora.precision : 0;
    info.scale = c.ora.scale > 0 ? c.ora.scale : 0;
    info.nullable = c.nullable;
    if (c.baseTable) {
        info.baseOwner = QString::fromStdString(c.baseTable->owner);
        info.baseTable = QString::fromStdString(c.baseTable->name);
        info.baseColumn = QString::fromStdString(c.baseColumn);
    }
    return info;
}

} // namespace

void setPlsqlHandler(PlsqlHandler handler)
{
    std::lock_guard lock(handlerMutex);
    plsqlHandler() = std::move(handler);
}

Cursor::Cursor(Session& session, std::shared_ptr<Compiled> compiled, sqlite3_stmt* st, bool owned)
    : session_(&session), compiled_(std::move(compiled)), st_(st), owned_(owned)
{
    for (const sql::ResultColumn& c : compiled_->tr.columns)
        columns_.push_back(describe(c));
}

Cursor::Cursor(std::shared_ptr<Compiled> compiled, std::vector<ora::Row> rows)
    : compiled_(std::move(compiled)), done_(true), buffered_(std::move(rows))
{
    for (const sql::ResultColumn& c : compiled_->tr.columns)
        columns_.push_back(describe(c));
}

Cursor::~Cursor()
{
    close();
}

void Cursor::close()
{
    if (!st_) return;
    if (owned_) {
        sqlite3_finalize(st_);
    } else {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        for (size_t i = 0; i < compiled_->prepared.size(); ++i)
            if (compiled_->prepared[i] == st_) compiled_->busy[i] = 0;
    }
    st_ = nullptr;
    done_ = true;
    hasPending_ = false;
}

bool Cursor::readRow(ora::Row& row)
{
    if (done_ || !st_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_DONE) {
        done_ = true;
        return false;
    }
    if (rc != SQLITE_ROW) {
        const std::string msg = sqlite3_errmsg(sqlite3_db_handle(st_));
        close();
        throwSqliteMessage(rc, msg);
    }
    row.clear();
    const auto& cols = compiled_->tr.columns;
    row.reserve(cols.size());
    for (size_t i = 0; i < cols.size(); ++i)
        row.push_back(columnValue(st_, int(i), cols[i].type));
    return true;
}

void Cursor::prime()
{
    hasPending_ = readRow(pending_);
}

int Cursor::fetch(int maxRows, std::vector<ora::Row>& out)
{
    int n = 0;
    while (n < maxRows) {
        if (bufferedAt_ < buffered_.size()) {
            out.push_back(std::move(buffered_[bufferedAt_++]));
        } else if (hasPending_) {
            out.push_back(std::move(pending_));
            hasPending_ = false;
        } else {
            ora::Row row;
            if (!readRow(row)) break;
            out.push_back(std::move(row));
        }
        ++n;
        ++fetched_;
    }
    if (n < maxRows && !hasPending_ && bufferedAt_ >= buffered_.size()) close();
    return n;
}

namespace {

ExecResult runQuery(Session& session, const std::shared_ptr<Compiled>& c, ora::BindSet& binds)
{
    ExecResult r;
    if (c->tr.usesSequence) {
        // NEXTVAL writes the sequence: the query runs to its end in one write transaction.
        StatementTransaction tx(session.db(), true);
        std::vector<ora::Row> rows;
        {
            PreparedUse use(session.db(), *c, 0, c->tr.sql);
            bindAll(use.get(), c->tr.binds, binds);
            bool owned = false;
            sqlite3_stmt* st = use.release(owned);
            Cursor reader(session, c, st, owned);
            while (reader.fetch(1000, rows) > 0) {
            }
        }
        tx.commit();
        r.cursor = std::make_unique<Cursor>(c, std::move(rows));
    } else {
        PreparedUse use(session.db(), *c, 0, c->tr.sql);
        bindAll(use.get(), c->tr.binds, binds);
        bool owned = false;
        sqlite3_stmt* st = use.release(owned);
        r.cursor = std::make_unique<Cursor>(session, c, st, owned);
        r.cursor->prime();
    }
    if (c->tr.forUpdate) {
        transactionModel().forUpdate(session, c->tr.sql, c->tr.nowait);
        session.setInTransaction(true);
    }
    return r;
}

} // namespace

ExecResult executeStatement(Session& session, const std::string& text, ora::BindSet& binds)
{
    session.beginCall();
    std::shared_ptr<Compiled> c = session.compile(text);
    ExecResult r;
    switch (c->kind) {
    case ora::StatementKind::Query:
        return runQuery(session, c, binds);
    case ora::StatementKind::Dml:
        if (c->ast->kind == sql::StmtKind::LockTable) {
            runLockTable(session, static_cast<const sql::LockTableStmt&>(*c->ast));
            return r;
        }
        r.rowsProcessed = runDml(session, *c, binds);
        return r;
    case ora::StatementKind::PlSql: {
        PlsqlHandler handler;
        {
            std::lock_guard lock(handlerMutex);
            handler = plsqlHandler();
        }
        if (!handler) {
            if (runBuiltinUnitStatement(session, *c->ast)) return r;
            throw oraError(6550, {"1", "1", "PLS-00103: PL/SQL is not available in this instance"});
        }
        return handler(session, *c, binds);
    }
    default:
        runDdl(session, *c->ast);
        return r;
    }
}

} // namespace inst
