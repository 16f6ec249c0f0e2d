#include "OpenCursors.h"

#include "Executor.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace inst {

namespace {

std::mutex cursorsMutex;
std::unordered_map<sqlite3*, std::vector<Cursor*>>& openCursors()
{
    static std::unordered_map<sqlite3*, std::vector<Cursor*>> cursors;
    return cursors;
}

} // namespace

void cursorOpened(sqlite3* db, Cursor* cursor)
{
    std::lock_guard lock(cursorsMutex);
    openCursors()[db].push_back(cursor);
}

void cursorReleased(sqlite3* db, Cursor* cursor)
{
    std::lock_guard lock(cursorsMutex);
    auto it = openCursors().find(db);
    if (it == openCursors().end()) return;
    std::erase(it->second, cursor);
    if (it->second.empty()) openCursors().erase(it);
}

bool parkOpenCursors(sqlite3* db)
{
    std::vector<Cursor*> reading;
    {
        std::lock_guard lock(cursorsMutex);
        auto it = openCursors().find(db);
        if (it == openCursors().end()) return false;
        reading = it->second;
    }
    // A connection serves one session, so nobody else opens or closes its cursors meanwhile.
    for (Cursor* cursor : reading)
        cursor->park();
    return !reading.empty();
}

} // namespace inst
