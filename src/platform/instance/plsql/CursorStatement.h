#pragma once

#include "Cursor.h"
#include "Driver.h"

#include <memory>

namespace inst::plsql {

// A cursor variable handed to the client (a REF CURSOR OUT bind): the client
// fetches its rows as from a query it executed itself.
std::shared_ptr<ora::Statement> cursorStatement(std::shared_ptr<CursorState> cursor);

} // namespace inst::plsql
