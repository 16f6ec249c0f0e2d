#pragma once

#include "OraValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace inst {
class Instance;
class Session;
} // namespace inst

// Statements the job queue runs on its own sessions, with named IN binds.
namespace inst::jobs {

using Binds = std::vector<std::pair<std::string, ora::Value>>;

// A session of the engine itself (a job's or the queue's), as the user, no password.
std::unique_ptr<Session> backgroundSession(const std::shared_ptr<Instance>& instance, const std::string& user,
                                           const std::string& program);

// Rows processed by a statement.
std::int64_t execSql(Session& session, const std::string& sql, const Binds& binds = {});
// The first row of a query, if any.
std::optional<ora::Row> queryRow(Session& session, const std::string& sql, const Binds& binds = {});

} // namespace inst::jobs
