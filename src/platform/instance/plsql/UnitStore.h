#pragma once

#include "Ast.h"
#include "Diagnostics.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogSchema.h"

#include <map>
#include <string>
#include <vector>

struct sqlite3;

// The catalog rows of stored PL/SQL: source lines (SOURCE$), compile errors
// (ERROR$), trigger definitions (TRIGGER$) and the arguments of routines
// (ARGUMENT$, PROCEDUREINFO$).
namespace inst::plsql {

struct UnitInterface;

// The tables this layer adds to the catalog of a new instance.
const std::vector<CatalogTableDef>& plsqlCatalogTables();

struct TriggerRecord
{
    ObjId id = 0;
    ObjId table = 0;
    std::string owner, name;
    std::string timing; // BEFORE, AFTER, INSTEAD OF
    bool rowLevel = false;
    bool onInsert = false, onUpdate = false, onDelete = false;
    std::vector<std::string> updateColumns;
    bool enabled = true;
    std::string when, description, body, referencing;
    int status = 1;
};

void writeSource(sqlite3* db, ObjId obj, const std::string& text);
void writeErrors(sqlite3* db, ObjId obj, const std::vector<CompileError>& errors);
void writeTrigger(sqlite3* db, const TriggerRecord& t);
void setTriggerEnabled(sqlite3* db, ObjId trigger, bool enabled);
// The triggers of a table (all of them when table is 0), in creation order.
std::vector<TriggerRecord> readTriggers(sqlite3* db, ObjId table);
// ARGUMENT$ and PROCEDUREINFO$ rows of a procedure, function or package spec;
// the compiled interface, when there is one, gives the types %TYPE names.
void writeArguments(sqlite3* db, ObjId obj, const Unit& unit, const UnitInterface* compiled);
void removeUnitRows(sqlite3* db, ObjId obj);

// Every compile gives the unit a new stamp: code and package states made from
// an older one are stale, whatever LAST_DDL_TIME (whole seconds) says.
void bumpUnitStamp(sqlite3* db, ObjId obj);
std::map<ObjId, std::int64_t> readUnitStamps(sqlite3* db);

} // namespace inst::plsql
