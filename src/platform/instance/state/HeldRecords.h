#pragma once

#include <cstdint>
#include <string>

namespace inst::state {

class SessionState;

// What a held write keeps aside: a transaction that begins while its session
// holds (WriteHold) keeps its entry and its table locks in the connection's
// held tables (createHeldTables) instead of data.db, as the rows it changes
// have no undo records while the hold lasts (ChangeRecords). Nobody else could
// see them before the hold ends; when it ends they move to data.db, unless the
// transaction ended inside the hold and they are gone. A one-row insert and its
// commit then write the row alone.

// Whether the session's writes keep their records aside now: its transaction
// began inside its hold. (One that outlives a hold writes to data.db.)
bool keepsAside(const SessionState& st);

// The table the session's next record of x$tablock goes to: the held one
// while it keeps its records aside, else data.db's.
std::string recordTable(const SessionState& st, const std::string& table);

// A number for a transaction that begins aside, from a block the session
// reserves in x$txn's AUTOINCREMENT counter (0: the counter is not there yet).
std::int64_t reserveHeldXid(SessionState& st);

// Moves what the session keeps aside to data.db inside the running SQLite
// transaction: for readers that need every record of the session.
void storeHeldRecords(SessionState& st);

// Makes every commit of the session's write transactions (a hold's end, a
// statement's own) first store what the session keeps aside and the undo of
// the rows it changed.
void storeBeforeCommits(SessionState& st);
void stopStoringBeforeCommits(SessionState& st);

} // namespace inst::state
