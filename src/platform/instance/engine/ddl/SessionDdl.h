#pragma once

#include "sql/Statements.h"

namespace inst {

class Session;

void runTransactionStatement(Session& s, const sql::TransactionStmt& st);
void alterSession(Session& s, const sql::AlterSessionStmt& st);
// SET ROLE: the roles granted to the user (directly or to PUBLIC) that the session uses.
void setRole(Session& s, const sql::SetRoleStmt& st);
void alterSystem(Session& s, const sql::AlterSystemStmt& st);

} // namespace inst
