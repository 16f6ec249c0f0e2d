#pragma once

#include "Ast.h"
#include "Code.h"

namespace inst::plsql {

class Compiler;
class Scope;

// An embedded SQL statement as a runnable node: SELECT ... INTO, DML with
// RETURNING ... INTO, LOCK TABLE, COMMIT, ROLLBACK, SAVEPOINT, SET TRANSACTION.
ExPtr compileSqlStatement(Compiler& c, SqlStmt& s, Scope& scope);

} // namespace inst::plsql
