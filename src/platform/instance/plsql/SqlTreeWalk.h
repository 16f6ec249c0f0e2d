#pragma once

#include "sql/Statements.h"

#include <functional>

namespace inst::plsql {

// Visits every expression of a statement, query or expression tree, parents
// before their parts; the visitor may replace the node it is given.
using ExprVisitor = std::function<void(sql::ExprPtr&)>;
void walkStatement(sql::Statement& s, const ExprVisitor& visit);
void walkQuery(sql::Query& q, const ExprVisitor& visit);
void walkExpr(sql::ExprPtr& e, const ExprVisitor& visit);

} // namespace inst::plsql
