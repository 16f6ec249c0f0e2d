#include "Statistics.h"

#include <cstring>
#include <sqlite3.h>

namespace inst::state {

const std::vector<StatName>& statNames()
{
    static const std::vector<StatName> names = {
        {LogonsCumulative, "logons cumulative", 1},
        {LogonsCurrent, "logons current", 1},
        {OpenedCursorsCumulative, "opened cursors cumulative", 1},
        {OpenedCursorsCurrent, "opened cursors current", 1},
        {UserCommits, "user commits", 1},
        {UserRollbacks, "user rollbacks", 1},
        {UserCalls, "user calls", 1},
        {RecursiveCalls, "recursive calls", 1},
        {RecursiveCpuUsage, "recursive cpu usage", 1},
        {SessionLogicalReads, "session logical reads", 1},
        {SessionStoredProcedureSpace, "session stored procedure space", 1},
        {CpuUsedWhenCallStarted, "CPU used when call started", 128},
        {CpuUsedByThisSession, "CPU used by this session", 1},
        {SessionConnectTime, "session connect time", 1},
        {ProcessLastNonIdleTime, "process last non-idle time", 128},
        {SessionUgaMemory, "session uga memory", 1},
        {SessionUgaMemoryMax, "session uga memory max", 1},
        {MessagesSent, "messages sent", 128},
        {MessagesReceived, "messages received", 128},
        {BackgroundTimeouts, "background timeouts", 128},
        {SessionPgaMemory, "session pga memory", 1},
        {SessionPgaMemoryMax, "session pga memory max", 1},
        {EnqueueTimeouts, "enqueue timeouts", 4},
        {EnqueueWaits, "enqueue waits", 4},
        {EnqueueDeadlocks, "enqueue deadlocks", 4},
        {EnqueueRequests, "enqueue requests", 4},
        {EnqueueConversions, "enqueue conversions", 4},
        {EnqueueReleases, "enqueue releases", 4},
        {DbBlockGets, "db block gets", 8},
        {ConsistentGets, "consistent gets", 8},
        {PhysicalReads, "physical reads", 8},
        {PhysicalWrites, "physical writes", 8},
        {DbBlockChanges, "db block changes", 8},
        {ConsistentChanges, "consistent changes", 8},
        {RedoEntries, "redo entries", 2},
        {RedoSize, "redo size", 2},
        {ExecuteCount, "execute count", 64},
        {ParseCountTotal, "parse count (total)", 64},
        {ParseCountHard, "parse count (hard)", 64},
        {SortsMemory, "sorts (memory)", 64},
        {SortsDisk, "sorts (disk)", 64},
        {SortsRows, "sorts (rows)", 64},
        {TableScansShort, "table scans (short tables)", 64},
        {TableScansLong, "table scans (long tables)", 64},
        {TableScanRowsGotten, "table scan rows gotten", 64},
        {TableFetchByRowid, "table fetch by rowid", 64},
        {BytesSentToClient, "bytes sent via SQL*Net to client", 1},
        {BytesReceivedFromClient, "bytes received via SQL*Net from client", 1},
        {SqlNetRoundtrips, "SQL*Net roundtrips to/from client", 1},
        {TransactionRollbacks, "transaction rollbacks", 128},
        {RowsFetched, "rows fetched via callback", 64},
    };
    return names;
}

bool isLevel(int stat)
{
    return stat == LogonsCurrent || stat == OpenedCursorsCurrent || stat == SessionUgaMemory ||
           stat == SessionUgaMemoryMax || stat == SessionPgaMemory || stat == SessionPgaMemoryMax ||
           stat == SessionStoredProcedureSpace;
}

std::string encodeCounters(const Counters& c)
{
    std::string bytes(sizeof(c), '\0');
    std::memcpy(bytes.data(), c.data(), sizeof(c));
    return bytes;
}

Counters decodeCounters(const void* data, int bytes)
{
    Counters c{};
    if (data && bytes > 0) std::memcpy(c.data(), data, std::min(size_t(bytes), sizeof(c)));
    return c;
}

ConnectionWork connectionWork(sqlite3* db)
{
    ConnectionWork w;
    int cur = 0, high = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &cur, &high, 0);
    w.cacheHits = cur;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &high, 0);
    w.cacheMisses = cur;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &high, 0);
    w.cacheWrites = cur;
    return w;
}

std::int64_t connectionMemory(sqlite3* db)
{
    int cur = 0, high = 0;
    std::int64_t memory = 0;
    for (int op : {SQLITE_DBSTATUS_CACHE_USED, SQLITE_DBSTATUS_SCHEMA_USED, SQLITE_DBSTATUS_STMT_USED,
                   SQLITE_DBSTATUS_LOOKASIDE_USED}) {
        sqlite3_db_status(db, op, &cur, &high, 0);
        memory += cur;
    }
    return memory;
}

std::uint32_t sqlHash(const std::string& text)
{
    // FNV-1a: stable across processes and builds.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

} // namespace inst::state
