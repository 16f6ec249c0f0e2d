#pragma once

#include <sqlite3.h>

namespace bench_support {

// The reference side of a benchmark: a statement on raw SQLite that must work; a failure
// ends the run with SQLite's message, since the figures would mean nothing.
void rawExec(sqlite3* db, const char* sql);
sqlite3_stmt* rawPrepare(sqlite3* db, const char* sql);

} // namespace bench_support
