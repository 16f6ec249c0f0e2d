#pragma once

namespace inst {

class Session;
namespace sql {
struct Statement;
struct LockTableStmt;
}

// DDL, transaction control, session and system settings. DDL commits the
// session's transaction first, runs in one SQLite transaction of its own and
// changes nothing when it fails.
void runDdl(Session& session, const sql::Statement& statement);
void runLockTable(Session& session, const sql::LockTableStmt& statement);
// The statements of the PL/SQL family the engine itself answers (ALTER VIEW
// ... COMPILE); false for the others.
bool runBuiltinUnitStatement(Session& session, const sql::Statement& statement);

} // namespace inst
