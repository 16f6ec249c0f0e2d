#include "Cursor.h"

namespace inst::plsql {

bool CursorState::fetch(std::vector<Value>& row)
{
    if (next >= rows.size()) {
        found = false;
        return false;
    }
    row = std::move(rows[next]);
    currentKey = next < rowKeys.size() ? rowKeys[next] : Value();
    ++next;
    ++rowCount;
    found = true;
    return true;
}

void CursorState::close()
{
    open = false;
    rows.clear();
    rowKeys.clear();
    next = 0;
}

CursorState& openCursorOf(const Value& v)
{
    if (!v.isCursor() || !v.asCursor()->open) throw PlException(1001, "ORA-01001: invalid cursor");
    return *v.asCursor();
}

} // namespace inst::plsql
