#pragma once

#include "engine/SessionEvents.h"
#include "engine/SystemControl.h"
#include "engine/TransactionModel.h"

#include <set>

namespace inst::state {

class SessionState;
struct Conflict;

// The server's multi-session behaviour behind the engine's seams: transactions
// with undo, row, key and table locks with waits and deadlock detection, read
// consistency, the shared session registry with kills, and the counters the
// dynamic views show. One object serves all three seams.
class StateLayer final : public TransactionModel, public SessionEvents, public SystemControl
{
public:
    // TransactionModel
    void beforeWrite(Session&, const WriteInfo&) override;
    void afterWrite(Session&, const WriteInfo&, std::int64_t rows) override;
    void writeFailed(Session&, const WriteInfo&) override;
    void forUpdate(Session&, const std::string& querySql, const sql::LockWait& wait) override;
    void lockTable(Session&, const CatObject&, const std::string& mode, const sql::LockWait& wait) override;
    void commit(Session&) override;
    void rollback(Session&) override;
    void savepoint(Session&, const std::string&) override;
    void rollbackToSavepoint(Session&, const std::string&) override;
    std::shared_ptr<void> suspendTransaction(Session&) override;
    void resumeTransaction(Session&, std::shared_ptr<void> saved) override;
    std::optional<std::string> tableSource(Session&, const sql::DbContext&, const CatObject&) override;
    std::string chosenRowKeys(Session&, const CatObject&, const std::string& keys) override;
    std::shared_ptr<Compiled> readConsistent(Session&, const std::shared_ptr<Compiled>& plain,
                                             std::shared_ptr<void>& snapshot, const Retranslate& retranslate) override;
    bool waitAfterConflict(Session&, const OraError&) override;
    void retryScope(Session&, bool enter) override;
    void beforeDdl(Session&) override;
    void beforeDdlCommit(Session&, const std::set<ObjId>& tables) override;

    // SessionEvents
    void sessionStarted(Session&) override;
    void sessionClosing(Session&) noexcept override;
    void callStarted(Session&, const std::string& text) override;
    void callEnded(Session&, const Compiled* statement, std::int64_t rows, bool failed) override;
    void cursorClosed(Session&, const Compiled&, std::int64_t rows) override;
    void interrupted(Session&) override;

    // SystemControl
    void killSession(Session& caller, int sid, int serial, bool immediate) override;
    void sessionSetting(Session& session, const std::string& name, const std::string& value) override;
    void setSqlTraceInSession(Session& caller, int sid, int serial, bool on) override;
    bool userConnected(Session& caller, std::int64_t userId) override;
};

// Installs the layer behind the seams once per process.
void installStateLayer();

// Helpers the parts of the layer share.

// Fails when the session may not work any more: ORA-01012 after it was
// killed and told, ORA-00028 when it learns of the kill now.
void requireLive(SessionState& state);
// What V$SESSION.SQL_TRACE shows of the session.
void showSqlTrace(SessionState& state, bool on);
// Starts (or confirms) the session's transaction inside the write transaction
// of the running statement.
void ensureTransaction(SessionState& state);
// Takes a table lock for the session's transaction; a conflicting lock of
// another transaction is recorded and raised as ORA-00054.
void takeTableLock(SessionState& state, const CatObject& table, int mode, bool changed);
// The tables other open transactions hold (only those they changed).
std::set<ObjId> tablesOfOthers(SessionState& state, bool changedOnly);
// Records a conflict and raises the error that carries it.
[[noreturn]] void raiseConflict(SessionState& state, Conflict conflict);
// Waits until the holder of a conflict ends (ORA-00060, ORA-00028, ORA-01013).
void waitForHolder(SessionState& state, const Conflict& conflict);

} // namespace inst::state
