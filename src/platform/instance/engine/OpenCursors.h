#pragma once

struct sqlite3;

namespace inst {

// What keeps a connection's read snapshot open: a query cursor still reading,
// or a call's bookkeeping that its query shares. An open read keeps the
// connection on the snapshot it started with; once another connection has
// committed, SQLite cannot begin a write on that snapshot.
class SnapshotHolder
{
public:
    virtual ~SnapshotHolder() = default;
    // Ends the hold (a cursor keeps its remaining rows in memory first).
    virtual void releaseSnapshot() = 0;
};

void snapshotHeld(sqlite3* db, SnapshotHolder* holder);
void snapshotReleased(sqlite3* db, SnapshotHolder* holder);

// Lets every holder of the connection's snapshot go; false when none held it.
bool releaseSnapshots(sqlite3* db);

} // namespace inst
