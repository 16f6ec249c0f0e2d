#include "DdlContext.h"

#include "OraError.h"
#include "catalog/CatalogLoader.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "storage/Sqlite.h"

namespace inst {

namespace {

// The server commits the session's transaction before any DDL.
void commitBeforeDdl(Session& s)
{
    transactionModel().commit(s);
    s.setInTransaction(false);
    transactionModel().beforeDdl(s);
}

} // namespace

DdlTransaction::DdlTransaction(Session& session)
    : session_(session), before_(session.catalogPtr()), writer_(session.db(), session.sysdate())
{
    commitBeforeDdl(session);
    nested_ = !sqlite3_get_autocommit(session.db());
    durable_.emplace(session.db());
    if (nested_)
        SqliteDb::execOn(session.db(), "SAVEPOINT ddl");
    else
        beginWriteTransaction(session.db());
}

DdlTransaction::~DdlTransaction()
{
    if (done_) return;
    if (nested_)
        sqlite3_exec(session_.db(), "ROLLBACK TO ddl; RELEASE ddl", nullptr, nullptr, nullptr);
    else if (!sqlite3_get_autocommit(session_.db()))
        sqlite3_exec(session_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    // A DDL that failed may have left a stale picture in this process.
    session_.refreshCatalog();
}

sqlite3* DdlTransaction::db() const
{
    return session_.db();
}

CatalogPtr DdlTransaction::reload()
{
    return loadCatalog(session_.db());
}

void DdlTransaction::exec(const std::string& sql)
{
    SqliteDb::execOn(session_.db(), sql);
}

void DdlTransaction::commit()
{
    transactionModel().beforeDdlCommit(session_, changedTables_);
    writer_.bumpVersion();
    if (nested_)
        SqliteDb::execOn(session_.db(), "RELEASE ddl");
    else
        commitWriteTransaction(session_.db());
    done_ = true;
    session_.clearStatementCache();
    session_.refreshCatalog();
}

CatalogEnv::CatalogEnv(Session& session, CatalogPtr catalog, std::int64_t userId)
    : session_(session), catalog_(std::move(catalog))
{
    const bool sysdba = userId == session.userId() && session.isSysdba();
    privileges_ = std::make_unique<PrivilegeSet>(catalog_, userId, sysdba);
    const CatUser* u = catalog_->user(userId);
    local_.catalog = catalog_.get();
    local_.privileges = privileges_.get();
    local_.userId = session.userId();
    local_.userName = session.userName();
    local_.schemaId = userId;
    local_.schema = u ? u->name : std::string();
}

sql::DbContext& CatalogEnv::link(const sql::DbContext& from, const std::string& name, int pos)
{
    return session_.link(from, name, pos);
}

const PrivilegeSet& CatalogEnv::privilegesOf(const sql::DbContext& db, std::int64_t userId)
{
    if (db.dbIndex != 0) return session_.privilegesOf(db, userId);
    if (userId == local_.schemaId) return *privileges_;
    auto& slot = others_[userId];
    if (!slot) slot = std::make_unique<PrivilegeSet>(catalog_, userId, false);
    return *slot;
}

const CatUser& schemaUser(Session& session, const Catalog& cat, const sql::ObjectName& name)
{
    const std::string schema = name.schema.empty() ? session.schemaName() : name.schema;
    const CatUser* u = cat.user(schema);
    if (!u || u->isRole) throw oraError(1918, {schema}, name.pos);
    return *u;
}

void requirePrivilege(Session& session, std::int64_t ownerId, const char* own, const char* any)
{
    const PrivilegeSet& p = session.privileges();
    if (p.sysdba()) return;
    if (ownerId == session.userId() && own && p.hasSystem(own)) return;
    if (any && p.hasSystem(any)) return;
    throw oraError(1031);
}

void requireSystem(Session& session, const char* privilege)
{
    if (!session.privileges().hasSystem(privilege)) throw oraError(1031);
}

void requireFreeName(const Catalog& cat, std::int64_t ownerId, const std::string& name, int ns)
{
    if (cat.find(ownerId, name, ns)) throw oraError(955);
}

const CatObject& ddlObject(Session& session, const Catalog& cat, const sql::ObjectName& name, int type, int code)
{
    const std::string schema = name.schema.empty() ? session.schemaName() : name.schema;
    const CatUser* u = cat.user(schema);
    const CatObject* o = u ? cat.find(u->id, name.name, namespaceOf(type)) : nullptr;
    if (!o || o->type != type) {
        if (code == 4043 || code == 4080) throw oraError(code, {name.name}, name.pos);
        throw oraError(code, {}, name.pos);
    }
    return *o;
}

std::string quotedName(const CatObject& obj)
{
    return "\"" + obj.owner + "\".\"" + obj.name + "\"";
}

std::string storageSql(const CatObject& obj)
{
    return sqlIdent(obj.storageName());
}

} // namespace inst
