#pragma once

#include "SqlCode.h"

#include <string>

struct sqlite3_stmt;

namespace inst::plsql {

class Compiler;
class Scope;

// An expression PL/SQL hands to the SQL engine: built-in functions, CASE over
// subqueries, sequences, pseudo-columns. It runs as "SELECT <expr>" with the
// PL/SQL values it names as binds.
struct SqlExprEv : Ev
{
    ~SqlExprEv() override;
    Value eval(Frame& f) const override;

    const sql::Expr* expr = nullptr; // in the unit's syntax tree
    std::vector<SqlBind> binds;
    std::map<std::string, std::string> resolved;

private:
    void prepare(Frame& f) const;
    mutable std::string sql_;
    mutable SqlType result_ = SqlType::Unknown;
    mutable std::int64_t version_ = -1;
    mutable sqlite3_stmt* st_ = nullptr;
    mutable bool busy_ = false;
};

// Compiles an expression for the SQL engine; when it names nothing the engine
// knows, the error is `unresolved` (PLS-00201 ...).
EvPtr compileSqlExpr(Compiler& c, sql::Expr& e, Scope& scope, const std::string& unresolved);

// The key under which a translation records a name it resolved.
std::string resolvedKey(const std::vector<std::string>& names, int pos);

} // namespace inst::plsql
