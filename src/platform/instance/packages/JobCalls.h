#pragma once

#include "plsql/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace inst::plsql {
class Runtime;
struct Frame;
} // namespace inst::plsql

// What DBMS_JOB and DBMS_SCHEDULER share: statements on the queue's table
// SYS.JOB$ with SYS's rights in the caller's transaction, the caller's names.
namespace inst::plsql::packages::jobcalls {

// Runs the statement with SYS's rights; the bind ":n" takes binds[n-1].
// sysRow gives a query's first row (empty when none), sysExec the rows processed.
std::vector<Value> sysRow(Frame& f, const std::string& sql, const std::vector<Value>& binds);
std::int64_t sysExec(Frame& f, const std::string& sql, const std::vector<Value>& binds);

// Whose rights the caller works with (a definer's unit's owner).
std::string privilegeUser(Frame& f);
// May the caller manage jobs of other users (CREATE ANY JOB, SYSDBA)?
bool managesAnyJob(Runtime& rt);

// Commits the caller's transaction, as the scheduler's calls and DBMS_JOB.RUN do.
void commit(Runtime& rt);

std::string textOf(const Value& v);

} // namespace inst::plsql::packages::jobcalls
