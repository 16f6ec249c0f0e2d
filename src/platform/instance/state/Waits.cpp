#include "ProcessIdentity.h"
#include "Publisher.h"
#include "Registry.h"
#include "SessionState.h"
#include "StateLayer.h"
#include "engine/Clock.h"
#include "engine/OpenCursors.h"
#include "engine/Session.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace inst::state {

namespace {

using Clock = std::chrono::steady_clock;

const char* waitEventOf(const Conflict& c)
{
    return c.kind == "TM" ? "enq: TM - contention" : "enq: TX - row lock contention";
}

std::optional<int> sessionOfTransaction(SessionState& st, std::int64_t xid)
{
    SqliteStmt& q = st.sql("SELECT sid FROM \"x$txn\" WHERE xid=?1");
    q.bind(1, xid);
    std::optional<int> sid;
    if (q.step()) sid = int(q.i64(0));
    q.reset();
    return sid;
}

// Whether the holder waits, directly or through others, for this session's
// transaction: then waiting would never end.
bool closesCycle(SessionState& st, std::int64_t holder)
{
    if (!st.xid) return false;
    SqliteStmt& waits = st.sql("SELECT wait_xid FROM \"x$session\" WHERE sid=?1");
    std::int64_t current = holder;
    for (int hops = 0; hops < 10000; ++hops) {
        const std::optional<int> sid = sessionOfTransaction(st, current);
        if (!sid) return false;
        waits.bind(1, *sid);
        std::int64_t next = 0;
        const bool waiting = waits.step() && !waits.isNull(0);
        if (waiting) next = waits.i64(0);
        waits.reset();
        if (!waiting) return false;
        if (next == st.xid) return true;
        current = next;
    }
    return false;
}

// The holder is the session itself, or its session belongs to this process and
// its transaction was last worked in by this very thread: nothing could end it
// while the thread waits.
bool heldByThisThread(SessionState& st, int holderSid)
{
    // The session's own other transaction waits for the autonomous one it called.
    if (holderSid == st.sid) return true;
    bool mine = false;
    st.store->publisher().forEachSession([&](SessionState& s) {
        if (&s != &st && s.sid == holderSid && s.transactionThread == currentThread()) mine = true;
    });
    return mine;
}

// Records the wait in the registry, where V$LOCK and the other waiters see it;
// false when the holder has ended meanwhile.
bool registerWait(SessionState& st, const Conflict& c)
{
    if (markedKilled(st)) endKilledSession(st);
    const std::optional<int> holderSid = sessionOfTransaction(st, c.holder);
    if (!holderSid) return false;
    if (closesCycle(st, c.holder) || heldByThisThread(st, *holderSid)) {
        std::lock_guard lock(st.mutex);
        ++st.published.stats[EnqueueDeadlocks];
        st.dirty = true;
        throw oraError(60);
    }
    StateStore::Use use = st.store->use();
    StatementTransaction tx(use.db(), true);
    SqliteStmt& up = st.store->sql(use)("UPDATE \"x$session\" SET wait_xid=?1, wait_kind=?2, wait_obj=?3, "
                                        "wait_rid=?4, wait_mode=?5, wait_event=?6, wait_since=?7 WHERE sid=?8");
    up.bind(1, c.holder).bind(2, c.kind).bind(3, c.obj);
    if (c.rid) up.bind(4, c.rid);
    up.bind(5, c.mode).bind(6, waitEventOf(c)).bind(7, julianNow(true)).bind(8, st.sid).run();
    tx.commit();
    return true;
}

void clearWait(SessionState& st) noexcept
{
    try {
        StateStore::Use use = st.store->use();
        StatementTransaction tx(use.db(), true);
        st.store->sql(use)("UPDATE \"x$session\" SET wait_xid=NULL, wait_kind=NULL, wait_obj=NULL, wait_rid=NULL, "
                           "wait_mode=NULL, wait_event=NULL, wait_since=NULL WHERE sid=?1 AND serial=?2")
            .bind(1, st.sid)
            .bind(2, st.serial)
            .run();
        tx.commit();
    } catch (const std::exception&) {
        // A stale wait entry only shows in V$LOCK until the session waits again.
    }
    std::lock_guard lock(st.mutex);
    st.published.waitEvent.clear();
    st.dirty = true;
}

// The holder's session belongs to a process that is gone, or is no longer
// registered at all: clean up after it.
bool holderProcessGone(SessionState& st, std::int64_t holder)
{
    SqliteStmt& q = st.sql("SELECT s.ospid, s.proc_token FROM main.\"x$txn\" AS t LEFT JOIN \"x$session\" AS s "
                           "ON s.sid=t.sid AND s.serial IS t.serial WHERE t.xid=?1");
    q.bind(1, holder);
    bool gone = false;
    if (q.step()) gone = q.isNull(0) || !processAlive(q.i64(0), q.text(1));
    q.reset();
    if (!gone) return false;
    cleanUpDeadSessions(st, true);
    return true;
}

} // namespace

void waitForHolder(SessionState& st, const Conflict& c)
{
    // A cursor of the session still reading would keep the connection on its
    // snapshot, where the holder's end never shows: it keeps its rows instead.
    releaseSnapshots(st.db());
    if (!registerWait(st, c)) return;
    {
        std::lock_guard lock(st.mutex);
        st.published.waitEvent = waitEventOf(c);
        st.published.waitSince = julianNow(true);
        ++st.published.stats[EnqueueWaits];
        st.dirty = true;
    }
    struct Registered
    {
        SessionState& st;
        ~Registered() { clearWait(st); }
    } registered{st};

    auto pause = std::chrono::milliseconds(2);
    Clock::time_point nextProcessCheck = Clock::now() + std::chrono::milliseconds(200);
    SqliteStmt& probe = st.sql("SELECT (SELECT 1 FROM main.\"x$txn\" WHERE xid=?1), "
                               "(SELECT killed FROM \"x$session\" WHERE sid=?2 AND serial=?3)");
    for (;;) {
        const std::uint64_t seen = st.store->generation();
        if (st.breakRequested.exchange(false)) throw oraError(1013);
        if (st.killSeen) endKilledSession(st);
        probe.bind(1, c.holder).bind(2, st.sid).bind(3, st.serial);
        probe.step();
        const bool holderOpen = !probe.isNull(0);
        const bool killed = probe.isNull(1) || probe.i64(1) != 0;
        probe.reset();
        if (killed) {
            st.killSeen = true;
            continue;
        }
        if (!holderOpen) return;
        if (c.deadline && Clock::now() >= *c.deadline) throw oraError(30006);
        if (Clock::now() >= nextProcessCheck) {
            if (holderProcessGone(st, c.holder)) continue;
            nextProcessCheck = Clock::now() + std::chrono::milliseconds(200);
        }
        auto step = pause;
        if (c.deadline)
            step = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*c.deadline - Clock::now()),
                              std::chrono::milliseconds(1), pause);
        st.store->waitChange(seen, step);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

} // namespace inst::state
