#pragma once

#include "Compiler.h"

#include <memory>
#include <string>
#include <vector>

namespace inst::plsql {

// A name resolved to a symbol: the first `next` names were used for it.
struct NameRef
{
    Symbol* symbol = nullptr;
    std::shared_ptr<UnitInterface> unit; // the stored or supplied unit that holds it
    size_t next = 0;
};

// Resolves a dotted name: the scopes, block labels and unit names, then stored
// units of the schema (and PUBLIC synonyms), supplied packages and STANDARD.
NameRef findName(Compiler& c, const std::vector<std::string>& names, Scope& scope);

EvPtr compileExpr(Compiler& c, sql::Expr& e, Scope& scope);
// A BOOLEAN expression (PLS-00382 otherwise).
EvPtr compileCondition(Compiler& c, sql::Expr& e, Scope& scope);
// An assignment target (PLS-00363 for what cannot be one).
TargetPtr compileTarget(Compiler& c, sql::Expr& e, Scope& scope);
// A procedure call statement.
EvPtr compileProcedureCall(Compiler& c, sql::Expr& e, Scope& scope);
// A PL/SQL value named in embedded SQL; nullptr when the name is no PL/SQL name.
EvPtr compileSqlName(Compiler& c, const std::vector<std::string>& names, int pos, Scope& scope);
// PLS-00231 for SQLCODE and SQLERRM named in a SQL statement (PL/SQL expressions that
// SQL evaluates for the unit take them).
void refuseErrorFunctionInSql(Compiler& c, const std::vector<std::string>& names, int pos, Scope& scope);
// The source text of an expression (messages quote it).
std::string sourceText(const Compiler& c, const sql::Expr& e);

// PLS-00382 when a value of this type cannot be stored in the target type.
void checkAssignable(const PlType& target, const Ev& value);

} // namespace inst::plsql
