#pragma once

#include "StateStore.h"
#include "Statistics.h"
#include "StmtCache.h"
#include "catalog/Catalog.h"
#include "sql/LockWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace inst {
class Session;
struct Compiled;
} // namespace inst

namespace inst::state {

// A lock another transaction holds, met by a statement of this session.
struct Conflict
{
    std::int64_t holder = 0; // the holding transaction
    std::string kind = "TX"; // TX: a row or key; TM: a table
    std::int64_t obj = 0;
    std::int64_t rid = 0; // the row waited for (0: none)
    int mode = 6;         // the mode requested
    sql::LockWait wait;   // FOR UPDATE and LOCK TABLE: NOWAIT, WAIT n
    // WAIT n: when the statement gives up (ORA-30006).
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// What V$SESSION and its neighbours show of a session besides its registry
// row; the session's thread writes it, the publisher copies it to data.db.
struct Published
{
    bool active = false;
    double callTime = 0; // start of the running call, or end of the last one
    int command = 0;
    std::uint32_t sqlHash = 0;
    std::uint32_t prevHash = 0;
    std::string module;
    std::string action;
    std::string clientInfo;
    std::string waitEvent; // empty: not waiting
    double waitSince = 0;
    Counters stats{};
    std::string cursors; // "hash<TAB>text" lines of the statements the session holds
    bool sqlTrace = false;
};

// Statement cache entries of a session (V$OPEN_CURSOR).
struct OpenCursor
{
    std::uint32_t hash = 0;
    std::string line; // its line in the published list: "hash<TAB>text\n"
    int open = 0;      // cursors still fetching
};

// The transaction layer's state of one session.
// Per object (negated for a range of inserted rows), the lowest and highest
// row key a transaction has undo records of.
struct UndoSpans
{
    std::map<ObjId, std::pair<std::int64_t, std::int64_t>> spans;
    void note(ObjId obj, std::int64_t rid)
    {
        auto [it, added] = spans.try_emplace(obj, rid, rid);
        if (added) return;
        it->second.first = std::min(it->second.first, rid);
        it->second.second = std::max(it->second.second, rid);
    }
};

class SessionState
{
public:
    SessionState(Session& session, std::shared_ptr<StateStore> store);

    Session& session;
    std::shared_ptr<StateStore> store;
    StmtCache sql; // on the session's connection
    sqlite3* db() const { return sql.db(); }
    int sid = 0;
    int serial = 0;

    // Any thread: BreakExecution and kill marks seen by the publisher.
    std::atomic<bool> breakRequested{false};
    std::atomic<bool> killSeen{false};
    // The session was killed and told so; every further call fails (ORA-01012).
    bool ended = false;

    // The open transaction (0: none) and the session's clock of changes:
    // every undo record and lock carries a tick, savepoints remember one.
    std::int64_t xid = 0;
    // Whether the open transaction began inside the session's hold and keeps
    // its records in the connection's held tables, whether any may be there,
    // and the block of transaction numbers the session reserved for the
    // transactions it begins held (HeldRecords).
    bool transactionAside = false;
    bool recordsAside = false;
    std::int64_t nextHeldXid = 0;
    std::int64_t heldXidsEnd = -1;
    // Transactions an autonomous one stepped in front of.
    int suspended = 0;
    // The thread that last worked in the transaction: a wait of that very
    // thread for it could never end.
    std::atomic<std::size_t> transactionThread{0};
    int usn = 0;
    std::int64_t tick = 0;
    // Where the open transaction's undo records lie: its commit and rollback
    // look only there.
    UndoSpans undoSpans;
    // A DML statement's write is running (its changed rows are noted).
    bool inWrite = false;
    // The tick the undo records of the rows changed since the last records
    // were written will carry (RowChanges, ChangeRecords).
    std::int64_t changesTick = 0;
    // The tables that other open transactions hold (TM locks): only their
    // rows and keys can be held by others. Read again when another
    // connection committed or the session's transaction changed.
    std::set<ObjId> heldByOthers;
    std::optional<unsigned> heldByOthersSeen;
    std::int64_t heldByOthersXid = -1;
    std::vector<std::pair<std::string, std::int64_t>> savepoints;
    int callDepth = 0;
    std::int64_t callMark = 0;
    int retryDepth = 0;
    std::optional<Conflict> conflict;
    // WAIT n of the running statement: the end of its waits, over all its retries.
    std::optional<std::chrono::steady_clock::time_point> lockDeadline;
    std::vector<std::int64_t> lockedRows; // FOR UPDATE: object, row key, ...

    // What others left for this session in the registry (a kill, a trace
    // switch) can be new only when the shared notice counter moved: the count
    // at the last look at the call's start and at the last check of a write.
    std::uint64_t noticesSeen = ~0ull;
    std::uint64_t killMarksSeen = ~0ull;
    // Whether the counter moved since `seen`, which then takes its value.
    bool noticesSince(std::uint64_t& seen);
    // What others wrote can be new only when another connection has committed:
    // the version of data.db at the last reading of the tables they hold
    // changes in.
    std::optional<unsigned> othersChangesSeen;
    std::set<ObjId> changedByOthers;
    // Whether another connection committed since `seen` (for the transaction
    // open on the session's connection), and remembers the version now seen.
    bool othersCommittedSince(std::optional<unsigned>& seen);

    // Read consistency: the tables a translation reads through before-images.
    std::set<ObjId> consistentTables;
    struct Variant
    {
        std::shared_ptr<Compiled> compiled;
        std::int64_t catalogVersion = -1;
        std::string schema;
    };
    std::map<std::string, Variant> variants;

    // Lock-check triggers made on this connection: table -> catalog version.
    std::map<ObjId, std::int64_t> captureTriggers;
    // The temporary schema's version after the last of them was made: while it
    // is the same, they all still exist.
    std::int64_t captureTriggersSchema = -1;

    // Statement cache of the session for V$OPEN_CURSOR, newest last.
    std::vector<OpenCursor> cursors;
    std::int64_t callStartedGets = 0, callStartedReads = 0;
    double callStartedAt = 0;
    std::uint32_t callHash = 0;
    std::string callText; // the running call's statement as the instance shows it
    std::string callSource; // the text callText was made from: a repeated call reuses both
    // The DBMS_PIPE message buffers of the session.
    std::shared_ptr<void> pipeBuffers;
    // ALTER SESSION settings the engine leaves to the layer (SQL_TRACE, ...).
    std::map<std::string, std::string> settings;

    std::mutex mutex; // guards published and dirty
    Published published;
    bool dirty = true;

    // Copies the connection's work into the counters (the session's thread);
    // the memory figures when asked for or when the last ones are a second old.
    // Returns the work it copied.
    ConnectionWork sampleWork(bool withMemory = false);
    std::chrono::steady_clock::time_point memorySampledAt{};
};

// The state of a session, or nullptr when the layer does not know it.
SessionState* stateOf(Session& session);

// A number for the calling thread.
std::size_t currentThread();

} // namespace inst::state
