#include "ChangeRecords.h"
#include "HeldRecords.h"
#include "LockChecks.h"
#include "LockModes.h"
#include "Registry.h"
#include "SessionState.h"
#include "StateLayer.h"
#include "Undo.h"
#include "UniqueKeys.h"
#include "engine/Clock.h"
#include "engine/Session.h"
#include "engine/WriteHold.h"
#include "sql/Translator.h"

#include <algorithm>
#include <set>
#include <sqlite3.h>

namespace inst::state {

namespace {

// The end of the statement's WAIT n, counted from its first wait.
std::optional<std::chrono::steady_clock::time_point> lockDeadline(SessionState& st, const sql::LockWait& wait)
{
    if (wait.seconds < 0) return std::nullopt;
    if (!st.lockDeadline) st.lockDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait.seconds);
    return st.lockDeadline;
}

// The rollback segment of a new transaction: the one SET TRANSACTION named,
// else the online segments in turn (SYSTEM only when it is the only one).
int chooseSegment(SessionState& st)
{
    const std::string& named = st.session.rollbackSegment();
    if (!named.empty()) {
        SqliteStmt& q = st.sql("SELECT \"US#\" FROM \"SYS.UNDO$\" WHERE \"NAME\"=?1");
        q.bind(1, named);
        const int usn = q.step() ? int(q.i64(0)) : 0;
        q.reset();
        return usn;
    }
    std::vector<int> online;
    SqliteStmt& q = st.sql("SELECT \"US#\" FROM \"SYS.UNDO$\" WHERE \"STATUS\"='ONLINE' ORDER BY \"US#\"");
    while (q.step())
        online.push_back(int(q.i64(0)));
    q.reset();
    if (online.size() > 1) online.erase(std::remove(online.begin(), online.end(), 0), online.end());
    if (online.empty()) return 0;
    static std::atomic<unsigned> turn{0};
    return online[turn++ % online.size()];
}

void addStat(SessionState& st, Stat stat, std::int64_t by = 1)
{
    std::lock_guard lock(st.mutex);
    st.published.stats[stat] += by;
    st.dirty = true;
}

void forgetTransaction(SessionState& st)
{
    // With it went all the session kept aside (unless a suspended transaction has some).
    st.transactionAside = false;
    if (st.suspended == 0) st.recordsAside = false;
    st.xid = 0;
    st.undoSpans = {};
}

// A rollback inside the hold: its changes go with it whole. A transaction that
// began in it has nothing else to undo.
void abandonHold(SessionState& st)
{
    WriteHold& hold = st.session.writeHold();
    if (!hold.held()) return;
    const bool onlyHeld = keepsAside(st);
    hold.abandon();
    if (hold.held()) {
        // A statement of the hold still runs: its changes are undone as any others.
        recordChanges(st);
        return;
    }
    if (onlyHeld) forgetTransaction(st);
}

// Ends the session's transaction: undoes it (rollback) or keeps its changes.
void endTransaction(SessionState& st, bool undo)
{
    requireLive(st);
    if (st.xid && undo) abandonHold(st);
    if (st.xid) {
        std::optional<DurableCommit> durable;
        if (!undo) durable.emplace(st.db());
        StatementTransaction tx(st.db(), true);
        if (markedKilled(st)) endKilledSession(st);
        if (undo) undoChanges(st.db(), st.xid, -1, &st.undoSpans, true);
        dropTransaction(st.sql, st.xid, &st.undoSpans, true);
        tx.commit();
        // The rows a commit keeps need no undo.
        st.session.writeHold().changes().clear();
        forgetTransaction(st);
        st.store->notify();
    }
    st.savepoints.clear();
    addStat(st, undo ? UserRollbacks : UserCommits);
}

} // namespace

void requireLive(SessionState& st)
{
    if (st.ended) throw oraError(1012);
    if (st.killSeen) endKilledSession(st);
}

void ensureTransaction(SessionState& st)
{
    st.transactionThread = currentThread();
    if (st.xid) {
        SqliteStmt& q = st.sql("SELECT sid FROM main.\"x$txn\" WHERE xid=?1 UNION ALL SELECT sid FROM "
                               "temp.\"x$txn_held\" WHERE xid=?1");
        q.bind(1, st.xid);
        const bool mine = q.step() && q.i64(0) == st.sid;
        q.reset();
        if (mine) return;
    }
    // A transaction whose first statement failed left nothing behind: it starts anew.
    st.undoSpans = {};
    st.transactionAside = false;
    if (st.session.writeHold().held())
        if (const std::int64_t xid = reserveHeldXid(st)) {
            SqliteStmt& ins = st.sql("INSERT INTO temp.\"x$txn_held\"(xid,sid,serial,usn,start_time) VALUES "
                                     "(?1,?2,?3,?4,?5)");
            ins.bind(1, xid).bind(2, st.sid).bind(3, st.serial).bind(4, chooseSegment(st));
            ins.bind(5, julianNow(false)).run();
            st.xid = xid;
            st.transactionAside = st.recordsAside = true;
            return;
        }
    SqliteStmt& ins = st.sql("INSERT INTO main.\"x$txn\"(sid,serial,usn,start_time) VALUES (?1,?2,?3,?4)");
    ins.bind(1, st.sid).bind(2, st.serial).bind(3, chooseSegment(st)).bind(4, julianNow(false)).run();
    st.xid = sqlite3_last_insert_rowid(st.db());
}

