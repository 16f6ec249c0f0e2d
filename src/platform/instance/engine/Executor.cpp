#include "Executor.h"

#include "Compiled.h"
#include "DmlPath.h"
#include "OpenCursors.h"
#include "OraError.h"
#include "Session.h"
#include "SessionEvents.h"
#include "TransactionModel.h"
#include "Values.h"
#include "WriteHold.h"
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

static const std::vector<ora::ColumnInfo>& describedColumns(Compiled& c)
{
    if (c.describe.size() != c.tr.columns.size()) {
        c.describe.clear();
        for (const sql::ResultColumn& col : c.tr.columns)
            c.describe.push_back(describe(col));
    }
    return c.describe;
}

Cursor::Cursor(Session& session, std::shared_ptr<Compiled> compiled, sqlite3_stmt* st, bool owned)
    : session_(&session), compiled_(std::move(compiled)), st_(st), owned_(owned)
{
    if (st_) snapshotHeld(sqlite3_db_handle(st_), this);
}

Cursor::Cursor(std::shared_ptr<Compiled> compiled, std::vector<ora::Row> rows)
    : compiled_(std::move(compiled)), done_(true), buffered_(std::move(rows))
{
}

const std::vector<ora::ColumnInfo>& Cursor::columns() const
{
    return describedColumns(*compiled_);
}

Cursor::~Cursor()
{
    close();
}

void Cursor::releaseStatement()
{
    if (!st_) return;
    snapshotReleased(sqlite3_db_handle(st_), this);
    if (owned_) {
        sqlite3_finalize(st_);
    } else {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        for (size_t i = 0; i < compiled_->prepared.size(); ++i)
            if (compiled_->prepared[i] == st_) compiled_->busy[i] = 0;
    }
    st_ = nullptr;
}

void Cursor::park()
{
    if (!st_) return;
    std::vector<ora::Row> rest(std::make_move_iterator(buffered_.begin() + std::ptrdiff_t(bufferedAt_)),
                               std::make_move_iterator(buffered_.end()));
    if (hasPending_) rest.push_back(std::move(pending_));
    hasPending_ = false;
    ora::Row row;
    while (readRow(row))
        rest.push_back(std::move(row));
    buffered_ = std::move(rest);
    bufferedAt_ = 0;
    releaseStatement();
    done_ = true;
}

void Cursor::close()
{
    releaseStatement();
    done_ = true;
    hasPending_ = false;
    if (session_ && !closeReported_) {
        closeReported_ = true;
        sessionEvents().cursorClosed(*session_, *compiled_, fetched_);
    }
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
        // The error is read from the statement before closing it.
        try {
            throwStepError(st_, rc);
        } catch (...) {
            close();
            throw;
        }
    }
    row.clear();
    const auto& cols = compiled_->tr.columns;
    row.reserve(cols.size());
    if (reuse_.size() != cols.size()) reuse_.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i)
        row.push_back(columnValue(st_, int(i), cols[i].type, &reuse_[i]));
    return true;
}

void Cursor::prime()
{
    hasPending_ = readRow(pending_);
}

int Cursor::fetch(int maxRows, std::vector<ora::Row>& out)
{
    if (!traced_.session || !traced_.session->sqlTrace()) return fetchRows(maxRows, out);
    TraceCall call(*traced_.session, traced_.cursor, traced_.depth);
    const int n = fetchRows(maxRows, out);
    call.fetched(n);
    return n;
}

int Cursor::fetchRows(int maxRows, std::vector<ora::Row>& out)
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

std::vector<ora::Row> readAll(Session& session, const std::shared_ptr<Compiled>& c, ora::BindSet& binds)
{
    std::vector<ora::Row> rows;
    PreparedUse use(session.db(), *c, 0, c->tr.sql);
    bindAll(use.get(), c->tr.binds, binds);
    bool owned = false;
    sqlite3_stmt* st = use.release(owned);
    Cursor reader(session, c, st, owned);
    while (reader.fetch(1000, rows) > 0) {
    }
    return rows;
}

