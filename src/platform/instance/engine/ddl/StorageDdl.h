#pragma once

#include "catalog/Catalog.h"
#include "sql/Statements.h"

#include <functional>

namespace inst {

class Session;

// Tablespaces (with real data files in the instance folder), data files,
// rollback segments, ANALYZE and EXPLAIN PLAN.
void runStorageStatement(Session& s, const sql::StorageStmt& st);
void dropTablespace(Session& s, const sql::DropStmt& st);
void dropRollbackSegment(Session& s, const sql::DropStmt& st);
void analyze(Session& s, const sql::AnalyzeStmt& st);
void explainPlan(Session& s, const sql::ExplainPlanStmt& st);

// ANALYZE ... VALIDATE STRUCTURE asks this check (tests and the repair package
// install one that knows damaged tables); without one a table is sound.
void setStructureCheck(std::function<void(Session&, const CatObject&)> check);
void validateStructure(Session& s, const CatObject& table);

} // namespace inst
