#pragma once

#include "catalog/Catalog.h"
#include "sql/Statements.h"

#include <memory>

namespace inst::plsql {

class Runtime;
struct CompiledUnit;

// CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER. The unit is
// stored even when it does not compile; false then (the client's ORA-24344).
bool createUnit(Runtime& rt, const sql::PlsqlStmt& st);
// ALTER ... COMPILE [BODY | SPECIFICATION | PACKAGE]; ALTER TRIGGER ... ENABLE | DISABLE.
// False when a compile left errors.
bool alterUnit(Runtime& rt, const sql::PlsqlStmt& st);
// DROP PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER.
void dropUnit(Runtime& rt, const sql::PlsqlStmt& st);

// ALTER ... COMPILE: compiles a stored unit again from its source and records its
// errors, status and LAST_DDL_TIME; true when it is VALID.
bool compileUnitDdl(Runtime& rt, ObjId id);
// An INVALID unit about to be used: compiled again and its errors and status
// recorded, without ending the session's transaction.
std::shared_ptr<CompiledUnit> recompileUnit(Runtime& rt, const CatObject& obj);

// ALTER TABLE ... ENABLE / DISABLE ALL TRIGGERS.
void switchTableTriggers(Runtime& rt, const CatObject& table, bool enable);

} // namespace inst::plsql
