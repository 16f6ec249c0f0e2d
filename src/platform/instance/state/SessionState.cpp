/*
 * Copies the work of a session's connection into the counters that the publisher reads, and tells
 * cheaply whether other sessions have committed or left notices. Both checks compare a counter
 * with the value the caller saw last and then overwrite it, so each purpose needs a variable of
 * its own.
 */
#include "SessionState.h"

#include "engine/Clock.h"
#include "engine/Session.h"
#include "StackDepth.h"
#include "engine/WriterTurns.h"

#include <algorithm>
#include <thread>

namespace inst::state {

SessionState::SessionState(Session& s, std::shared_ptr<StateStore> st)
    : session(s), store(std::move(st)), sql(s.db())
{
}

ConnectionWork SessionState::sampleWork(bool withMemory)
{
    const ConnectionWork w = connectionWork(db());
    const auto now = std::chrono::steady_clock::now();
    const bool memoryDue = withMemory || now - memorySampledAt >= std::chrono::seconds(1);
    // Measured before the mutex is taken, so that the publisher does not wait for it.
    const std::int64_t memory = memoryDue ? connectionMemory(db()) : 0;
    if (memoryDue) memorySampledAt = now;
    std::lock_guard lock(mutex);
    // The figures are assigned, not added. With 40 cache writes, 200 hits and 10 misses,
    // consistent gets are 210, logical reads 250, physical writes 10 and the redo size 20480.
    Counters& c = published.stats;
    c[DbBlockGets] = w.cacheWrites;
    c[ConsistentGets] = w.cacheHits + w.cacheMisses;
    c[SessionLogicalReads] = c[DbBlockGets] + c[ConsistentGets];
    c[PhysicalReads] = w.cacheMisses;
    c[DbBlockChanges] = w.cacheWrites;
    c[PhysicalWrites] = w.cacheWrites / 4;
    c[RedoEntries] = w.cacheWrites;
    c[RedoSize] = w.cacheWrites * 512;
    // The memory of the session: its connection's caches and statements.
    if (memoryDue) {
        c[SessionPgaMemory] = memory + 1048576;
        c[SessionPgaMemoryMax] = std::max(c[SessionPgaMemoryMax], c[SessionPgaMemory]);
        c[SessionUgaMemory] = memory / 4 + 65536;
        c[SessionUgaMemoryMax] = std::max(c[SessionUgaMemoryMax], c[SessionUgaMemory]);
    }
    dirty = true;
    return w;
}

bool SessionState::othersCommittedSince(std::optional<unsigned>& seen)
{
    // Without an open transaction the version is an old one.
    if (sqlite3_txn_state(db(), "main") == SQLITE_TXN_NONE) {
        // An empty value equals no version, so the first check inside the next transaction reports
        // a change too.
        seen.reset();
        return true;
    }
    const unsigned now = dataVersion(db());
    const bool changed = seen != now;
    seen = now;
    return changed;
}

bool SessionState::noticesSince(std::uint64_t& seen)
{
    // A move is reported once per variable: a caller that gets true must act on it, as the next
    // call returns false.
    const std::uint64_t now = sharedNotices(db());
    const bool moved = now != seen;
    seen = now;
    return moved;
}

std::size_t currentThread()
{
    // A call that went on on a fresh stack works for the thread that waits for it.
    return std::hash<std::thread::id>()(originThread());
}

SessionState* stateOf(Session& session)
{
    return static_cast<SessionState*>(session.layerState());
}

} // namespace inst::state
