#pragma once

#include "StmtCache.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace inst::state {

struct UndoSpans;

// The SQLite columns of a table after its hidden row key, in storage order:
// undo records keep a row's values in this order.
std::vector<std::string> storageColumns(sqlite3* db, const std::string& storageName);

// Puts back the rows a transaction changed after the tick, newest change
// first, with the connection's triggers off; then forgets those changes and
// the locks taken after the tick. Runs inside the caller's write transaction.
// `spans`: where the transaction's records lie, when its session knows it
// (else every record is looked at). `alsoHeld`: the transaction is the
// connection's own, and its entry and table locks may still be kept aside by
// a held write (createHeldTables).
void undoChanges(sqlite3* db, std::int64_t xid, std::int64_t afterTick, const UndoSpans* spans = nullptr,
                 bool alsoHeld = false);
// Forgets a transaction: its undo, locks and entry (commit; after undoChanges).
void dropTransaction(StmtCache& sql, std::int64_t xid, const UndoSpans* spans = nullptr, bool alsoHeld = false);

} // namespace inst::state
