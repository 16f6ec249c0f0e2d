#include "FixedSupport.h"

#include "OracleFunctions.h"
#include "Publisher.h"
#include "SessionState.h"
#include "engine/Clock.h"
#include "engine/Session.h"
#include "engine/WriteHold.h"

#include <cmath>
#include <sqlite3.h>

namespace inst::state {

std::vector<SessionRow> readSessions(FixedContext& ctx)
{
    ctx.state.sampleWork(true);
    std::vector<SessionRow> rows;
    std::map<std::pair<int, int>, size_t> bySid;
    SqliteStmt& q = ctx.sql("SELECT "
                            "sid,serial,audsid,ospid,user_id,username,schema_id,schemaname,osuser,machine,"
                            "terminal,program,module,"
                            "action,client_info,type,logon_time,status,killed,call_time,command,sql_hash,"
                            "prev_hash,wait_xid,wait_kind,"
                            "wait_obj,wait_rid,wait_mode,wait_event,wait_since,stats,cursors,sql_trace FROM "
                            "\"x$session\" ORDER BY sid");
    while (q.step()) {
        SessionRow r;
        r.sid = int(q.i64(0));
        r.serial = int(q.i64(1));
        r.audsid = q.i64(2);
        r.ospid = q.i64(3);
        r.userId = q.i64(4);
        r.username = q.text(5);
        r.schemaId = q.i64(6);
        r.schemaName = q.text(7);
        r.osUser = q.text(8);
        r.machine = q.text(9);
        r.terminal = q.text(10);
        r.program = q.text(11);
        r.module = q.text(12);
        r.action = q.text(13);
        r.clientInfo = q.text(14);
        r.type = q.text(15);
        r.logonTime = q.real(16);
        r.active = q.text(17) == "ACTIVE";
        r.killed = q.i64(18) != 0;
        r.callTime = q.real(19);
        r.command = int(q.i64(20));
        r.sqlHash = std::uint32_t(q.i64(21));
        r.prevHash = std::uint32_t(q.i64(22));
        r.waitXid = q.optI64(23);
        r.waitKind = q.text(24);
        r.waitObj = q.i64(25);
        r.waitRid = q.i64(26);
        r.waitMode = int(q.i64(27));
        r.waitEvent = q.text(28);
        r.waitSince = q.real(29);
        r.stats = decodeCounters(sqlite3_column_blob(q.handle(), 30), sqlite3_column_bytes(q.handle(), 30));
        r.cursors = q.text(31);
        r.sqlTrace = q.i64(32) != 0;
        bySid[{r.sid, r.serial}] = rows.size();
        rows.push_back(std::move(r));
    }
    q.reset();
    ctx.state.store->publisher().forEachSession([&](SessionState& s) {
        auto it = bySid.find({s.sid, s.serial});
        if (it == bySid.end()) return;
        SessionRow& r = rows[it->second];
        std::lock_guard lock(s.mutex);
        const Published& p = s.published;
        r.active = p.active;
        r.callTime = p.callTime;
        r.command = p.command;
        r.sqlHash = p.sqlHash;
        r.prevHash = p.prevHash;
        r.module = p.module;
        r.action = p.action;
        r.clientInfo = p.clientInfo;
        if (!r.waitXid) {
            r.waitEvent = p.waitEvent;
            r.waitSince = p.waitSince;
        }
        r.stats = p.stats;
        r.cursors = p.cursors;
        r.sqlTrace = p.sqlTrace;
    });
    return rows;
}

std::vector<TransactionRow> readTransactions(FixedContext& ctx)
{
    std::vector<TransactionRow> rows;
    // Undo is kept by row: the records of every transaction are counted in one pass.
    SqliteStmt& q = ctx.sql("SELECT t.xid, t.sid, t.usn, t.start_time, coalesce(u.n,0) FROM \"x$txn\" AS t "
                            "LEFT JOIN (SELECT xid, sum(CASE op WHEN 'R' THEN img-rid+1 ELSE 1 END) AS n "
                            "FROM \"x$undo\" WHERE op<>'L' GROUP BY xid) AS u ON u.xid=t.xid ORDER BY t.xid");
    while (q.step())
        rows.push_back({q.i64(0), int(q.i64(1)), int(q.i64(2)), q.real(3), q.i64(4)});
    q.reset();
    // The reading session's own rows changed in its hold have their records still to come.
    for (TransactionRow& t : rows)
        if (t.xid == ctx.state.xid) t.undoRecords += std::int64_t(ctx.session.writeHold().changes().rows());
    return rows;
}

std::int64_t txId1(const TransactionRow& t)
{
    return std::int64_t(t.usn) * 65536 + t.sid % 65536;
}

double nowJulian()
{
    return julianNow(true);
}

std::int64_t secondsSince(double julian)
{
    if (julian <= 0) return 0;
    return std::max<std::int64_t>(0, std::int64_t(std::floor((nowJulian() - julian) * 86400.0 + 1e-6)));
}

std::string formatJulian(double julian, const char* format)
{
    fn::Nls nls;
    return fn::formatDate(std::floor(julian * 86400.0 + 1e-6) / 86400.0, format, nls);
}

} // namespace inst::state
