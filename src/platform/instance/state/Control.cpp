#include "Publisher.h"
#include "Registry.h"
#include "SessionState.h"
#include "StateLayer.h"
#include "engine/Session.h"
#include "engine/WriterTurns.h"

#include <algorithm>
#include <sqlite3.h>

namespace inst::state {

void StateLayer::killSession(Session& caller, int sid, int serial, bool immediate)
{
    SessionState* st = stateOf(caller);
    if (!st) return SystemControl::killSession(caller, sid, serial, immediate);
    requireLive(*st);
    // A session of this process tells its state better than the registry.
    SessionState* local = nullptr;
    std::optional<bool> busy;
    st->store->publisher().forEachSession([&](SessionState& s) {
        if (s.sid != sid || s.serial != serial) return;
        local = &s;
        std::lock_guard lock(s.mutex);
        busy = s.published.active;
    });
    auto tell = [&] {
        if (!local) return;
        st->store->publisher().forEachSession([&](SessionState& s) {
            if (&s != local || s.killSeen.exchange(true)) return;
            if (!immediate) return;
            sqlite3_interrupt(s.db());
            interruptWriterWait(s.db());
        });
        st->store->notify();
    };
    try {
        state::killSession(*st, sid, serial, immediate, busy);
    } catch (const OraError& e) {
        if (e.code() == 31) tell();
        throw;
    }
    tell();
}

void StateLayer::sessionSetting(Session& session, const std::string& name, const std::string& value)
{
    SessionState* st = stateOf(session);
    if (!st) return;
    std::string key = name, v = value;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    st->settings[key] = value;
    if (key == "sql_trace") showSqlTrace(*st, v == "TRUE");
}

void StateLayer::setSqlTraceInSession(Session& caller, int sid, int serial, bool on)
{
    SessionState* st = stateOf(caller);
    if (!st || (sid == st->sid && serial == st->serial))
        return SystemControl::setSqlTraceInSession(caller, sid, serial, on);
    requireLive(*st);
    requestSqlTrace(*st, sid, serial, on);
    // A session of this process shows the switch in V$SESSION before its next call.
    st->store->publisher().forEachSession([&](SessionState& s) {
        if (s.sid == sid && s.serial == serial) showSqlTrace(s, on);
    });
    st->store->notify();
}

// Sessions of every process count; those of dead processes are cleared first.
bool StateLayer::userConnected(Session& caller, std::int64_t userId)
{
    SessionState* st = stateOf(caller);
    if (!st) return SystemControl::userConnected(caller, userId);
    cleanUpDeadSessions(*st, false);
    // Through the registry's own connection: a DDL's transaction reads it as
    // it stood when the DDL began.
    StateStore::Use use = st->store->use();
    SqliteStmt& q = st->store->sql(use)("SELECT 1 FROM \"x$session\" WHERE user_id=?1 AND killed=0");
    q.bind(1, userId);
    const bool connected = q.step();
    q.reset();
    return connected;
}

void showSqlTrace(SessionState& st, bool on)
{
    std::lock_guard lock(st.mutex);
    st.published.sqlTrace = on;
    st.dirty = true;
}

} // namespace inst::state
