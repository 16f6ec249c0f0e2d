#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace inst {

// The writers of a database file take turns in the order they asked for one,
// across the processes and threads that use it. SQLite lets one connection
// write at a time and leaves the others to poll for its lock, so a connection
// that writes again and again could keep the others out for good. A small file
// shared in memory beside the database (its name with "-turns") hands out
// numbered tickets and says whose turn it is: a connection begins its SQLite
// write transaction on its turn and passes the turn on when the transaction
// ends. SQLite's lock still guards the writes; the turns only order them.
// A turn whose owner died, or that no one took up, is passed on by the next
// in line.

// Makes the connection take turns on its main database (after it is opened);
// it forgets them before it is closed.
void joinWriterTurns(sqlite3* db);
void leaveWriterTurns(sqlite3* db);

// Waits for the connection's turn; nothing when it has it or takes no turns.
// ORA-01013 when the wait is interrupted (interruptWriterWait), ORA-00060
// when the turn is held by a write of this very thread.
void takeWriterTurn(sqlite3* db);
// Takes the turn only when no one holds it or waits for it (true also for a
// connection that takes no turns, or that has it).
bool tryTakeWriterTurn(sqlite3* db);
// Passes the turn on once the connection's write transaction has ended (does
// nothing while it is still open, or without a turn).
void passWriterTurn(sqlite3* db);
// Whether a connection other than this one waits for a turn on its database.
bool writersWaiting(sqlite3* db);
// A break or kill: the connection's wait for its turn ends with ORA-01013.
void interruptWriterWait(sqlite3* db);

// A counter in the same shared memory that tells every process that the
// registry holds news for its sessions (a kill, a trace switch): cheap to
// read at the start of each call. 0 for a connection without turns.
std::uint64_t sharedNotices(sqlite3* db);
void addSharedNotice(sqlite3* db);

} // namespace inst
