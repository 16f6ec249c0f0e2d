#pragma once

#include "StmtCache.h"
#include "catalog/Catalog.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace inst::state {

class SessionState;
struct UndoSpans;

// The SQLite columns of a table after its hidden row key, in storage order:
// undo records keep a row's values in this order.
std::vector<std::string> storageColumns(sqlite3* db, const std::string& storageName);

// Makes sure the connection captures the changes of a table: temporary
// triggers that check and take row locks and reserved key values, and write
// before-images to the undo table, for every row a statement (or a cascade
// of it) changes. They are made again after the catalog changed.
void ensureCaptureTriggers(SessionState& state, const Catalog& cat, const CatObject& table);

// Drops the capture triggers of a connection (a DDL may change their tables).
void dropCaptureTriggers(SessionState& state);

// Puts back the rows a transaction changed after the tick, newest change
// first, with the connection's triggers off; then forgets those changes and
// the locks taken after the tick. Runs inside the caller's write transaction.
// `spans`: where the transaction's records lie, when its session knows it
// (else every record is looked at). `alsoHeld`: the transaction is the
// connection's own, and some of its records may still be kept aside by a held
// write (createHeldTables).
void undoChanges(sqlite3* db, std::int64_t xid, std::int64_t afterTick, const UndoSpans* spans = nullptr,
                 bool alsoHeld = false);
// Forgets a transaction: its undo, locks and entry (commit; after undoChanges).
void dropTransaction(StmtCache& sql, std::int64_t xid, const UndoSpans* spans = nullptr, bool alsoHeld = false);

// Registers eng_keyhash(key, v1, ...) on a connection: the hash that names a
// unique key value in the reserved-keys table (NULL when a value is NULL).
void registerKeyHash(sqlite3* db);

} // namespace inst::state
