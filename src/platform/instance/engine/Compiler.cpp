#include "Compiled.h"
#include "OraError.h"
#include "Session.h"
#include "sql/Parser.h"

namespace inst {

namespace {

ora::StatementKind kindOf(sql::StmtKind k)
{
    using sql::StmtKind;
    switch (k) {
    case StmtKind::Select:
        return ora::StatementKind::Query;
    case StmtKind::Insert:
    case StmtKind::Update:
    case StmtKind::Delete:
    case StmtKind::Merge:
    case StmtKind::LockTable:
        return ora::StatementKind::Dml;
    case StmtKind::Commit:
    case StmtKind::Rollback:
    case StmtKind::Savepoint:
    case StmtKind::SetTransaction:
        return ora::StatementKind::Transaction;
    case StmtKind::AlterSession:
        return ora::StatementKind::Session;
    case StmtKind::Plsql:
        return ora::StatementKind::PlSql;
    case StmtKind::ExplainPlan:
    case StmtKind::AlterSystem:
        return ora::StatementKind::Other;
    default:
        return ora::StatementKind::Ddl;
    }
}

} // namespace

std::shared_ptr<Compiled> compileStatement(Session& session, const std::string& text)
{
    auto c = std::make_shared<Compiled>();
    c->text = text;
    c->ast = sql::SqlParser::parseStatementText(text);
    c->kind = kindOf(c->ast->kind);
    if (c->kind == ora::StatementKind::Ddl && c->ast->hasBinds) throw oraError(1027);
    sql::Translator t(session);
    switch (c->ast->kind) {
    case sql::StmtKind::Select:
        c->tr = t.translateSelect(*static_cast<const sql::SelectStmt&>(*c->ast).query);
        break;
    case sql::StmtKind::Insert:
        c->tr = t.translateInsert(static_cast<const sql::InsertStmt&>(*c->ast));
        break;
    case sql::StmtKind::Update:
        c->tr = t.translateUpdate(static_cast<const sql::UpdateStmt&>(*c->ast));
        break;
    case sql::StmtKind::Delete:
        c->tr = t.translateDelete(static_cast<const sql::DeleteStmt&>(*c->ast));
        break;
    case sql::StmtKind::Merge:
        c->tr = t.translateMerge(static_cast<const sql::MergeStmt&>(*c->ast));
        break;
    default:
        // Executed from the tree each time: DDL, transaction control, session settings.
        c->cacheable = c->kind != ora::StatementKind::Ddl;
        return c;
    }
    // Translations through links depend on the remote catalog too.
    if (!c->tr.links.empty()) c->cacheable = false;
    return c;
}

} // namespace inst
