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
    case StmtKind::SetRole:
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

int commandNumber(const Compiled* c)
{
    if (!c || !c->ast) return 0;
    using K = sql::StmtKind;
    switch (c->ast->kind) {
    case K::Select:
        return 3;
    case K::Insert:
        return 2;
    case K::Update:
        return 6;
    case K::Delete:
        return 7;
    case K::Merge:
        return 189;
    case K::LockTable:
        return 26;
    case K::Commit:
        return 44;
    case K::Rollback:
        return 45;
    case K::Savepoint:
        return 46;
    case K::SetTransaction:
        return 48;
    case K::CreateTable:
        return 1;
    case K::AlterTable:
        return 15;
    case K::Drop:
        return 12;
    case K::Truncate:
        return 85;
    case K::CreateView:
        return 21;
    case K::CreateIndex:
        return 9;
    case K::CreateSequence:
        return 13;
    case K::CreateSynonym:
        return 19;
    case K::CreateUser:
        return 51;
    case K::AlterUser:
        return 43;
    case K::Grant:
        return 17;
    case K::Revoke:
        return 18;
    case K::AlterSession:
        return 42;
    case K::AlterSystem:
        return 49;
    case K::Analyze:
        return 62;
    case K::ExplainPlan:
        return 50;
    case K::Plsql:
        return 47;
    default:
        return 0;
    }
}

} // namespace inst
