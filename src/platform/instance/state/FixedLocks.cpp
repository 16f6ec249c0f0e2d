#include "FixedSupport.h"

#include <set>

namespace inst::state {

namespace {

using V = FixedValue;

const char* const N = "NUMBER";
const char* const R8 = "RAW(8)";

struct TableLockRow
{
    std::int64_t obj = 0;
    std::int64_t xid = 0;
    int mode = 0;
    double since = 0;
};

std::vector<TableLockRow> readTableLocks(FixedContext& ctx)
{
    std::vector<TableLockRow> rows;
    SqliteStmt& q = ctx.sql("SELECT obj, xid, mode, since FROM \"x$tablock\" ORDER BY xid, obj");
    while (q.step())
        rows.push_back({q.i64(0), q.i64(1), int(q.i64(2)), q.real(3)});
    q.reset();
    return rows;
}

void transactionRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    std::map<int, const SessionRow*> sessions;
    const std::vector<SessionRow> all = readSessions(ctx);
    for (const SessionRow& s : all)
        sessions[s.sid] = &s;
    for (const TransactionRow& t : readTransactions(ctx)) {
        const auto s = sessions.find(t.sid);
        const Counters none{};
        const Counters& c = s == sessions.end() ? none : s->second->stats;
        out.push_back({
            V::bytes(addressBytes(Address::Transaction, std::uint64_t(t.xid))),
            V::num(t.usn),
            V::num(t.sid % 65536),
            V::num(t.xid),
            V::num(t.usn + 2),
            V::num(t.xid % 100000),
            V::num(t.undoRecords / 40 + 1),
            V::text("ACTIVE"),
            V::text(formatJulian(t.startTime, "MM/DD/YY HH24:MI:SS")),
            V::num(t.xid * 16),
            V::bytes(addressBytes(Address::Session, std::uint64_t(t.sid))),
            V::num(t.undoRecords * 100 / 8192 + 1),
            V::num(t.undoRecords),
            V::num(c[SessionLogicalReads]),
            V::num(c[PhysicalReads]),
            V::num(c[ConsistentGets]),
            V::num(c[ConsistentChanges]),
            V::date(t.startTime),
        });
    }
}

void lockRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const std::vector<TransactionRow> txns = readTransactions(ctx);
    const std::vector<SessionRow> sessions = readSessions(ctx);
    std::map<std::int64_t, const TransactionRow*> byXid;
    for (const TransactionRow& t : txns)
        byXid[t.xid] = &t;
    // Who waits for which transaction, and for which table.
    std::map<std::int64_t, int> txWaiters;
    std::set<std::pair<std::int64_t, std::int64_t>> tmWaits; // holder xid, table
    for (const SessionRow& s : sessions) {
        if (!s.waitXid) continue;
        if (s.waitKind == "TM")
            tmWaits.insert({*s.waitXid, s.waitObj});
        else
            ++txWaiters[*s.waitXid];
    }
    auto row = [&](std::uint64_t n, int sid, const char* type, std::int64_t id1, std::int64_t id2, int lmode,
                   int request, double since, bool blocks) {
        out.push_back({V::bytes(addressBytes(Address::Lock, n)), V::bytes(addressBytes(Address::Lock, n + 1)),
                       V::num(sid), V::text(type), V::num(id1), V::num(id2), V::num(lmode), V::num(request),
                       V::num(secondsSince(since)), V::num(blocks ? 1 : 0)});
    };
    for (const TransactionRow& t : txns)
        row(std::uint64_t(t.xid) * 64, t.sid, "TX", txId1(t), t.xid, 6, 0, t.startTime,
            txWaiters.count(t.xid) != 0);
    for (const TableLockRow& l : readTableLocks(ctx)) {
        const auto t = byXid.find(l.xid);
        if (t == byXid.end()) continue;
        row(std::uint64_t(l.xid) * 64 + 2 + std::uint64_t(l.obj % 30) * 2, t->second->sid, "TM", l.obj, 0,
            l.mode, 0, l.since, tmWaits.count({l.xid, l.obj}) != 0);
    }
    for (const SessionRow& s : sessions) {
        if (!s.waitXid) continue;
        const std::uint64_t n = std::uint64_t(s.sid) * 2 + 1;
        if (s.waitKind == "TM") {
            row(n, s.sid, "TM", s.waitObj, 0, 0, s.waitMode, s.waitSince, false);
            continue;
        }
        const auto t = byXid.find(*s.waitXid);
        if (t == byXid.end()) continue;
        row(n, s.sid, "TX", txId1(*t->second), t->second->xid, 0, s.waitMode, s.waitSince, false);
    }
}

void lockedObjectRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    std::map<int, SessionRow> sessions;
    for (SessionRow& s : readSessions(ctx))
        sessions[s.sid] = std::move(s);
    std::map<std::int64_t, TransactionRow> txns;
    for (const TransactionRow& t : readTransactions(ctx))
        txns[t.xid] = t;
    for (const TableLockRow& l : readTableLocks(ctx)) {
        const auto t = txns.find(l.xid);
        if (t == txns.end()) continue;
        const auto s = sessions.find(t->second.sid);
        const bool known = s != sessions.end();
        out.push_back({V::num(t->second.usn), V::num(t->second.sid % 65536), V::num(l.xid), V::num(l.obj),
                       V::num(t->second.sid), V::text(known ? s->second.username : std::string()),
                       V::text(known ? s->second.osUser : std::string()),
                       V::text(known ? std::to_string(s->second.ospid) : std::string()), V::num(l.mode)});
    }
}

