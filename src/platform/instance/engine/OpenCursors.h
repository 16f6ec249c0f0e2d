#pragma once

struct sqlite3;

namespace inst {

class Cursor;

// The query cursors of a connection that are still reading from SQLite. An
// open read keeps the connection on the snapshot it started with; once another
// connection has committed, SQLite cannot begin a write on that snapshot.
void cursorOpened(sqlite3* db, Cursor* cursor);
void cursorReleased(sqlite3* db, Cursor* cursor);

// Lets every reading cursor of the connection keep its remaining rows in
// memory and end its read; false when none was reading.
bool parkOpenCursors(sqlite3* db);

} // namespace inst