ExecResult runQueryOnce(Session& session, const std::shared_ptr<Compiled>& plain, ora::BindSet& binds)
{
    TransactionModel& model = transactionModel();
    ExecResult r;
    std::shared_ptr<void> snapshot;
    if (plain->tr.usesSequence || plain->tr.forUpdate) {
        // NEXTVAL writes the sequence and FOR UPDATE locks every row it reads: the
        // query runs to its end in one write transaction.
        StatementTransaction tx(session.db(), true);
        const std::shared_ptr<Compiled> c = model.readConsistent(session, plain, snapshot, {});
        std::vector<ora::Row> rows = readAll(session, c, binds);
        snapshot.reset();
        if (c->tr.forUpdate) model.forUpdate(session, c->tr.sql, c->tr.lockWait);
        tx.commit();
        r.cursor = std::make_unique<Cursor>(c, std::move(rows));
    } else {
        const std::shared_ptr<Compiled> c = model.readConsistent(session, plain, snapshot, {});
        PreparedUse use(session.db(), *c, 0, c->tr.sql);
        bindAll(use.get(), c->tr.binds, binds);
        bool owned = false;
        sqlite3_stmt* st = use.release(owned);
        r.cursor = std::make_unique<Cursor>(session, c, st, owned);
        r.cursor->prime();
    }
    if (plain->tr.forUpdate) session.setInTransaction(true);
    return r;
}

ExecResult runQuery(Session& session, const std::shared_ptr<Compiled>& c, ora::BindSet& binds)
{
    return withLockRetry(session, [&] { return runQueryOnce(session, c, binds); });
}

ExecResult runCompiled(Session& session, const std::shared_ptr<Compiled>& c, ora::BindSet& binds)
{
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

} // namespace

namespace {

// The call's snapshot, held from the call's first look at data.db until its
// query has begun. A DML statement's write transaction begins on it when no
// one committed since (else it lets it go and begins anew, as for a reading
// cursor); other kinds let it go before they run: they read and write in
// transactions of their own.
class CallSnapshot
{
public:
    explicit CallSnapshot(Session& session) : session_(session) {}
    ~CallSnapshot() { release(); }
    void hold() { held_ = session_.holdCallSnapshot(); }
    void release()
    {
        if (held_) session_.releaseCallSnapshot();
        held_ = false;
    }

private:
    Session& session_;
    bool held_ = false;
};

// How a call of the statement treats the write its session may hold: DML that
// takes no sequence number holds; transaction control works inside the hold or
// ends it; the rest may run long or wait, and lets the others write first.
WriteHold::Call holdOf(const Compiled& c)
{
    if (c.kind == ora::StatementKind::Transaction) return WriteHold::Call::Keeps;
    const bool local = !c.tr.targetDb || !c.tr.targetDb->remote;
    if (c.kind == ora::StatementKind::Dml && c.ast->kind != sql::StmtKind::LockTable && !c.tr.usesSequence && local)
        return WriteHold::Call::Holds;
    return WriteHold::Call::Ends;
}

// The call's part in the session's write hold.
class CallHold
{
public:
    explicit CallHold(Session& session) : hold_(session.writeHold()) {}
    ~CallHold()
    {
        if (begun_) hold_.callEnds();
    }
    void begin(const Compiled& c)
    {
        hold_.callBegins(holdOf(c));
        begun_ = true;
    }

private:
    WriteHold& hold_;
    bool begun_ = false;
};

// A query that only reads, or a DML statement: it can begin on the call's snapshot.
bool beginsOnCallSnapshot(const Compiled& c)
{
    if (c.kind == ora::StatementKind::Dml) return true;
    return c.kind == ora::StatementKind::Query && !c.tr.usesSequence && !c.tr.forUpdate;
}

} // namespace

ExecResult executeStatement(Session& session, const std::string& text, ora::BindSet& binds)
{
    SessionEvents& events = sessionEvents();
    std::shared_ptr<Compiled> c;
    CallSnapshot snapshot(session);
    CallHold hold(session);
    try {
        snapshot.hold();
        events.callStarted(session, text);
        session.beginCall();
        TraceCall trace(session);
        const std::uint64_t misses = session.compileMisses();
        c = session.compile(text);
        trace.parsed(*c, session.compileMisses() != misses);
        hold.begin(*c);
        if (!beginsOnCallSnapshot(*c)) snapshot.release();
        ExecResult r = runCompiled(session, c, binds);
        snapshot.release();
        if (trace) {
            trace.executed(r.rowsProcessed);
            if (r.cursor) r.cursor->traceAs({&session, trace.cursor(), trace.depth()});
        }
        events.callEnded(session, c.get(), r.rowsProcessed, false);
        return r;
    } catch (...) {
        snapshot.release();
        events.callEnded(session, c.get(), 0, true);
        throw;
    }
}

} // namespace inst
