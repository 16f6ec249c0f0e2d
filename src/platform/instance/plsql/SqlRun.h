#pragma once

#include "SqlCode.h"
#include "engine/TransactionModel.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace inst {
class Session;
}

namespace inst::plsql {

// Resolves names as the code's first translation did.
sql::OuterResolver recordedResolver(SqlCode& code);

// Translates the code again when the session's catalog changed since.
void refreshTranslation(Frame& f, SqlCode& code);

// The rows of a query (at most maxRows), read consistently as the transaction
// model gives them; after a wait for a lock the query runs again. `types` are
// the column types; with keys, the column after them is the row key.
struct QueryRows
{
    std::vector<std::vector<Value>> rows;
    std::vector<Value> keys;
};
// `retranslate` translates a statement without a text again (see TransactionModel).
QueryRows queryRows(Session& session, const std::shared_ptr<inst::Compiled>& plain, const std::vector<Value>& binds,
                    const std::vector<SqlType>& types, bool keys, size_t maxRows,
                    const TransactionModel::Retranslate& retranslate = {});

// Runs an embedded query with the current values of its binds.
QueryRows executeQuery(Frame& f, SqlCode& code, size_t maxRows);

// Runs an INSERT, UPDATE, DELETE or MERGE through the engine's one DML path; the
// RETURNING targets receive the returned values. Sets SQL%ROWCOUNT.
struct ReturningTarget
{
    std::string bind;
    TargetPtr target;
};
std::int64_t executeDml(Frame& f, SqlCode& code, const std::vector<ReturningTarget>& returning);

} // namespace inst::plsql
