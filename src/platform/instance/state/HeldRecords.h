#pragma once

#include <cstdint>
#include <string>

namespace inst::state {

class SessionState;

// What a held write keeps aside: a transaction that begins while its session
// holds (WriteHold) keeps its entry, its table locks and the undo records the
// layer writes itself (ranges of inserted rows, row locks) in the connection's
// held tables (createHeldTables) instead of data.db. Nobody else could see them
// before the hold ends; when it ends they move to data.db, unless the
// transaction ended inside the hold and they are gone. A one-row insert and its
// commit then write the row and its undo record. (The capture triggers write
// theirs to data.db: a target chosen per row costs each row more than it saves.)

// Whether the session's writes keep their records aside now: its transaction
// began inside its hold. (One that outlives a hold writes to data.db.)
bool keepsAside(const SessionState& st);

// The table the session's next record of x$undo or x$tablock goes to: the
// held one while it keeps its records aside, else data.db's.
std::string recordTable(const SessionState& st, const std::string& table);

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
