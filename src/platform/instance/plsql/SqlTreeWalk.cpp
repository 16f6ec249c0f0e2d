#include "SqlTreeWalk.h"

namespace inst::plsql {

using namespace sql;

namespace {

void walkTable(TableRef& t, const ExprVisitor& visit)
{
    if (t.query) walkQuery(*t.query, visit);
    if (t.left) walkTable(*t.left, visit);
    if (t.right) walkTable(*t.right, visit);
    if (t.on) walkExpr(t.on, visit);
}

void walkList(std::vector<ExprPtr>& list, const ExprVisitor& visit)
{
    for (ExprPtr& e : list)
        walkExpr(e, visit);
}

void walkOrder(std::vector<OrderItem>& items, const ExprVisitor& visit)
{
    for (OrderItem& o : items)
        walkExpr(o.expr, visit);
}

void walkSets(std::vector<SetClause>& sets, const ExprVisitor& visit)
{
    for (SetClause& s : sets)
        walkExpr(s.value, visit);
}

} // namespace

void walkExpr(ExprPtr& e, const ExprVisitor& visit)
{
    if (!e) return;
    visit(e);
    walkList(e->args, visit);
    if (e->query) walkQuery(*e->query, visit);
    if (e->over) {
        walkList(e->over->partition, visit);
        walkOrder(e->over->order, visit);
        if (e->over->frame) {
            walkExpr(e->over->frame->start.offset, visit);
            walkExpr(e->over->frame->end.offset, visit);
        }
    }
}

void walkQuery(Query& q, const ExprVisitor& visit)
{
    for (CommonTable& c : q.with)
        if (c.query) walkQuery(*c.query, visit);
    if (q.block) {
        QueryBlock& b = *q.block;
        for (SelectItem& i : b.items)
            walkExpr(i.expr, visit);
        for (TableRefPtr& t : b.from)
            walkTable(*t, visit);
        walkExpr(b.where, visit);
        walkExpr(b.startWith, visit);
        walkExpr(b.connectBy, visit);
        walkList(b.groupBy, visit);
        walkExpr(b.having, visit);
    }
    if (q.left) walkQuery(*q.left, visit);
    if (q.right) walkQuery(*q.right, visit);
    walkOrder(q.orderBy, visit);
    walkExpr(q.offset, visit);
    walkExpr(q.fetchFirst, visit);
}

void walkStatement(Statement& s, const ExprVisitor& visit)
{
    switch (s.kind) {
    case StmtKind::Select:
        walkQuery(*static_cast<SelectStmt&>(s).query, visit);
        break;
    case StmtKind::Insert: {
        auto& i = static_cast<InsertStmt&>(s);
        walkList(i.values, visit);
        if (i.query) walkQuery(*i.query, visit);
        walkList(i.returning.exprs, visit);
        break;
    }
    case StmtKind::Update: {
        auto& u = static_cast<UpdateStmt&>(s);
        walkSets(u.sets, visit);
        walkExpr(u.where, visit);
        walkList(u.returning.exprs, visit);
        break;
    }
    case StmtKind::Delete: {
        auto& d = static_cast<DeleteStmt&>(s);
        walkExpr(d.where, visit);
        walkList(d.returning.exprs, visit);
        break;
    }
    case StmtKind::Merge: {
        auto& m = static_cast<MergeStmt&>(s);
        if (m.source) walkTable(*m.source, visit);
        walkExpr(m.on, visit);
        walkSets(m.updateSets, visit);
        walkExpr(m.updateWhere, visit);
        walkExpr(m.deleteWhere, visit);
        walkList(m.insertValues, visit);
        walkExpr(m.insertWhere, visit);
        break;
    }
    default:
        break;
    }
}

} // namespace inst::plsql
