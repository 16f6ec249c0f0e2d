#pragma once

#include "Code.h"
#include "sql/Statements.h"
#include "sql/Translator.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace inst {
struct Compiled;
}

namespace inst::plsql {

class Compiler;
class Scope;

// A PL/SQL value that an embedded statement reads as a bind variable.
struct SqlBind
{
    std::string name; // in the translated SQL: "$n" for PL/SQL names, the client's name for :binds
    EvPtr value;
    SqlType type = SqlType::Unknown;
    sql::ExprPtr origin; // the PL/SQL expression the bind replaced (its code points into it)
};

// An embedded SQL statement or cursor query: the statement the SQL engine runs,
// translated with PL/SQL's names as binds. The translation is the session's and
// is redone when the catalog changed.
struct SqlCode
{
    SqlCode();
    ~SqlCode();

    std::shared_ptr<inst::Compiled> compiled; // owns the statement's syntax tree
    std::int64_t catalogVersion = -1;
    std::vector<SqlBind> binds;
    // The names the translator asked for, by "pos|A.B", and the bind each became.
    std::map<std::string, std::string> resolved;
    // The unit's own functions the statement calls, by "pos|A.B".
    std::map<std::string, RoutinePtr> functions;
    std::vector<sql::ResultColumn> columns; // a query's columns, without the row key
    TypeRef rowType;                        // a record of the columns
    bool rowKey = false;                    // the query's last column is the row key (CURRENT OF)
    std::string text;                       // the statement as written, for messages

    const sql::Statement& statement() const;
    SqlBind* bind(const std::string& name);
};

// Translates for the definer's database context; the resolver names PL/SQL
// values (compile time) or finds the names recorded then (later translations).
void translateSql(SqlCode& code, sql::TranslateEnv& env, sql::DbContext& db, const sql::OuterResolver& resolver);
// The same for a statement into a translation of its own.
void translateStatement(const sql::Statement& statement, inst::Compiled& into, sql::TranslateEnv& env,
                        sql::DbContext& db, const sql::OuterResolver& resolver);

// Compiles an embedded statement or a cursor query in a scope; its text is the unit's
// source from pos to endPos. The syntax tree moves into the code. Throws SemanticError
// ("PL/SQL: ORA-00942: ...").
std::shared_ptr<SqlCode> compileSql(Compiler& c, sql::StatementPtr statement, Scope& scope, int pos,
                                    int endPos, bool withRowKey = false);

// Elements of PL/SQL collections (v(i)) in an expression tree, and calls of
// PL/SQL routines when routinesToo, become binds that PL/SQL computes first:
// SQL has no syntax for them.
void bindPlsqlCallNodes(Compiler& c, sql::ExprPtr& root, Scope& scope, std::vector<SqlBind>& binds,
                        bool routinesToo);

// The record type of a query's result columns.
TypeRef rowTypeOf(const std::vector<sql::ResultColumn>& columns, const std::string& name);

} // namespace inst::plsql
