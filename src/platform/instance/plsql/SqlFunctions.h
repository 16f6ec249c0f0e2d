#pragma once

#include "Code.h"
#include "sql/Translator.h"

#include <functional>

#include <optional>

namespace inst::plsql {

struct Symbol;

// While PL/SQL translates its embedded SQL, the functions the unit itself can
// see (its own package's, unqualified) resolve through this; it returns null for
// a name it does not know.
using UnitFunctionLookup = std::function<RoutinePtr(const std::vector<std::string>& names, int pos, size_t argc)>;
class UnitFunctionScope
{
public:
    explicit UnitFunctionScope(UnitFunctionLookup lookup);
    ~UnitFunctionScope();
    UnitFunctionScope(const UnitFunctionScope&) = delete;
    UnitFunctionScope& operator=(const UnitFunctionScope&) = delete;

private:
    UnitFunctionLookup lookup_;
    const UnitFunctionLookup* saved_;
};

// The overload of a function that SQL can call with this many arguments.
RoutinePtr functionFor(const Symbol& sym, size_t argc);

// Stored functions (standalone and in packages) called from SQL: the
// translator gets "plsql_fn(<routine>, args...)", a SQLite function that runs
// the function in the session, with its owner's rights.
std::optional<sql::ExternalFunction> resolveSqlFunction(sql::TranslateEnv& env, const sql::DbContext& db,
                                                        const std::vector<std::string>& names,
                                                        const std::vector<SqlType>& args, int pos);

} // namespace inst::plsql
