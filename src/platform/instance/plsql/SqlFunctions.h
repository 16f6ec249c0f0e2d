#pragma once

#include "sql/Translator.h"

#include <optional>

namespace inst::plsql {

// Stored functions (standalone and in packages) called from SQL: the
// translator gets "plsql_fn(<routine>, args...)", a SQLite function that runs
// the function in the session, with its owner's rights.
std::optional<sql::ExternalFunction> resolveSqlFunction(sql::TranslateEnv& env, const sql::DbContext& db,
                                                        const std::vector<std::string>& names,
                                                        const std::vector<SqlType>& args, int pos);

} // namespace inst::plsql
