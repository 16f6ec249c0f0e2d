#pragma once

#include "catalog/Catalog.h"
#include "sql/Statements.h"

#include <functional>

struct sqlite3;

namespace inst {

class Session;

// Tablespaces (with real data files in the instance folder), data files,
// rollback segments, ANALYZE and EXPLAIN PLAN.
void runStorageStatement(Session& s, const sql::StorageStmt& st);
void dropTablespace(Session& s, const sql::DropStmt& st);
void dropRollbackSegment(Session& s, const sql::DropStmt& st);
void analyze(Session& s, const sql::AnalyzeStmt& st);
void explainPlan(Session& s, const sql::ExplainPlanStmt& st);
// The number of a tablespace; ORA-00959 when there is none of that name.
std::int64_t tablespaceNumber(sqlite3* db, const std::string& name);

// ANALYZE ... VALIDATE STRUCTURE asks this check (tests and the repair package
// install one that knows damaged tables); without one a table is sound.
void setStructureCheck(std::function<void(Session&, const CatObject&)> check);
void validateStructure(Session& s, const CatObject& table);

// Reads of damaged tables. `damaged` is asked once per table reference when a
// statement is compiled (so a sound table costs nothing at run time); a damaged
// table is then read through `readRow`, which keeps a row (true), skips it
// (false) or fails the read (ORA-01578). Whoever changes the set of damaged
// tables makes compiled statements stale (a new catalog version).
struct DamagedReads
{
    std::function<bool(Session&, ObjId)> damaged;
    std::function<bool(Session&, ObjId, std::int64_t rid)> readRow;
};
void setDamagedReads(DamagedReads reads);
// The text that reads the table: `source` itself, or a filter over it when the
// table is damaged.
std::string damagedReadSource(Session& s, const CatObject& table, std::string source);
// The row check of a damaged table (eng_damaged_row).
bool readDamagedRow(Session& s, ObjId table, std::int64_t rid);

} // namespace inst
