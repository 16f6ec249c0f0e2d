#pragma once

#include "SqlCode.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace inst::plsql {

// Resolves names as the code's first translation did.
sql::OuterResolver recordedResolver(SqlCode& code);

// Translates the code again when the session's catalog changed since.
void refreshTranslation(Frame& f, SqlCode& code);

// Runs a query with the current values of its binds. Each row (and its row key
// when the code reads one) goes to the sink; the sink returns false to stop.
using RowSink = std::function<bool(std::vector<Value>& row, Value& rowKey)>;
void executeQuery(Frame& f, SqlCode& code, const RowSink& sink);

// Runs an INSERT, UPDATE, DELETE or MERGE through the engine's one DML path; the
// RETURNING targets receive the returned values. Sets SQL%ROWCOUNT.
struct ReturningTarget
{
    std::string bind;
    TargetPtr target;
};
std::int64_t executeDml(Frame& f, SqlCode& code, const std::vector<ReturningTarget>& returning);

} // namespace inst::plsql
