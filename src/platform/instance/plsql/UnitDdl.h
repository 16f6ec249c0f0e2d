#pragma once

#include "catalog/Catalog.h"
#include "sql/Statements.h"

namespace inst::plsql {

class Runtime;

// CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER. The unit is
// stored even when it does not compile; false then (the client's ORA-24344).
bool createUnit(Runtime& rt, const sql::PlsqlStmt& st);
// ALTER ... COMPILE [BODY | SPECIFICATION | PACKAGE]; ALTER TRIGGER ... ENABLE | DISABLE.
// False when a compile left errors.
bool alterUnit(Runtime& rt, const sql::PlsqlStmt& st);
// DROP PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER.
void dropUnit(Runtime& rt, const sql::PlsqlStmt& st);

// Compiles a stored unit again from its source, records its errors and status;
// true when it is VALID. Used by ALTER ... COMPILE and when an INVALID unit is called.
bool recompileUnit(Runtime& rt, const CatObject& obj, bool inDdl);

// ALTER TABLE ... ENABLE / DISABLE ALL TRIGGERS.
void switchTableTriggers(Runtime& rt, const CatObject& table, bool enable);

} // namespace inst::plsql
