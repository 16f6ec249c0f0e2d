#pragma once

#include "Driver.h"

#include <string>

namespace inst {
class Session;
struct Compiled;
struct ExecResult;
}

namespace inst::plsql {

class Runtime;

// Hands PL/SQL statements and PL/SQL functions in SQL to this layer; once per process.
void installPlsql();

// The PL/SQL state of a session, made on first use.
Runtime& runtimeOf(Session& session);

// Anonymous blocks, CALL, CREATE / ALTER / DROP of stored units.
ExecResult executePlsql(Session& session, const Compiled& statement, ora::BindSet& binds);

// Runs an anonymous block with the client's bind variables (OUT ones written back).
void runBlockText(Runtime& rt, const std::string& text, ora::BindSet& binds);

} // namespace inst::plsql
