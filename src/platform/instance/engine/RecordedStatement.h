#pragma once

#include "Executor.h"

#include <string>

namespace inst {

class Session;

// A client statement and the DML that records its success (a deployed
// statement and its status), committed together with one durable commit: a
// crash leaves both or neither. The session's open transaction is committed
// first when the statement commits by itself (DDL).
//
// A statement that commits by itself cannot share the session's transaction
// with its record, so both run in one SQLite transaction, the record first: a
// row lock it meets is waited for after that transaction is rolled back, and
// the pair then runs again. When the statement fails, the record is undone
// with it. Any other statement runs, then the record, then the commit; when
// the record fails, the transaction is rolled back with the statement.
ExecResult executeAndCommit(Session& session, const std::string& text, ora::BindSet& binds,
                            const std::string& record, ora::BindSet& recordBinds, bool commitsItself);

} // namespace inst
