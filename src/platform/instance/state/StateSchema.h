#pragma once

struct sqlite3;

namespace inst::state {

// The tables in data.db that every session of every process shares: the
// session registry, transactions with their undo, row, key and table locks,
// pipes, the statement cache and the statistics of ended sessions. They are
// SQLite tables outside the catalog ("x$..."), read by the fixed tables behind
// the V$ views.
void createStateTables(sqlite3* db);

} // namespace inst::state
