#pragma once

#include <cstdint>

namespace inst::state {

class SessionState;

// What a held write keeps aside: while its session holds (WriteHold), a
// transaction's entry, table locks and undo records go to the connection's
// held tables (createHeldTables) instead of data.db. Nobody else can see them
// before the hold ends anyway; when it ends they move to data.db, unless the
// transaction ended inside the hold and they are gone. A one-row insert and
// its commit then write only the row.

// Whether the session's writes keep their records aside now (and notes that
// they may have).
bool keepsAside(SessionState& st);

// A number for a transaction that begins aside, from a block the session
// reserves in x$txn's AUTOINCREMENT counter (0: the counter is not there yet).
std::int64_t reserveHeldXid(SessionState& st);

// Moves what the session keeps aside to data.db inside the running SQLite
// transaction: for readers that need every record of the session.
void storeHeldRecords(SessionState& st);

// Makes the session's hold store its records before it commits.
void storeHeldRecordsAtHoldEnd(SessionState& st);
void stopStoringAtHoldEnd(SessionState& st);

} // namespace inst::state
