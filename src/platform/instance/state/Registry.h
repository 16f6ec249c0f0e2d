#pragma once

#include "StmtCache.h"

#include <cstdint>
#include <optional>

namespace inst::state {

class SessionState;

// The shared session registry (x$session) in the registry's own file
// (StateStore), attached read-only to the sessions' connections as "reg";
// written through the store's connection.

// Enters a new session in a write transaction of the registry: SID (the
// lowest free), SERIAL# (one more than the last session with that SID had),
// who and where. Sessions of dead processes are removed first (their
// transactions are rolled back now only when data.db has no writer).
// ORA-00018 when the instance's "sessions" are taken. Needs no writer of
// data.db.
void enterSession(SessionState& state);
// Takes an ending session out: rolls back its transaction (the only part that
// writes data.db) and adds its counters to the instance totals. Never fails.
void leaveSession(SessionState& state) noexcept;

// Removes the sessions of processes that are gone from the registry, as the
// server's process monitor does; in a transaction of the registry's
// connection. Returns the number of sessions removed.
int removeDeadSessions(StmtCache& registry);
// Whether data.db holds transactions whose session is no longer registered,
// and rolls them back in the caller's write transaction (the registry attached).
bool hasOrphanTransactions(StmtCache& sql);
int rollBackOrphanTransactions(StmtCache& sql);
// Both, the second on the session's connection: at once, or (wait false)
// only when no other writer holds or waits for data.db.
void cleanUpDeadSessions(SessionState& state, bool wait);
// Rolls back every open transaction of a session and releases its locks
// (serial -1: of whichever session had the SID).
void rollBackTransactionsOf(StmtCache& sql, int sid, int serial);

// ALTER SYSTEM KILL SESSION: ORA-00027 for the own session, ORA-00030 for an
// unknown one, ORA-00031 when the session is busy and IMMEDIATE was not given
// (it is marked and ends after its call). Otherwise its transaction is rolled
// back at once and its next call fails with ORA-00028.
// busy: whether the session is in a call, when its process knows it better
// than the registry.
void killSession(SessionState& caller, int sid, int serial, bool immediate, std::optional<bool> busy);

// The session learns it was killed: it rolls back what is left, leaves the
// registry, and fails this call and every later one.
[[noreturn]] void endKilledSession(SessionState& state);

// Whether the registry marks the session killed (read on the session's
// connection; inside its write transaction, as the registry stood when that
// began).
bool markedKilled(SessionState& state);

// DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION for another session: ORA-00030 for an
// unknown one. The registry shows the switch at once; the session takes it at
// its next call (readCallNotices).
void requestSqlTrace(SessionState& caller, int sid, int serial, bool on);
// What other sessions left for this one to learn at the start of a call: a kill
// mark (or its row gone) and a trace switch, read in one look at the registry.
struct CallNotices
{
    bool killed = false;
    std::optional<bool> trace;
};
CallNotices readCallNotices(SessionState& state);
// Forgets the trace switch once the session has taken it.
void forgetTraceRequest(SessionState& state);

} // namespace inst::state