struct Segment
{
    int usn = 0;
    std::string name;
    std::string status;
    std::int64_t initial = 0, next = 0, minExtents = 1, optimal = 0;
    bool hasOptimal = false;
};

std::vector<Segment> readSegments(FixedContext& ctx)
{
    std::vector<Segment> rows;
    SqliteStmt& q = ctx.sql("SELECT \"US#\", \"NAME\", \"STATUS\", \"INITIAL_EXTENT\", \"NEXT_EXTENT\", "
                            "\"MIN_EXTENTS\", \"OPTSIZE\" FROM \"SYS.UNDO$\" ORDER BY \"US#\"");
    while (q.step()) {
        Segment s;
        s.usn = int(q.i64(0));
        s.name = q.text(1);
        s.status = q.text(2);
        s.initial = q.i64(3);
        s.next = q.i64(4);
        s.minExtents = std::max<std::int64_t>(1, q.i64(5));
        s.hasOptimal = !q.isNull(6);
        s.optimal = q.i64(6);
        rows.push_back(std::move(s));
    }
    q.reset();
    return rows;
}

std::map<int, std::int64_t> transactionsPerSegment(FixedContext& ctx)
{
    std::map<int, std::int64_t> n;
    for (const TransactionRow& t : readTransactions(ctx))
        ++n[t.usn];
    return n;
}

void rollnameRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const auto xacts = transactionsPerSegment(ctx);
    for (const Segment& s : readSegments(ctx))
        if (s.status == "ONLINE" || xacts.count(s.usn)) out.push_back({V::num(s.usn), V::text(s.name)});
}

void rollstatRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const auto xacts = transactionsPerSegment(ctx);
    for (const Segment& s : readSegments(ctx)) {
        const auto x = xacts.find(s.usn);
        const std::int64_t open = x == xacts.end() ? 0 : x->second;
        // A segment taken offline while transactions use it waits for them.
        const std::string status = s.status == "OFFLINE" && open ? "PENDING OFFLINE" : s.status;
        const std::int64_t extents = s.minExtents + open;
        const std::int64_t size = s.initial + (extents - 1) * std::max<std::int64_t>(s.next, 8192);
        out.push_back({V::num(s.usn), V::num(s.usn % 10), V::num(extents), V::num(size), V::num(open * 8192),
                       V::num(open), V::num(open * 3), V::num(0),
                       s.hasOptimal ? V::num(s.optimal) : V::null(), V::num(size), V::num(0), V::num(0),
                       V::num(0), V::num(0), V::num(open * 4096), V::text(status), V::num(extents - 1),
                       V::num(open)});
    }
}

} // namespace

void addLockTables(std::vector<FixedTable>& tables)
{
    tables.push_back({"X$TRANSACTION",
                      {{"ADDR", R8},
                       {"XIDUSN", N},
                       {"XIDSLOT", N},
                       {"XIDSQN", N},
                       {"UBAFIL", N},
                       {"UBABLK", N},
                       {"UBAREC", N},
                       {"STATUS", "VARCHAR2(16)"},
                       {"START_TIME", "VARCHAR2(20)"},
                       {"START_SCN", N},
                       {"SES_ADDR", R8},
                       {"USED_UBLK", N},
                       {"USED_UREC", N},
                       {"LOG_IO", N},
                       {"PHY_IO", N},
                       {"CR_GET", N},
                       {"CR_CHANGE", N},
                       {"START_DATE", "DATE"}},
                      transactionRows,
                      {{"V$TRANSACTION", "Open transactions"}}});
    tables.push_back({"X$LOCK",
                      {{"ADDR", R8},
                       {"KADDR", R8},
                       {"SID", N},
                       {"TYPE", "VARCHAR2(2)"},
                       {"ID1", N},
                       {"ID2", N},
                       {"LMODE", N},
                       {"REQUEST", N},
                       {"CTIME", N},
                       {"BLOCK", N}},
                      lockRows,
                      {{"V$LOCK", "Locks held and requested: transactions (TX) and tables (TM)"}}});
    tables.push_back({"X$LOCKED_OBJECT",
                      {{"XIDUSN", N},
                       {"XIDSLOT", N},
                       {"XIDSQN", N},
                       {"OBJECT_ID", N},
                       {"SESSION_ID", N},
                       {"ORACLE_USERNAME", "VARCHAR2(128)"},
                       {"OS_USER_NAME", "VARCHAR2(128)"},
                       {"PROCESS", "VARCHAR2(24)"},
                       {"LOCKED_MODE", N}},
                      lockedObjectRows,
                      {{"V$LOCKED_OBJECT", "Objects locked by open transactions"}}});
    tables.push_back({"X$ROLLNAME",
                      {{"USN", N}, {"NAME", "VARCHAR2(30)"}},
                      rollnameRows,
                      {{"V$ROLLNAME", "Names of the online rollback segments"}}});
    tables.push_back({"X$ROLLSTAT",
                      {{"USN", N},
                       {"LATCH", N},
                       {"EXTENTS", N},
                       {"RSSIZE", N},
                       {"WRITES", N},
                       {"XACTS", N},
                       {"GETS", N},
                       {"WAITS", N},
                       {"OPTSIZE", N},
                       {"HWMSIZE", N},
                       {"SHRINKS", N},
                       {"WRAPS", N},
                       {"EXTENDS", N},
                       {"AVESHRINK", N},
                       {"AVEACTIVE", N},
                       {"STATUS", "VARCHAR2(15)"},
                       {"CUREXT", N},
                       {"CURBLK", N}},
                      rollstatRows,
                      {{"V$ROLLSTAT", "Rollback segment statistics"}}});
}

} // namespace inst::state
