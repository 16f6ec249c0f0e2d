#pragma once

#include "OraError.h"
#include "catalog/Catalog.h"
#include "sql/Statements.h"

#include <optional>
#include <set>

namespace inst {

class Session;
class DdlTransaction;
class CatalogWriter;

void createView(Session& s, const sql::CreateViewStmt& st);
// Translates a view's text again: VALID with its dependencies and shape renewed,
// or INVALID with the error recorded at line 0, as the server records a view's
// error. The error, if any.
std::optional<OraError> recompileView(Session& s, const CatalogPtr& cat, CatalogWriter& w, const CatObject& view);
// The same inside a DDL, which also marks the view changed (LAST_DDL_TIME).
std::optional<OraError> recompileView(DdlTransaction& tx, const CatObject& view);
// ALTER VIEW ... COMPILE; false when the view stays INVALID.
bool compileView(Session& s, const sql::ObjectName& name);
// Views the catalog marks INVALID that a statement used successfully are
// compiled again, as the server does on use: their status follows, without a
// commit of the session's transaction.
void recompileUsedViews(Session& s, const std::set<ObjId>& views);
void dropView(Session& s, const sql::DropStmt& st);
void createIndex(Session& s, const sql::CreateIndexStmt& st);
void dropIndex(Session& s, const sql::DropStmt& st);
void alterIndex(Session& s, const sql::AlterIndexStmt& st);
void createSequence(Session& s, const sql::SequenceStmt& st);
void alterSequence(Session& s, const sql::SequenceStmt& st);
void dropSequence(Session& s, const sql::DropStmt& st);
void createSynonym(Session& s, const sql::CreateSynonymStmt& st);
void dropSynonym(Session& s, const sql::DropStmt& st);
void createDbLink(Session& s, const sql::CreateDbLinkStmt& st);
void dropDbLink(Session& s, const sql::DropStmt& st);

// After a change of an object: views that depend on it are checked again
// (VALID or INVALID); stored units become INVALID.
void revalidateDependents(DdlTransaction& tx, const CatalogPtr& after, ObjId changed);
// The same, reading the changed catalog only when something depended on the
// object before (a new object has no dependents: nothing to read).
void revalidateDependents(DdlTransaction& tx, ObjId changed);

} // namespace inst
