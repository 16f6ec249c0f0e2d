#pragma once

#include "catalog/Catalog.h"

#include <string>

struct sqlite3;

namespace inst {

class Session;

// Enforcement of enabled constraints in SQLite: a unique index per primary or
// unique key whose own index cannot enforce it ("u:OWNER.NAME") and, per table,
// AFTER triggers for check constraints and both sides of foreign keys
// ("t:OWNER.TABLE:ai", ":au", ":ad"). They are rebuilt from the catalog after
// every DDL that touches the table or a table linked to it.
void rebuildArtifacts(Session& session, const CatalogPtr& cat, const CatObject& table);
// The table, the tables it references and the tables that reference it.
void rebuildArtifactsAround(Session& session, const CatalogPtr& cat, ObjId table);
// Removes every trigger of the table that enforces constraints (TRUNCATE runs without them).
void dropConstraintTriggers(sqlite3* db, const CatObject& table);

// A foreign key of a table on itself is checked when its statement ends, as the
// server does (a whole hierarchy deleted at once, children inserted before
// their parents): its triggers note the keys to check in "k:pending" and call
// eng_defer(); the statement's transaction runs the checks before it commits.
void noteDeferredChecks(sqlite3* db);
// Raises ORA-02291 or ORA-02292 for a noted key still violated; clears the notes.
void runDeferredChecks(sqlite3* db);
// Forgets the notes of a statement that is rolled back.
void forgetDeferredChecks(sqlite3* db);

// Checks the existing rows against a constraint (ORA-02293, 02296, 02298, 02299,
// 02437, 01449).
void validateConstraint(Session& session, const CatalogPtr& cat, const CatConstraint& c);

// SQLite index of an index object ("i:OWNER.NAME"). Function-based indexes whose
// expression SQLite cannot index stay in the catalog only.
void createStorageIndex(Session& session, const CatalogPtr& cat, const CatObject& index);
void dropStorageIndex(sqlite3* db, const std::string& owner, const std::string& name);

// The translated check condition of a table, its columns read from rowAlias.
std::string checkConditionSql(Session& session, const CatalogPtr& cat, const CatObject& table,
                              const std::string& condition, const std::string& rowAlias);

} // namespace inst
