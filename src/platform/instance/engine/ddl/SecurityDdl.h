#pragma once

#include "sql/Statements.h"

namespace inst {

class Session;

void createUser(Session& s, const sql::UserStmt& st);
void alterUser(Session& s, const sql::UserStmt& st);
void dropUser(Session& s, const sql::DropStmt& st);
void createRole(Session& s, const sql::CreateRoleStmt& st);
void dropRole(Session& s, const sql::DropStmt& st);
void grantOrRevoke(Session& s, const sql::GrantStmt& st);

} // namespace inst
