/*
 * Keeps one row in x$session for each session and moves it from logon to logoff or kill, rolling
 * back what the session left in data.db. Registry writes go through the store's connection,
 * changes to data.db through the session's own, each in a separate transaction. The two can thus
 * get out of step: a transaction whose row went first becomes an orphan, which the orphan
 * functions recognise by the missing row. A kill only marks the row and raises the shared notice;
 * the killed session takes its row out itself.
 */
#include "Registry.h"

#include "HeldRecords.h"
#include "ProcessIdentity.h"
#include "SessionState.h"
#include "Undo.h"
#include "engine/Clock.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "engine/WriterTurns.h"

#include <sqlite3.h>
#include <vector>

namespace inst::state {

namespace {

// Adds a session's summed counters to the totals of ended sessions.
void addToTotals(StmtCache& sql, const Counters& c)
{
    // The first session to bring a statistic inserts its row, later ones add to it: a stored 40
    // and a session's 5 give 45.
    SqliteStmt& add = sql("INSERT INTO \"x$sysstat\"(stat,value) VALUES (?1,?2) "
                          "ON CONFLICT(stat) DO UPDATE SET value=value+excluded.value");
    for (int i = 0; i < kStatCount; ++i) {
        if (isLevel(i) || c[size_t(i)] == 0) continue;
        add.bind(1, i).bind(2, c[size_t(i)]).run();
    }
}

// Needs the caller's transaction, so that the counters reach the totals and the row goes together.
// Goes by SID alone: the caller makes sure that the row is the one it means.
void removeSession(StmtCache& sql, int sid)
{
    SqliteStmt& stats = sql("SELECT stats FROM \"x$session\" WHERE sid=?1");
    stats.bind(1, sid);
    if (stats.step())
        addToTotals(sql, decodeCounters(sqlite3_column_blob(stats.handle(), 0),
                                        sqlite3_column_bytes(stats.handle(), 0)));
    stats.reset();
    sql("DELETE FROM \"x$session\" WHERE sid=?1").bind(1, sid).run();
}

int lowestFreeSid(StmtCache& sql)
{
    // The candidates are each SID plus one, and the added 0 makes 1 a candidate too. With 1, 2 and
    // 4 taken they are 1, 2, 3 and 5, and 3 is the lowest one free; an empty registry gives 1. The
    // highest SID plus one is free, so a row comes back.
    SqliteStmt& st = sql("SELECT s.sid+1 FROM (SELECT 0 AS sid UNION ALL SELECT sid FROM \"x$session\") AS s "
                         "WHERE s.sid+1 NOT IN (SELECT sid FROM \"x$session\") ORDER BY 1 LIMIT 1");
    st.step();
    const int sid = int(st.i64(0));
    st.reset();
    return sid;
}

} // namespace

void rollBackTransactionsOf(StmtCache& sql, int sid, int serial)
{
    // The list is read to its end first, so that no read of x$txn is open while its transactions
    // are undone and dropped.
    std::vector<std::int64_t> xids;
    SqliteStmt& txns = sql("SELECT xid FROM main.\"x$txn\" WHERE sid=?1 AND (?2<0 OR serial=?2)");
    txns.bind(1, sid).bind(2, serial);
    while (txns.step())
        xids.push_back(txns.i64(0));
    txns.reset();
    for (std::int64_t xid : xids) {
        undoChanges(sql.db(), xid, -1);
        dropTransaction(sql, xid);
    }
}

// Touches the registry only. Open transactions of the removed sessions stay in data.db as orphans
// until someone calls rollBackOrphanTransactions.
int removeDeadSessions(StmtCache& registry)
{
    struct Entry
    {
        int sid;
        std::int64_t pid;
        std::string token;
    };
    std::vector<Entry> sessions;
    SqliteStmt& all = registry("SELECT sid, ospid, proc_token FROM \"x$session\"");
    while (all.step())
        sessions.push_back({int(all.i64(0)), all.i64(1), all.text(2)});
    all.reset();
    const ProcessIdentity& self = currentProcess();
    int removed = 0;
    for (const Entry& e : sessions) {
        // Sessions of this process end through their own objects.
        if (e.pid == self.pid && e.token == self.token) continue;
        // The system may give a dead process's number to a new one, so the token is checked along
        // with it.
        if (processAlive(e.pid, e.token)) continue;
        removeSession(registry, e.sid);
        ++removed;
    }
    return removed;
}

namespace {

// A transaction whose session is no longer registered has nobody left to end it.
const char* const kOrphans = "FROM main.\"x$txn\" AS t WHERE NOT EXISTS (SELECT 1 FROM \"x$session\" AS s "
                             "WHERE s.sid=t.sid AND s.serial IS t.serial)";

} // namespace

bool hasOrphanTransactions(StmtCache& sql)
{
    SqliteStmt& any = sql(std::string("SELECT 1 ") + kOrphans + " LIMIT 1");
    const bool found = any.step();
    any.reset();
    return found;
}

// Counts sessions, not transactions: two open transactions of SID 7, serial 3 make one pair, are
// rolled back by one call and count as 1.
int rollBackOrphanTransactions(StmtCache& sql)
{
    std::vector<std::pair<int, int>> orphans;
    SqliteStmt& lost = sql(std::string("SELECT DISTINCT t.sid, t.serial ") + kOrphans);
    // A NULL serial equals no number, so it is passed on as -1, which drops the comparison.
    while (lost.step())
        orphans.emplace_back(int(lost.i64(0)), lost.isNull(1) ? -1 : int(lost.i64(1)));
    lost.reset();
    for (const auto& [sid, serial] : orphans)
        rollBackTransactionsOf(sql, sid, serial);
    return int(orphans.size());
}

void rollBackOrphans(SessionState& st, bool wait)
{
    // This plain read comes first, so that the usual case, with nothing to clean up, takes no
    // write transaction.
    if (!hasOrphanTransactions(st.sql)) return;
    if (!wait && !tryTakeWriterTurn(st.db())) return;
    // The orphans are looked up again inside the transaction, as another session may have rolled
    // them back since the check; the count is then 0 and nobody is notified.
    StatementTransaction tx(st.db(), true);
    if (rollBackOrphanTransactions(st.sql) > 0) st.store->notify();
    tx.commit();
}

void cleanUpDeadSessions(SessionState& st, bool wait)
{
    {
        // The registry's transaction ends with this block, so that a wait for data.db's writer
        // does not hold it open.
        StateStore::Use use = st.store->use();
        StatementTransaction tx(use.db(), true);
        removeDeadSessions(st.store->sql(use));
        tx.commit();
    }
    rollBackOrphans(st, wait);
}

void enterSession(SessionState& st)
{
    Session& s = st.session;
    {
        StateStore::Use use = st.store->use();
        StmtCache& registry = st.store->sql(use);
        StatementTransaction tx(use.db(), true);
        // Dead sessions go first, so that they neither count against the limit nor keep a low SID
        // taken.
        removeDeadSessions(registry);
        SqliteStmt& count = registry("SELECT count(*) FROM \"x$session\"");
        count.step();
        const std::int64_t sessions = count.i64(0);
        count.reset();
        const std::optional<std::int64_t> limit = s.instance().parameters().integer("sessions");
        // The new session is not in the count yet: with a limit of 20, the 20th enters and the
        // 21st is refused. Without the parameter there is no limit.
        if (limit && sessions >= *limit) throw oraError(18);

        const int sid = lowestFreeSid(registry);
        // The serial's row outlives the session, so a reused SID gets another serial, and a kill
        // aimed at the earlier session misses the new one. The range is 1 to 65535: 65534 gives
        // 65535, and 65535 gives 1 again.
        SqliteStmt& serial = registry("INSERT INTO \"x$serial\"(sid,serial) VALUES (?1,1) "
                                      "ON CONFLICT(sid) DO UPDATE SET serial=serial%65535+1 RETURNING serial");
        serial.bind(1, sid);
        serial.step();
        const int serialNo = int(serial.i64(0));
        serial.reset();

        const ProcessIdentity& p = currentProcess();
        const std::string program = s.program().empty() ? p.program : s.program();
        const double now = julianNow(true);
        // Machine also fills terminal, and program also fills module. Note that ?14, the logon
        // time, stands before ?13, the call time.
        SqliteStmt& ins = registry(
            "INSERT INTO "
            "\"x$session\"(sid,serial,audsid,ospid,proc_token,user_id,username,schema_id,schemaname,osuser,"
            "machine,terminal,program,module,type,logon_time,status,call_time,killed) "
            "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?11,?12,?12,'USER',?14,'INACTIVE',?13,0)");
        // SID 12 with serial 3456 gets the audsid 12456; serials 1000 apart give the same number.
        ins.bind(1, sid).bind(2, serialNo).bind(3, std::int64_t(sid) * 1000 + serialNo % 1000).bind(4, p.pid);
        ins.bind(5, p.token)
            .bind(6, s.userId())
            .bind(7, s.userName())
            .bind(8, s.schemaId())
            .bind(9, s.schemaName());
        // The logon time is a DATE: whole seconds, so that it equals its own text.
        ins.bind(10, p.osUser).bind(11, p.machine).bind(12, program).bind(13, now).bind(14, julianNow(false)).run();
        tx.commit();

        // The session takes its numbers only after the commit, so that a failed entry does not
        // leave it with a SID it never got.
        st.sid = sid;
        st.serial = serialNo;
        s.setIdentity(sid, serialNo);
        std::lock_guard lock(st.mutex);
        st.published.callTime = now;
        st.published.module = program;
        st.published.stats[LogonsCumulative] = 1;
        st.published.stats[LogonsCurrent] = 1;
    }
    // What dead sessions left in data.db goes now when no one writes; else
    // whoever meets it (or the publisher later) cleans it up.
    rollBackOrphans(st, false);
}

void leaveSession(SessionState& st) noexcept
{
    try {
        // Only a session with a transaction (its own or one it stepped out of)
        // has anything in data.db to undo.
        if (st.xid || st.recordsAside || st.suspended > 0) {
            // The rollback comes before the row is removed: without its row the transaction would
            // count as an orphan, and another session could start on it.
            StatementTransaction tx(st.db(), true);
            // The rollback finds transactions through x$txn in data.db, so records kept aside must
            // be stored there first.
            storeHeldRecords(st);
            rollBackTransactionsOf(st.sql, st.sid, st.serial);
            tx.commit();
            st.xid = 0;
        }
        StateStore::Use use = st.store->use();
        StmtCache& registry = st.store->sql(use);
        StatementTransaction tx(use.db(), true);
        // The serial matters here: the SID may belong to a later session by now, and removeSession
        // would delete that one's row.
        SqliteStmt& mine = registry("SELECT 1 FROM \"x$session\" WHERE sid=?1 AND serial=?2");
        mine.bind(1, st.sid).bind(2, st.serial);
        const bool registered = mine.step();
        mine.reset();
        // A session no longer registered was cleaned up as dead or killed.
        if (registered) {
            // Called before the lock below, because it takes the same mutex itself.
            st.sampleWork(true);
            Counters c;
            {
                std::lock_guard lock(st.mutex);
                c = st.published.stats;
            }
            // removeSession reads the counters back from the row, so the final ones are written
            // there first; otherwise the work since the last publication would be missing from the
            // totals.
            SqliteStmt& stats = registry("UPDATE \"x$session\" SET stats=?1 WHERE sid=?2");
            const std::string bytes = encodeCounters(c);
            sqlite3_bind_blob(stats.handle(), 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            stats.bind(2, st.sid).run();
            removeSession(registry, st.sid);
        }
        tx.commit();
        st.store->notify();
    } catch (const std::exception&) {
        // The next session's clean-up finds what is left.
    }
}

bool markedKilled(SessionState& st)
{
    SqliteStmt& q = st.sql("SELECT killed FROM \"x$session\" WHERE sid=?1 AND serial=?2");
    q.bind(1, st.sid).bind(2, st.serial);
    // A session whose row is gone was cleaned up as dead or killed.
    const bool killed = !q.step() || q.i64(0) != 0;
    q.reset();
    return killed;
}

void endKilledSession(SessionState& st)
{
    // The first call after the kill cleans up and gets ORA-00028, later ones ORA-01012.
    // leaveSession cannot throw, so the savepoints and the transaction flag are always cleared.
    if (!st.ended) {
        st.ended = true;
        leaveSession(st);
        st.savepoints.clear();
        st.session.setInTransaction(false);
        throw oraError(28);
    }
    throw oraError(1012);
}

void killSession(SessionState& caller, int sid, int serial, bool immediate, std::optional<bool> knownBusy)
{
    if (sid == caller.sid && serial == caller.serial) throw oraError(27);
    bool markedOnly = false;
    {
        StateStore::Use use = caller.store->use();
        StmtCache& registry = caller.store->sql(use);
        StatementTransaction tx(use.db(), true);
        SqliteStmt& find = registry("SELECT status, killed FROM \"x$session\" WHERE sid=?1 AND serial=?2");
        find.bind(1, sid).bind(2, serial);
        if (!find.step()) {
            find.reset();
            throw oraError(30);
        }
        const bool busy = knownBusy ? *knownBusy : find.text(0) == "ACTIVE";
        find.reset();
        // The SID is enough here, as the serial was matched in this same transaction.
        registry("UPDATE \"x$session\" SET killed=1, status='KILLED' WHERE sid=?1").bind(1, sid).run();
        // Only a busy session without IMMEDIATE is left to roll back by itself; an idle one, or
        // any with IMMEDIATE, is rolled back below by the caller.
        markedOnly = busy && !immediate;
        tx.commit();
    }
    // Raised after the commit, so that a session that sees the counter move also finds the mark.
    addSharedNotice(caller.db());
    if (!markedOnly) {
        StatementTransaction tx(caller.db(), true);
        rollBackTransactionsOf(caller.sql, sid, serial);
        tx.commit();
    }
    caller.store->notify();
    // Thrown last: the mark is committed and the others are notified although the caller gets an
    // error.
    if (markedOnly) throw oraError(31);
}

void requestSqlTrace(SessionState& caller, int sid, int serial, bool on)
{
    {
        StateStore::Use use = caller.store->use();
        StmtCache& registry = caller.store->sql(use);
        StatementTransaction tx(use.db(), true);
        SqliteStmt& show = registry("UPDATE \"x$session\" SET sql_trace=?1 WHERE sid=?2 AND serial=?3");
        show.bind(1, on ? 1 : 0).bind(2, sid).bind(3, serial).run();
        // SQLite counts matched rows even when the value stays the same, so 0 means that there is
        // no such session.
        if (sqlite3_changes(use.db()) == 0) throw oraError(30);
        // The column above only shows the switch; this row delivers it, until the session takes it
        // and calls forgetTraceRequest.
        registry("INSERT OR REPLACE INTO \"x$trace_request\"(sid,serial,trace) VALUES (?1,?2,?3)")
            .bind(1, sid)
            .bind(2, serial)
            .bind(3, on ? 1 : 0)
            .run();
        tx.commit();
    }
    addSharedNotice(caller.db());
}

CallNotices readCallNotices(SessionState& st)
{
    // The outer join keeps the session's row when no trace request exists. With an inner join that
    // would give no row, which is read below as killed.
    SqliteStmt& q = st.sql("SELECT s.killed, r.trace FROM \"x$session\" s LEFT JOIN \"x$trace_request\" r "
                           "ON r.sid=s.sid AND r.serial=s.serial WHERE s.sid=?1 AND s.serial=?2");
    q.bind(1, st.sid).bind(2, st.serial);
    CallNotices notices;
    // A session whose row is gone was cleaned up as dead or killed.
    if (!q.step()) {
        notices.killed = true;
    } else {
        notices.killed = q.i64(0) != 0;
        // Trace stays empty without a request, which differs from a request to switch it off.
        if (!q.isNull(1)) notices.trace = q.i64(1) != 0;
    }
    q.reset();
    return notices;
}

void forgetTraceRequest(SessionState& st)
{
    // Goes through the store's connection, as the session's own has the registry attached
    // read-only.
    StateStore::Use use = st.store->use();
    StatementTransaction tx(use.db(), true);
    st.store->sql(use)("DELETE FROM \"x$trace_request\" WHERE sid=?1 AND serial=?2")
        .bind(1, st.sid)
        .bind(2, st.serial)
        .run();
    tx.commit();
}

} // namespace inst::state
