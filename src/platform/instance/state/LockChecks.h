#pragma once

#include "catalog/Catalog.h"

namespace inst::state {

class SessionState;

// Makes the connection ready for a write of a table: the write's changed rows
// are noted (RowChanges) and, while another open transaction holds the table
// or a parent of it (`contended`), temporary triggers check every row a
// statement (or a cascade of it) changes against the row and key locks of
// other transactions. Triggers are made again after the catalog changed, and
// dropped once no one else holds the table: a SQLite trigger costs each row
// of a statement, even when it finds nothing to do.
void prepareWrites(SessionState& state, const Catalog& cat, const CatObject& table, bool contended);

// Drops the connection's lock checks and forgets the tables it watched (a DDL
// may change them).
void dropLockChecks(SessionState& state);

} // namespace inst::state
