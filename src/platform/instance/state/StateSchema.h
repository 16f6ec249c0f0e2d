#pragma once

#include <string>

struct sqlite3;

namespace inst::state {

// The tables that every session of every process shares, SQLite tables
// outside the catalog ("x$..."), read by the fixed tables behind the V$ views.
// In data.db, written in the transactions whose changes they describe: open
// transactions with their undo, row, key and table locks (an instance that
// has them all is opened without a write).
void createTransactionTables(sqlite3* db);
// In the registry's own file (StateStore), written in short transactions of
// their own, so that a logon never waits for a writer of data.db: the
// sessions, pipes, the statement cache and the statistics of ended sessions.
void createRegistryTables(sqlite3* db);
// Moves what earlier versions kept of the registry in data.db into the
// registry's file (before createTransactionTables drops it there).
void moveRegistryRows(sqlite3* registry, const std::string& databasePath);

// The connection's own tables beside them, in its temporary schema: what a
// held write keeps there until its hold ends (x$txn_held and x$tablock_held,
// shaped as x$txn and x$tablock; HeldRecords).
void createHeldTables(sqlite3* db);

} // namespace inst::state
