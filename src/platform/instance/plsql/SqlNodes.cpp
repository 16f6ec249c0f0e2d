#include "SqlNodes.h"

#include "CompileExpr.h"
#include "CursorNodes.h"
#include "Runtime.h"
#include "SqlRun.h"
#include "engine/Compiled.h"
#include "engine/Session.h"
#include "engine/ddl/Ddl.h"

namespace inst::plsql {

namespace {

struct SelectIntoEx : Ex
{
    Flow run(Frame& f) const override
    {
        std::vector<std::vector<Value>> rows = executeQuery(f, *code, 2).rows;
        ImplicitCursor& sc = f.rt.sqlCursor();
        sc.executed = true;
        sc.rowCount = std::int64_t(rows.size());
        if (rows.empty()) throw PlException(1403, "ORA-01403: no data found");
        if (rows.size() > 1)
            throw PlException(1422, "ORA-01422: exact fetch returns more than requested number of rows");
        storeRow(f, rows[0], into);
        return {};
    }
    std::shared_ptr<SqlCode> code;
    std::vector<TargetPtr> into;
};

struct DmlEx : Ex
{
    Flow run(Frame& f) const override
    {
        executeDml(f, *code, returning);
        return {};
    }
    std::shared_ptr<SqlCode> code;
    std::vector<ReturningTarget> returning;
};

// LOCK TABLE and transaction control go to the engine as they are.
struct EngineStatementEx : Ex
{
    Flow run(Frame& f) const override
    {
        Session& s = f.rt.session();
        if (statement->kind == sql::StmtKind::LockTable)
            runLockTable(s, static_cast<const sql::LockTableStmt&>(*statement));
        else
            runDdl(s, *statement);
        return {};
    }
    sql::StatementPtr statement;
};

sql::QueryBlock* firstBlock(sql::Query& q)
{
    sql::Query* at = &q;
    while (at->kind == sql::Query::Compound && at->left)
        at = at->left.get();
    return at->block.get();
}

} // namespace

ExPtr compileSqlStatement(Compiler& c, SqlStmt& s, Scope& scope)
{
    sql::Statement& st = *s.statement;
    switch (st.kind) {
    case sql::StmtKind::Select: {
        auto n = std::make_unique<SelectIntoEx>();
        n->pos = s.pos;
        sql::QueryBlock* block = firstBlock(*static_cast<sql::SelectStmt&>(st).query);
        if (!block || block->into.empty()) semanticError(s.pos, plsMessage(428));
        for (sql::ExprPtr& t : block->into)
            n->into.push_back(compileTarget(c, *t, scope));
        const int intoPos = block->into.front()->pos;
        n->code = compileSql(c, std::move(s.statement), scope, s.pos, s.endPos);
        const size_t columns = n->code->columns.size();
        const bool oneRecord = n->into.size() == 1 && n->into[0]->type && n->into[0]->type->kind == PlType::Record;
        const size_t targets = oneRecord ? n->into[0]->type->fields.size() : n->into.size();
        if (columns > targets) semanticError(intoPos, "PL/SQL: " + oraError(913).text());
        if (columns < targets) semanticError(intoPos, "PL/SQL: " + oraError(947).text());
        return n;
    }
    case sql::StmtKind::Insert:
    case sql::StmtKind::Update:
    case sql::StmtKind::Delete:
    case sql::StmtKind::Merge: {
        auto n = std::make_unique<DmlEx>();
        n->pos = s.pos;
        sql::Returning* ret = nullptr;
        if (st.kind == sql::StmtKind::Insert) ret = &static_cast<sql::InsertStmt&>(st).returning;
        if (st.kind == sql::StmtKind::Update) ret = &static_cast<sql::UpdateStmt&>(st).returning;
        if (st.kind == sql::StmtKind::Delete) ret = &static_cast<sql::DeleteStmt&>(st).returning;
        std::vector<TargetPtr> targets;
        if (ret)
            for (sql::ExprPtr& t : ret->into)
                targets.push_back(compileTarget(c, *t, scope));
        n->code = compileSql(c, std::move(s.statement), scope, s.pos, s.endPos);
        const std::vector<sql::ReturnTarget>& rt = n->code->compiled->tr.returning;
        for (size_t i = 0; i < rt.size() && i < targets.size(); ++i)
            n->returning.push_back({rt[i].bind, std::move(targets[i])});
        return n;
    }
    default: {
        auto n = std::make_unique<EngineStatementEx>();
        n->pos = s.pos;
        n->statement = std::move(s.statement);
        return n;
    }
    }
}

} // namespace inst::plsql