void raiseConflict(SessionState& st, Conflict conflict)
{
    st.conflict = std::move(conflict);
    throw oraError(54);
}

std::set<ObjId> tablesOfOthers(SessionState& st, bool changedOnly)
{
    std::set<ObjId> tables;
    SqliteStmt& q = st.sql("SELECT DISTINCT obj FROM \"x$tablock\" WHERE (changed<>0 OR ?2=0) AND xid<>?1");
    q.bind(1, st.xid).bind(2, changedOnly ? 1 : 0);
    while (q.step())
        tables.insert(q.i64(0));
    q.reset();
    return tables;
}

void takeTableLock(SessionState& st, const CatObject& table, int mode, bool changed)
{
    SqliteStmt& own = st.sql("SELECT mode, changed FROM main.\"x$tablock\" WHERE obj=?1 AND xid=?2 UNION ALL "
                             "SELECT mode, changed FROM temp.\"x$tablock_held\" WHERE obj=?1 AND xid=?2");
    own.bind(1, table.id).bind(2, st.xid);
    bool held = false;
    int heldMode = 0;
    bool heldChanged = false;
    while (own.step()) {
        held = true;
        heldMode = combine(heldMode, int(own.i64(0)));
        heldChanged = heldChanged || own.i64(1) != 0;
    }
    own.reset();
    const int wanted = combine(heldMode, mode);
    if (held && wanted == heldMode && (heldChanged || !changed)) return;
    if (wanted != heldMode) {
        SqliteStmt& others = st.sql("SELECT xid, mode FROM \"x$tablock\" WHERE obj=?1 AND xid<>?2");
        others.bind(1, table.id).bind(2, st.xid);
        while (others.step()) {
            if (compatible(int(others.i64(1)), wanted)) continue;
            Conflict c;
            c.holder = others.i64(0);
            c.kind = "TM";
            c.obj = table.id;
            c.mode = wanted;
            others.reset();
            raiseConflict(st, c);
        }
        others.reset();
    }
    SqliteStmt& put = st.sql("INSERT INTO " + recordTable(st, "x$tablock") +
                             "(obj,xid,mode,changed,tab,since,tick) VALUES (?1,?2,?3,?4,?5,?6,?7) ON "
                             "CONFLICT(obj,xid) DO UPDATE SET mode=excluded.mode, "
                             "changed=max(changed,excluded.changed)");
    put.bind(1, table.id)
        .bind(2, st.xid)
        .bind(3, wanted)
        .bind(4, changed || heldChanged ? 1 : 0)
        .bind(5, table.storageName());
    put.bind(6, julianNow(true)).bind(7, ++st.tick).run();
}

namespace {

void endWrite(SessionState& st)
{
    st.inWrite = false;
    st.session.writeHold().changes().disarm();
}

} // namespace

void StateLayer::beforeWrite(Session& session, const WriteInfo& info)
{
    SessionState* st = stateOf(session);
    if (!st || !info.table || (info.db && info.db->remote)) return;
    requireLive(*st);
    // A kill shows in the shared notice counter first.
    if (st->noticesSince(st->killMarksSeen) && markedKilled(*st)) endKilledSession(*st);
    ensureTransaction(*st);
    // The write holds the database: no other transaction takes a table until it ends.
    if (st->othersCommittedSince(st->heldByOthersSeen) || st->heldByOthersXid != st->xid) {
        st->heldByOthers = tablesOfOthers(*st, false);
        st->heldByOthersXid = st->xid;
    }
    const Catalog& cat = session.catalog();
    // A delete also changes the rows its cascades reach.
    std::vector<const CatObject*> tables{info.table};
    if (info.op == WriteInfo::Delete) {
        for (size_t i = 0; i < tables.size(); ++i)
            for (const CatConstraint* fk : cat.referencingKeys(tables[i]->id, true)) {
                const CatObject* child = cat.object(fk->tableId);
                if (child && fk->deleteRule != "NO ACTION" &&
                    std::find(tables.begin(), tables.end(), child) == tables.end())
                    tables.push_back(child);
            }
    }
    for (const CatObject* t : tables) {
        takeTableLock(*st, *t, kRowExclusive, true);
        bool contended = st->heldByOthers.count(t->id) != 0;
        for (const KeyDef& k : parentKeys(cat, *t))
            contended = contended || st->heldByOthers.count(k.table) != 0;
        prepareWrites(*st, cat, *t, contended);
    }
    // The rows this write changes get their undo records under one tick with
    // the other rows changed since the last records were written (a hold's):
    // taken now, before the later marks of calls and savepoints.
    RowChanges& changes = session.writeHold().changes();
    if (changes.empty()) st->changesTick = ++st->tick;
    changes.arm();
    st->inWrite = true;
}

