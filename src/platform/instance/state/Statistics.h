#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace inst::state {

// The statistics the instance counts, numbered as V$STATNAME shows them. The
// numbers are fixed: programs name them (statistic 20 is 'session pga memory').
enum Stat : int
{
    LogonsCumulative = 0,
    LogonsCurrent = 1,
    OpenedCursorsCumulative = 2,
    OpenedCursorsCurrent = 3,
    UserCommits = 4,
    UserRollbacks = 5,
    UserCalls = 6,
    RecursiveCalls = 7,
    RecursiveCpuUsage = 8,
    SessionLogicalReads = 9,
    SessionStoredProcedureSpace = 10,
    CpuUsedWhenCallStarted = 11,
    CpuUsedByThisSession = 12,
    SessionConnectTime = 13,
    ProcessLastNonIdleTime = 14,
    SessionUgaMemory = 15,
    SessionUgaMemoryMax = 16,
    MessagesSent = 17,
    MessagesReceived = 18,
    BackgroundTimeouts = 19,
    SessionPgaMemory = 20,
    SessionPgaMemoryMax = 21,
    EnqueueTimeouts = 22,
    EnqueueWaits = 23,
    EnqueueDeadlocks = 24,
    EnqueueRequests = 25,
    EnqueueConversions = 26,
    EnqueueReleases = 27,
    DbBlockGets = 28,
    ConsistentGets = 29,
    PhysicalReads = 30,
    PhysicalWrites = 31,
    DbBlockChanges = 32,
    ConsistentChanges = 33,
    RedoEntries = 34,
    RedoSize = 35,
    ExecuteCount = 36,
    ParseCountTotal = 37,
    ParseCountHard = 38,
    SortsMemory = 39,
    SortsDisk = 40,
    SortsRows = 41,
    TableScansShort = 42,
    TableScansLong = 43,
    TableScanRowsGotten = 44,
    TableFetchByRowid = 45,
    BytesSentToClient = 46,
    BytesReceivedFromClient = 47,
    SqlNetRoundtrips = 48,
    TransactionRollbacks = 49,
    RowsFetched = 50,
    kStatCount = 51
};

struct StatName
{
    int number;
    const char* name;
    int statClass; // 1 user, 2 redo, 4 enqueue, 8 cache, 16 OS, 64 SQL, 128 debug
};
const std::vector<StatName>& statNames();

using Counters = std::array<std::int64_t, kStatCount>;

// Statistics that are levels (current values), not sums: V$SYSSTAT adds them
// over the live sessions only.
bool isLevel(int stat);

// A session's counters as bytes for the registry, and back.
std::string encodeCounters(const Counters& c);
Counters decodeCounters(const void* data, int bytes);

// The work SQLite reports for a connection so far: pages found in the cache,
// read from the file and written. Cheap enough for every call.
struct ConnectionWork
{
    std::int64_t cacheHits = 0;
    std::int64_t cacheMisses = 0;
    std::int64_t cacheWrites = 0;
};
ConnectionWork connectionWork(sqlite3* db);
// The memory the connection uses. Measuring the schema and statements walks
// them all, so it is not done on every call.
std::int64_t connectionMemory(sqlite3* db);

// A statement's hash value as V$SQL shows it (32 bits, as the server's).
std::uint32_t sqlHash(const std::string& text);

} // namespace inst::state
