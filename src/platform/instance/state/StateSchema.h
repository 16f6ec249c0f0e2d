#pragma once

struct sqlite3;

namespace inst::state {

// The tables in data.db that every session of every process shares: the
// session registry, transactions with their undo, row, key and table locks,
// pipes, the statement cache and the statistics of ended sessions. They are
// SQLite tables outside the catalog ("x$..."), read by the fixed tables behind
// the V$ views.
void createStateTables(sqlite3* db);

// The connection's own tables beside them, in its temporary schema: what a
// held write keeps there until its hold ends (x$txn_held, x$tablock_held,
// x$undo_held, shaped as x$txn, x$tablock and x$undo; HeldRecords).
void createHeldTables(sqlite3* db);

} // namespace inst::state
