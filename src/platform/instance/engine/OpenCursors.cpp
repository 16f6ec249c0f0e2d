#include "OpenCursors.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace inst {

namespace {

// Few snapshots are held at a time: a flat list, reused without allocating by the
// hold and release of every call.
struct Hold
{
    sqlite3* db;
    SnapshotHolder* holder;
};

std::mutex holdersMutex;
std::vector<Hold>& openHolders()
{
    static std::vector<Hold> holders;
    return holders;
}

} // namespace

void snapshotHeld(sqlite3* db, SnapshotHolder* holder)
{
    std::lock_guard lock(holdersMutex);
    openHolders().push_back({db, holder});
}

void snapshotReleased(sqlite3* db, SnapshotHolder* holder)
{
    std::lock_guard lock(holdersMutex);
    std::erase_if(openHolders(), [&](const Hold& h) { return h.db == db && h.holder == holder; });
}

bool releaseSnapshots(sqlite3* db)
{
    std::vector<SnapshotHolder*> holding;
    {
        std::lock_guard lock(holdersMutex);
        for (const Hold& h : openHolders())
            if (h.db == db) holding.push_back(h.holder);
    }
    // A connection serves one session, so nobody else takes or lets go of its
    // snapshot meanwhile.
    for (SnapshotHolder* holder : holding)
        holder->releaseSnapshot();
    return !holding.empty();
}

} // namespace inst