void StateLayer::writeFailed(Session& session, const WriteInfo& info)
{
    SessionState* st = stateOf(session);
    if (st && info.table && !(info.db && info.db->remote)) endWrite(*st);
}

void StateLayer::afterWrite(Session& session, const WriteInfo& info, std::int64_t)
{
    SessionState* st = stateOf(session);
    if (!st || !info.table || (info.db && info.db->remote)) return;
    endWrite(*st);
    // A break that could not interrupt the write (the hold keeps other
    // changes) ends it now: the statement is undone alone.
    if (st->breakRequested && session.writeHold().held()) {
        st->breakRequested = false;
        throw oraError(1013);
    }
}

void StateLayer::forUpdate(Session& session, const std::string&, const sql::LockWait& wait)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    if (st->retryDepth == 0) st->lockDeadline.reset();
    const std::vector<std::int64_t> rows = std::move(st->lockedRows);
    st->lockedRows.clear();
    const Catalog& cat = session.catalog();
    for (;;) {
        try {
            StatementTransaction tx(session.db(), true);
            requireLive(*st);
            if (markedKilled(*st)) endKilledSession(*st);
            ensureTransaction(*st);
            std::set<std::int64_t> tables;
            for (size_t i = 0; i + 1 < rows.size(); i += 2)
                tables.insert(rows[i]);
            for (std::int64_t id : tables)
                if (const CatObject* t = cat.object(id)) takeTableLock(*st, *t, kRowExclusive, false);
            // A row is locked by the transaction that has a record of it.
            SqliteStmt& held = st->sql("SELECT xid FROM \"x$undo\" WHERE obj=?1 AND rid=?2 UNION ALL SELECT xid FROM "
                                       "\"x$undo\" WHERE obj=-?1 AND rid<=?2 AND img>=?2 LIMIT 1");
            SqliteStmt& take =
                st->sql("INSERT INTO main.\"x$undo\"(xid,tick,obj,rid,op) VALUES (?1,?2,?3,?4,'L')");
            for (size_t i = 0; i + 1 < rows.size(); i += 2) {
                held.bind(1, rows[i]).bind(2, rows[i + 1]);
                const bool locked = held.step();
                const std::int64_t holder = locked ? held.i64(0) : 0;
                held.reset();
                if (holder == st->xid) continue;
                if (locked) {
                    Conflict c;
                    c.holder = holder;
                    c.obj = rows[i];
                    c.rid = rows[i + 1];
                    c.wait = wait;
                    raiseConflict(*st, c);
                }
                st->undoSpans.note(rows[i], rows[i + 1]);
                take.bind(1, st->xid).bind(2, ++st->tick).bind(3, rows[i]).bind(4, rows[i + 1]).run();
            }
            tx.commit();
            return;
        } catch (const OraError& e) {
            if (!st->conflict || e.code() != 54) throw;
            st->conflict->wait = wait;
            st->conflict->deadline = lockDeadline(*st, wait);
            // Callers that run the query again wait outside (the rows may change);
            // the others wait here and lock the rows they read.
            if (st->retryDepth > 0 || !sqlite3_get_autocommit(session.db())) throw;
            const Conflict c = *st->conflict;
            st->conflict.reset();
            if (c.wait.nowait) throw oraError(54);
            waitForHolder(*st, c);
        }
    }
}

void StateLayer::lockTable(Session& session, const CatObject& table, const std::string& mode,
                           const sql::LockWait& wait)
{
    SessionState* st = stateOf(session);
    if (!st || table.type != kTable) return;
    st->lockDeadline.reset();
    for (;;) {
        try {
            StatementTransaction tx(session.db(), true);
            requireLive(*st);
            if (markedKilled(*st)) endKilledSession(*st);
            ensureTransaction(*st);
            takeTableLock(*st, table, lockModeOf(mode), false);
            tx.commit();
            return;
        } catch (const OraError& e) {
            if (!st->conflict || e.code() != 54 || !sqlite3_get_autocommit(session.db())) throw;
            Conflict c = *st->conflict;
            st->conflict.reset();
            if (wait.nowait) throw oraError(54);
            c.deadline = lockDeadline(*st, wait);
            waitForHolder(*st, c);
        }
    }
}

