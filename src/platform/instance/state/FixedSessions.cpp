#include "FixedSupport.h"
#include "SessionState.h"

#include <sqlite3.h>
#include <sstream>

namespace inst::state {

namespace {

using V = FixedValue;

const char* const N = "NUMBER";
const char* const D = "DATE";
const char* const R8 = "RAW(8)";

std::string statusOf(const SessionRow& s)
{
    return s.killed ? "KILLED" : s.active ? "ACTIVE" : "INACTIVE";
}

// The transaction and the blocking session of each session.
struct SessionLinks
{
    std::map<int, std::int64_t> xidOf;
    std::map<std::int64_t, int> sidOf;
};

SessionLinks linksOf(FixedContext& ctx)
{
    SessionLinks l;
    for (const TransactionRow& t : readTransactions(ctx)) {
        l.xidOf[t.sid] = t.xid;
        l.sidOf[t.xid] = t.sid;
    }
    return l;
}

std::string waitClassOf(const std::string& event)
{
    if (event.rfind("enq:", 0) == 0) return "Application";
    if (event == "SQL*Net message from client" || event == "pipe get" || event == "PL/SQL lock timer")
        return "Idle";
    return "Other";
}

std::string eventOf(const SessionRow& s)
{
    if (!s.waitEvent.empty()) return s.waitEvent;
    return s.active ? "db file sequential read" : "SQL*Net message from client";
}

void sessionRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    const SessionLinks links = linksOf(ctx);
    for (const SessionRow& s : readSessions(ctx)) {
        const auto xid = links.xidOf.find(s.sid);
        std::optional<int> blocker;
        if (s.waitXid)
            if (auto b = links.sidOf.find(*s.waitXid); b != links.sidOf.end()) blocker = b->second;
        const bool waiting = s.waitXid.has_value();
        const std::string event = eventOf(s);
        out.push_back({
            V::bytes(addressBytes(Address::Session, std::uint64_t(s.sid))),
            V::num(s.sid),
            V::num(s.serial),
            V::num(s.audsid),
            V::bytes(addressBytes(Address::Process, std::uint64_t(s.sid))),
            V::num(s.userId),
            V::text(s.username),
            V::num(s.command),
            V::num(2147483644),
            xid == links.xidOf.end() ? V::null()
                                     : V::text(addressHex(Address::Transaction, std::uint64_t(xid->second))),
            waiting ? V::text(addressHex(Address::Lock, std::uint64_t(s.sid) * 2 + 1)) : V::null(),
            V::text(statusOf(s)),
            V::text("DEDICATED"),
            V::num(s.schemaId),
            V::text(s.schemaName),
            V::text(s.osUser),
            V::text(std::to_string(s.ospid)),
            V::text(s.machine),
            V::num(0),
            V::text(s.terminal),
            V::text(s.program),
            V::text(s.type),
            V::bytes(addressBytes(Address::Statement, s.sqlHash)),
            V::num(s.sqlHash),
            V::bytes(addressBytes(Address::Statement, s.prevHash)),
            V::num(s.prevHash),
            V::text(s.module),
            V::num(s.module.empty() ? 0 : sqlHash(s.module)),
            V::text(s.action),
            V::num(s.action.empty() ? 0 : sqlHash(s.action)),
            V::text(s.clientInfo),
            V::num(s.stats[UserCalls]),
            V::num(waiting ? s.waitObj : -1),
            V::num(waiting ? 1 : 0),
            V::num(0),
            V::num(waiting ? s.waitRid : 0),
            V::date(s.logonTime),
            V::num(secondsSince(s.callTime)),
            blocker ? V::num(*blocker) : V::null(),
            V::text(event),
            V::text(waitClassOf(event)),
            V::num(s.waitEvent.empty() ? 0 : secondsSince(s.waitSince)),
            V::text(s.waitEvent.empty() ? (s.active ? "WAITED SHORT TIME" : "WAITING") : "WAITING"),
            V::text(s.sqlTrace ? "ENABLED" : "DISABLED"),
        });
    }
}

void processRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const SessionRow& s : readSessions(ctx))
        out.push_back({
            V::bytes(addressBytes(Address::Process, std::uint64_t(s.sid))),
            V::num(s.sid),
            V::text(serverProcessId(s.ospid, s.sid)),
            V::text(s.osUser),
            V::num(s.serial),
            V::text(s.terminal),
            V::text(s.program),
            V::null(),
            V::num(s.stats[SessionPgaMemory]),
            V::num(s.stats[SessionPgaMemory] + 262144),
            V::num(s.stats[SessionPgaMemoryMax] + 262144),
        });
}

void sessIoRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const SessionRow& s : readSessions(ctx))
        out.push_back({V::num(s.sid), V::num(s.stats[DbBlockGets]), V::num(s.stats[ConsistentGets]),
                       V::num(s.stats[PhysicalReads]), V::num(s.stats[DbBlockChanges]),
                       V::num(s.stats[ConsistentChanges])});
}

void sesstatRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const SessionRow& s : readSessions(ctx))
        for (const StatName& n : statNames())
            out.push_back({V::num(s.sid), V::num(n.number), V::num(s.stats[size_t(n.number)])});
}

void statnameRows(FixedContext&, std::vector<FixedRow>& out)
{
    for (const StatName& n : statNames())
        out.push_back({V::num(n.number), V::text(n.name), V::num(n.statClass), V::num(sqlHash(n.name))});
}

void sysstatRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    Counters total{};
    SqliteStmt& ended = ctx.sql("SELECT stat, value FROM \"x$sysstat\"");
    while (ended.step())
        if (ended.i64(0) >= 0 && ended.i64(0) < kStatCount) total[size_t(ended.i64(0))] += ended.i64(1);
    ended.reset();
    for (const SessionRow& s : readSessions(ctx))
        for (int i = 0; i < kStatCount; ++i)
            total[size_t(i)] += s.stats[size_t(i)];
    for (const StatName& n : statNames())
        out.push_back({V::num(n.number), V::text(n.name), V::num(n.statClass),
                       V::num(total[size_t(n.number)]), V::num(sqlHash(n.name))});
}

void sessionWaitRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const SessionRow& s : readSessions(ctx)) {
        const std::string event = eventOf(s);
        const bool lockWait = s.waitXid.has_value();
        out.push_back({
            V::num(s.sid),
            V::num(s.stats[UserCalls]),
            V::text(event),
            V::text(lockWait ? "name|mode" : "driver id"),
            V::num(lockWait ? 1415053318 : 1413697536),
            V::text(lockWait ? "usn<<16 | slot" : "#bytes"),
            V::num(lockWait ? *s.waitXid : 1),
            V::text(lockWait ? "sequence" : ""),
            V::num(lockWait ? *s.waitXid : 0),
            V::text(waitClassOf(event)),
            V::num(s.waitEvent.empty() ? -1 : 0),
            V::num(s.waitEvent.empty() ? 0 : secondsSince(s.waitSince)),
            V::text(s.waitEvent.empty() ? (s.active ? "WAITED SHORT TIME" : "WAITING") : "WAITING"),
        });
    }
}

void openCursorRows(FixedContext& ctx, std::vector<FixedRow>& out)
{
    for (const SessionRow& s : readSessions(ctx)) {
        std::istringstream lines(s.cursors);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::uint32_t hash = std::uint32_t(std::stoull(line.substr(0, tab)));
            out.push_back({V::bytes(addressBytes(Address::Session, std::uint64_t(s.sid))), V::num(s.sid),
                           V::text(s.username), V::bytes(addressBytes(Address::Statement, hash)),
                           V::num(hash), V::text(line.substr(tab + 1))});
        }
    }
}

} // namespace

