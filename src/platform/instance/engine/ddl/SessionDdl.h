#pragma once

#include "sql/Statements.h"

namespace inst {

class Session;

void runTransactionStatement(Session& s, const sql::TransactionStmt& st);
void alterSession(Session& s, const sql::AlterSessionStmt& st);
void alterSystem(Session& s, const sql::AlterSystemStmt& st);

} // namespace inst
