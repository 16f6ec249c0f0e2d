#include "Ddl.h"

#include "DdlContext.h"
#include "DdlHooks.h"
#include "ObjectDdl.h"
#include "OraError.h"
#include "SecurityDdl.h"
#include "SessionDdl.h"
#include "StorageDdl.h"
#include "TableDdl.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "sql/Translator.h"

#include <mutex>

namespace inst {

namespace {

std::mutex hookMutex;
TableTriggersSwitch& triggersSwitch()
{
    static TableTriggersSwitch handler;
    return handler;
}

void runDrop(Session& s, const sql::DropStmt& st)
{
    const std::string& t = st.objectType;
    if (t == "TABLE") return dropTable(s, st);
    if (t == "VIEW") return dropView(s, st);
    if (t == "INDEX") return dropIndex(s, st);
    if (t == "SEQUENCE") return dropSequence(s, st);
    if (t == "SYNONYM") return dropSynonym(s, st);
    if (t == "USER") return dropUser(s, st);
    if (t == "ROLE") return dropRole(s, st);
    if (t == "DATABASE LINK") return dropDbLink(s, st);
    if (t == "TABLESPACE") return dropTablespace(s, st);
    if (t == "ROLLBACK SEGMENT") return dropRollbackSegment(s, st);
    throw oraError(900, {}, st.pos);
}

} // namespace

void setTableTriggersSwitch(TableTriggersSwitch handler)
{
    std::lock_guard lock(hookMutex);
    triggersSwitch() = std::move(handler);
}

void tableTriggersSwitch(Session& session, const CatObject& table, bool enable)
{
    TableTriggersSwitch handler;
    {
        std::lock_guard lock(hookMutex);
        handler = triggersSwitch();
    }
    if (handler) handler(session, table, enable);
}

void runDdl(Session& s, const sql::Statement& st)
{
    using sql::StmtKind;
    switch (st.kind) {
    case StmtKind::CreateTable:
        return createTable(s, static_cast<const sql::CreateTableStmt&>(st));
    case StmtKind::AlterTable:
        return alterTable(s, static_cast<const sql::AlterTableStmt&>(st));
    case StmtKind::Drop:
        return runDrop(s, static_cast<const sql::DropStmt&>(st));
    case StmtKind::Truncate:
        return truncateTable(s, static_cast<const sql::TruncateStmt&>(st));
    case StmtKind::Rename:
        return renameObject(s, static_cast<const sql::RenameStmt&>(st));
    case StmtKind::Comment:
        return commentOn(s, static_cast<const sql::CommentStmt&>(st));
    case StmtKind::CreateView:
        return createView(s, static_cast<const sql::CreateViewStmt&>(st));
    case StmtKind::CreateIndex:
        return createIndex(s, static_cast<const sql::CreateIndexStmt&>(st));
    case StmtKind::AlterIndex:
        return alterIndex(s, static_cast<const sql::AlterIndexStmt&>(st));
    case StmtKind::CreateSequence:
        return createSequence(s, static_cast<const sql::SequenceStmt&>(st));
    case StmtKind::AlterSequence:
        return alterSequence(s, static_cast<const sql::SequenceStmt&>(st));
    case StmtKind::CreateSynonym:
        return createSynonym(s, static_cast<const sql::CreateSynonymStmt&>(st));
    case StmtKind::CreateUser:
        return createUser(s, static_cast<const sql::UserStmt&>(st));
    case StmtKind::AlterUser:
        return alterUser(s, static_cast<const sql::UserStmt&>(st));
    case StmtKind::CreateRole:
        return createRole(s, static_cast<const sql::CreateRoleStmt&>(st));
    case StmtKind::Grant:
    case StmtKind::Revoke:
        return grantOrRevoke(s, static_cast<const sql::GrantStmt&>(st));
    case StmtKind::CreateDbLink:
        return createDbLink(s, static_cast<const sql::CreateDbLinkStmt&>(st));
    case StmtKind::AlterSession:
        return alterSession(s, static_cast<const sql::AlterSessionStmt&>(st));
    case StmtKind::SetRole:
        return setRole(s, static_cast<const sql::SetRoleStmt&>(st));
    case StmtKind::AlterSystem:
        return alterSystem(s, static_cast<const sql::AlterSystemStmt&>(st));
    case StmtKind::Commit:
    case StmtKind::Rollback:
    case StmtKind::Savepoint:
    case StmtKind::SetTransaction:
        return runTransactionStatement(s, static_cast<const sql::TransactionStmt&>(st));
    case StmtKind::Analyze:
        return analyze(s, static_cast<const sql::AnalyzeStmt&>(st));
    case StmtKind::ExplainPlan:
        return explainPlan(s, static_cast<const sql::ExplainPlanStmt&>(st));
    case StmtKind::CreateTablespace:
    case StmtKind::AlterTablespace:
    case StmtKind::CreateRollbackSegment:
    case StmtKind::AlterRollbackSegment:
    case StmtKind::AlterDatabase:
        return runStorageStatement(s, static_cast<const sql::StorageStmt&>(st));
    default:
        throw oraError(900, {}, st.pos);
    }
}

void runLockTable(Session& s, const sql::LockTableStmt& st)
{
    sql::Translator t(s);
    for (const sql::ObjectName& n : st.tables) {
        std::vector<std::string> names;
        if (!n.schema.empty()) names.push_back(n.schema);
        names.push_back(n.name);
        const sql::Translator::ResolvedTable rt = t.resolveTable(names, n.link, n.pos, "");
        const CatObject& obj = *rt.object;
        if (obj.type != kTable && obj.type != kView) throw oraError(942, {}, n.pos);
        const PrivilegeSet& p = *rt.db->privileges;
        if (obj.ownerId != rt.db->userId && !p.sysdba() && !p.hasAnyObjectGrant(obj.id) && !p.hasSystem("LOCK ANY TABLE"))
            throw oraError(942, {}, n.pos);
        transactionModel().lockTable(s, obj, st.mode, st.wait);
    }
    s.setInTransaction(true);
}

bool runBuiltinUnitStatement(Session& s, const sql::Statement& st)
{
    const auto& p = static_cast<const sql::PlsqlStmt&>(st);
    if (p.unit == sql::PlsqlStmt::AlterUnit && p.unitType == "VIEW") {
        compileView(s, p.name);
        return true;
    }
    return false;
}

} // namespace inst
