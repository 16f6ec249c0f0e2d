#include "OpenCursors.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace inst {

namespace {

std::mutex holdersMutex;
std::unordered_map<sqlite3*, std::vector<SnapshotHolder*>>& openHolders()
{
    static std::unordered_map<sqlite3*, std::vector<SnapshotHolder*>> holders;
    return holders;
}

} // namespace

void snapshotHeld(sqlite3* db, SnapshotHolder* holder)
{
    std::lock_guard lock(holdersMutex);
    openHolders()[db].push_back(holder);
}

void snapshotReleased(sqlite3* db, SnapshotHolder* holder)
{
    std::lock_guard lock(holdersMutex);
    auto it = openHolders().find(db);
    if (it == openHolders().end()) return;
    std::erase(it->second, holder);
    if (it->second.empty()) openHolders().erase(it);
}

bool releaseSnapshots(sqlite3* db)
{
    std::vector<SnapshotHolder*> holding;
    {
        std::lock_guard lock(holdersMutex);
        auto it = openHolders().find(db);
        if (it == openHolders().end()) return false;
        holding = it->second;
    }
    // A connection serves one session, so nobody else takes or lets go of its
    // snapshot meanwhile.
    for (SnapshotHolder* holder : holding)
        holder->releaseSnapshot();
    return !holding.empty();
}

} // namespace inst