void StateLayer::commit(Session& session)
{
    if (SessionState* st = stateOf(session)) endTransaction(*st, false);
}

void StateLayer::rollback(Session& session)
{
    if (SessionState* st = stateOf(session)) endTransaction(*st, true);
}

void StateLayer::savepoint(Session& session, const std::string& name)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    requireLive(*st);
    // The rows changed before the savepoint get their undo now, and the later
    // ones theirs from the database as it is at the savepoint.
    session.writeHold().end(false);
    auto& marks = st->savepoints;
    marks.erase(std::remove_if(marks.begin(), marks.end(), [&](auto& m) { return m.first == name; }),
                marks.end());
    marks.emplace_back(name, st->tick);
}

void StateLayer::rollbackToSavepoint(Session& session, const std::string& name)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    requireLive(*st);
    auto it =
        std::find_if(st->savepoints.begin(), st->savepoints.end(), [&](auto& m) { return m.first == name; });
    if (it == st->savepoints.end()) return;
    const std::int64_t mark = it->second;
    st->savepoints.erase(it + 1, st->savepoints.end());
    if (!st->xid) return;
    session.writeHold().end(false);
    StatementTransaction tx(session.db(), true);
    if (markedKilled(*st)) endKilledSession(*st);
    undoChanges(session.db(), st->xid, mark, &st->undoSpans, true);
    tx.commit();
    st->store->notify();
}

namespace {

// The transaction an autonomous one stepped in front of.
struct Suspended
{
    std::int64_t xid = 0;
    int usn = 0;
    std::vector<std::pair<std::string, std::int64_t>> savepoints;
    UndoSpans undoSpans;
    bool aside = false;
};

} // namespace

std::shared_ptr<void> StateLayer::suspendTransaction(Session& session)
{
    SessionState* st = stateOf(session);
    if (!st) return nullptr;
    // What the transaction changed so far is its own, with undo and locks the
    // autonomous one meets (written now also inside a statement that runs).
    session.writeHold().end(false);
    recordChanges(*st);
    auto saved = std::make_shared<Suspended>(
        Suspended{st->xid, st->usn, std::move(st->savepoints), std::move(st->undoSpans), st->transactionAside});
    st->xid = 0;
    st->transactionAside = false;
    st->usn = 0;
    st->savepoints.clear();
    st->undoSpans = {};
    ++st->suspended;
    return saved;
}

void StateLayer::resumeTransaction(Session& session, std::shared_ptr<void> saved)
{
    SessionState* st = stateOf(session);
    if (!st || !saved) return;
    session.writeHold().end(false);
    recordChanges(*st);
    Suspended& s = *static_cast<Suspended*>(saved.get());
    --st->suspended;
    st->xid = s.xid;
    st->usn = s.usn;
    st->savepoints = std::move(s.savepoints);
    st->undoSpans = std::move(s.undoSpans);
    st->transactionAside = s.aside;
}

bool StateLayer::waitAfterConflict(Session& session, const OraError& e)
{
    SessionState* st = stateOf(session);
    if (!st || !st->conflict) return false;
    if (e.code() != 54) {
        st->conflict.reset();
        return false;
    }
    // Inside an outer SQLite transaction nobody may wait: the outer statement
    // does. A write held between statements lets the others write first.
    if (!sqlite3_get_autocommit(session.db())) session.writeHold().end(false);
    if (!sqlite3_get_autocommit(session.db())) return false;
    const Conflict c = *st->conflict;
    st->conflict.reset();
    if (c.wait.nowait) throw oraError(54);
    waitForHolder(*st, c);
    return true;
}

void StateLayer::beforeDdl(Session& session)
{
    if (SessionState* st = stateOf(session)) dropLockChecks(*st);
}

void StateLayer::retryScope(Session& session, bool enter)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    st->retryDepth += enter ? 1 : -1;
    if (enter && st->retryDepth == 1) st->lockDeadline.reset();
}

void StateLayer::beforeDdlCommit(Session& session, const std::set<ObjId>& tables)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    // The undo and the rows of another open transaction need the table as it is.
    SqliteStmt& held = st->sql("SELECT 1 FROM \"x$tablock\" WHERE obj=?1 AND xid<>?2 LIMIT 1");
    for (ObjId id : tables) {
        held.bind(1, id).bind(2, st->xid);
        const bool locked = held.step();
        held.reset();
        if (locked) throw oraError(54);
    }
}

} // namespace inst::state
