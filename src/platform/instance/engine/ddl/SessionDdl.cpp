#include "SessionDdl.h"

#include "DdlContext.h"
#include "OraError.h"
#include "OracleFunctions.h"
#include "engine/Session.h"
#include "engine/SystemControl.h"
#include "engine/TransactionModel.h"
#include "storage/Sqlite.h"

#include <QString>

#include <algorithm>
#include <unordered_set>

namespace inst {

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

void runTransactionStatement(Session& s, const sql::TransactionStmt& st)
{
    switch (st.kind) {
    case sql::StmtKind::Commit:
        s.commitTransaction(st.nowait ? Session::CommitWrite::NoWait : Session::CommitWrite::Wait);
        return;
    case sql::StmtKind::Rollback:
        if (st.savepoint.empty())
            s.rollbackTransaction();
        else
            s.rollbackToSavepoint(st.savepoint);
        return;
    case sql::StmtKind::Savepoint:
        s.savepoint(st.savepoint);
        return;
    default:
        break;
    }
    // SET TRANSACTION opens the transaction and must come first in it.
    if (s.inTransaction()) throw oraError(1453);
    if (!st.rollbackSegment.empty()) {
        SqliteStmt seg(s.db(), "SELECT \"STATUS\" FROM \"SYS.UNDO$\" WHERE \"NAME\"=?1");
        seg.bind(1, st.rollbackSegment);
        if (!seg.step()) throw oraError(1534, {st.rollbackSegment});
        if (seg.text(0) != "ONLINE")
            throw OraError(1598, "ORA-01598: rollback segment '" + st.rollbackSegment + "' is not online");
        s.useRollbackSegment(st.rollbackSegment);
    }
    s.setInTransaction(true);
}

void setRole(Session& s, const sql::SetRoleStmt& st)
{
    const Catalog& cat = s.catalog();
    std::unordered_set<std::int64_t> granted;
    for (std::int64_t grantee : {s.userId(), kPublicUserId})
        if (auto it = cat.roleGrants.find(grantee); it != cat.roleGrants.end())
            for (const RoleGrant& g : it->second)
                granted.insert(g.roleId);
    std::unordered_set<std::int64_t> named;
    for (const std::string& name : st.roles) {
        const CatUser* role = cat.user(name);
        if (!role || !role->isRole || !granted.count(role->id)) throw oraError(1924, {name}, st.pos);
        named.insert(role->id);
    }
    std::unordered_set<std::int64_t> enabled;
    if (st.all) {
        for (std::int64_t id : granted)
            if (!named.count(id)) enabled.insert(id);
    } else if (!st.none) {
        enabled = std::move(named);
    }
    s.enableRoles(std::move(enabled));
}

void alterSession(Session& s, const sql::AlterSessionStmt& st)
{
    fn::Nls& nls = s.nlsSettings();
    for (size_t i = 0; i < st.settings.size(); ++i) {
        const std::string& name = st.settings[i].first;
        const std::string& value = st.settings[i].second;
        if (name == "NLS_DATE_FORMAT") {
            // A format that cannot print a date is refused (ORA-01821).
            fn::formatDate(s.sysdate(), value, nls);
            nls.dateFormat = value;
        } else if (name == "NLS_TIMESTAMP_FORMAT") {
            fn::formatDate(s.systimestamp(), value, nls);
            nls.timestampFormat = value;
        } else if (name == "NLS_LANGUAGE") {
            nls.language = upper(value);
        } else if (name == "NLS_NUMERIC_CHARACTERS") {
            if (value.size() != 2 || value[0] == value[1])
                throw OraError(12705, "ORA-12705: Cannot access NLS data files or invalid environment specified");
            nls.decimalChar = value[0];
            nls.groupChar = value[1];
        } else if (name == "CURRENT_SCHEMA") {
            s.setCurrentSchema(st.valueQuoted[i] ? value : upper(value));
        } else if (name == "NLS_TERRITORY" || name == "NLS_SORT" || name == "NLS_COMP" || name == "SQL_TRACE" ||
                   name == "TIME_ZONE" || name == "NLS_DATE_LANGUAGE" || name == "NLS_CURRENCY" ||
                   name == "NLS_ISO_CURRENCY" || name == "NLS_LENGTH_SEMANTICS" || name == "EVENTS" ||
                   name == "TRACEFILE_IDENTIFIER" || name.rfind("OPTIMIZER_", 0) == 0 || name == "SKIP_UNUSABLE_INDEXES" ||
                   name == "CURSOR_SHARING" || name == "STATISTICS_LEVEL" || name == "SORT_AREA_SIZE" ||
                   name == "HASH_AREA_SIZE" || name == "DB_FILE_MULTIBLOCK_READ_COUNT" || name == "ISOLATION_LEVEL" ||
                   name == "COMMIT_WRITE" || name == "DDL_LOCK_TIMEOUT" || name == "PLSQL_WARNINGS" ||
                   name == "PLSQL_OPTIMIZE_LEVEL" || name == "NLS_CALENDAR") {
            sessionSetting(s, name, value);
        } else {
            throw OraError(2248, "ORA-02248: invalid option for ALTER SESSION");
        }
    }
}

void alterSystem(Session& s, const sql::AlterSystemStmt& st)
{
    requireSystem(s, "ALTER SYSTEM");
    switch (st.action) {
    case sql::AlterSystemStmt::SetParameter: {
        Parameters& params = s.instance().parameters();
        const Parameters::Entry* def = params.definition(st.parameter);
        if (!def) throw OraError(2065, "ORA-02065: illegal option for ALTER SYSTEM");
        const std::string scope = upper(st.scope);
        if (!def->systemModifiable && scope != "SPFILE") throw oraError(2095);
        std::string allowed;
        const std::optional<std::string> value = Parameters::accepted(*def, st.value, &allowed);
        if (!value) throw oraError(96, {st.value, def->name, allowed});
        params.set(def->name, *value);
        return;
    }
    case sql::AlterSystemStmt::EnableRestricted:
    case sql::AlterSystemStmt::DisableRestricted: {
        StatementTransaction tx(s.db(), true);
        SqliteStmt up(s.db(), "UPDATE \"SYS.PROPS$\" SET \"VALUE$\"=?1 WHERE \"NAME\"='RESTRICTED_SESSION'");
        up.bind(1, st.action == sql::AlterSystemStmt::EnableRestricted ? "1" : "0").run();
        tx.commit();
        return;
    }
    case sql::AlterSystemStmt::KillSession:
    case sql::AlterSystemStmt::DisconnectSession:
        killSession(s, st.value, st.immediate);
        return;
    default:
        return;
    }
}

} // namespace inst