void addSessionTables(std::vector<FixedTable>& tables)
{
    tables.push_back({"X$SESSION",
                      {{"SADDR", R8},
                       {"SID", N},
                       {"SERIAL#", N},
                       {"AUDSID", N},
                       {"PADDR", R8},
                       {"USER#", N},
                       {"USERNAME", "VARCHAR2(128)"},
                       {"COMMAND", N},
                       {"OWNERID", N},
                       {"TADDR", "VARCHAR2(16)"},
                       {"LOCKWAIT", "VARCHAR2(16)"},
                       {"STATUS", "VARCHAR2(8)"},
                       {"SERVER", "VARCHAR2(9)"},
                       {"SCHEMA#", N},
                       {"SCHEMANAME", "VARCHAR2(128)"},
                       {"OSUSER", "VARCHAR2(128)"},
                       {"PROCESS", "VARCHAR2(24)"},
                       {"MACHINE", "VARCHAR2(64)"},
                       {"PORT", N},
                       {"TERMINAL", "VARCHAR2(30)"},
                       {"PROGRAM", "VARCHAR2(48)"},
                       {"TYPE", "VARCHAR2(10)"},
                       {"SQL_ADDRESS", R8},
                       {"SQL_HASH_VALUE", N},
                       {"PREV_SQL_ADDR", R8},
                       {"PREV_HASH_VALUE", N},
                       {"MODULE", "VARCHAR2(64)"},
                       {"MODULE_HASH", N},
                       {"ACTION", "VARCHAR2(64)"},
                       {"ACTION_HASH", N},
                       {"CLIENT_INFO", "VARCHAR2(64)"},
                       {"FIXED_TABLE_SEQUENCE", N},
                       {"ROW_WAIT_OBJ#", N},
                       {"ROW_WAIT_FILE#", N},
                       {"ROW_WAIT_BLOCK#", N},
                       {"ROW_WAIT_ROW#", N},
                       {"LOGON_TIME", D},
                       {"LAST_CALL_ET", N},
                       {"BLOCKING_SESSION", N},
                       {"EVENT", "VARCHAR2(64)"},
                       {"WAIT_CLASS", "VARCHAR2(64)"},
                       {"SECONDS_IN_WAIT", N},
                       {"STATE", "VARCHAR2(19)"},
                       {"SQL_TRACE", "VARCHAR2(8)"}},
                      sessionRows,
                      {{"V$SESSION", "Sessions of every program on the instance"}}});
    tables.push_back({"X$PROCESS",
                      {{"ADDR", R8},
                       {"PID", N},
                       {"SPID", "VARCHAR2(24)"},
                       {"USERNAME", "VARCHAR2(128)"},
                       {"SERIAL#", N},
                       {"TERMINAL", "VARCHAR2(30)"},
                       {"PROGRAM", "VARCHAR2(48)"},
                       {"BACKGROUND", "VARCHAR2(1)"},
                       {"PGA_USED_MEM", N},
                       {"PGA_ALLOC_MEM", N},
                       {"PGA_MAX_MEM", N}},
                      processRows,
                      {{"V$PROCESS", "Server processes, one per session"}}});
    tables.push_back({"X$SESS_IO",
                      {{"SID", N},
                       {"BLOCK_GETS", N},
                       {"CONSISTENT_GETS", N},
                       {"PHYSICAL_READS", N},
                       {"BLOCK_CHANGES", N},
                       {"CONSISTENT_CHANGES", N}},
                      sessIoRows,
                      {{"V$SESS_IO", "Input and output of each session"}}});
    tables.push_back({"X$SESSTAT",
                      {{"SID", N}, {"STATISTIC#", N}, {"VALUE", N}},
                      sesstatRows,
                      {{"V$SESSTAT", "Statistics of each session"},
                       {"V$MYSTAT", "Statistics of the current session", "", "x.SID = USERENV('SID')"}}});
    tables.push_back({"X$STATNAME",
                      {{"STATISTIC#", N}, {"NAME", "VARCHAR2(64)"}, {"CLASS", N}, {"STAT_ID", N}},
                      statnameRows,
                      {{"V$STATNAME", "Names of the statistics the instance counts"}}});
    tables.push_back(
        {"X$SYSSTAT",
         {{"STATISTIC#", N}, {"NAME", "VARCHAR2(64)"}, {"CLASS", N}, {"VALUE", N}, {"STAT_ID", N}},
         sysstatRows,
         {{"V$SYSSTAT", "Statistics of the instance, summed over every session"}}});
    tables.push_back({"X$SESSION_WAIT",
                      {{"SID", N},
                       {"SEQ#", N},
                       {"EVENT", "VARCHAR2(64)"},
                       {"P1TEXT", "VARCHAR2(64)"},
                       {"P1", N},
                       {"P2TEXT", "VARCHAR2(64)"},
                       {"P2", N},
                       {"P3TEXT", "VARCHAR2(64)"},
                       {"P3", N},
                       {"WAIT_CLASS", "VARCHAR2(64)"},
                       {"WAIT_TIME", N},
                       {"SECONDS_IN_WAIT", N},
                       {"STATE", "VARCHAR2(19)"}},
                      sessionWaitRows,
                      {{"V$SESSION_WAIT", "What each session waits for now"}}});
    tables.push_back({"X$OPEN_CURSOR",
                      {{"SADDR", R8},
                       {"SID", N},
                       {"USER_NAME", "VARCHAR2(128)"},
                       {"ADDRESS", R8},
                       {"HASH_VALUE", N},
                       {"SQL_TEXT", "VARCHAR2(60)"}},
                      openCursorRows,
                      {{"V$OPEN_CURSOR", "Cursors each session holds open"}}});
}

} // namespace inst::state
