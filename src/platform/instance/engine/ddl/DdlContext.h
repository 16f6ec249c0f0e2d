#pragma once

#include "catalog/Catalog.h"
#include "catalog/CatalogWriter.h"
#include "engine/TransactionModel.h"
#include "security/PrivilegeSet.h"
#include "sql/Statements.h"
#include "sql/Translator.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

struct sqlite3;

namespace inst {

class Session;

// One DDL statement: it commits the open transaction, then writes the catalog
// and the storage in one SQLite transaction; the DDL sequence number tells
// every session (of any process) to reload its catalog.
class DdlTransaction
{
public:
    explicit DdlTransaction(Session& session);
    ~DdlTransaction();
    DdlTransaction(const DdlTransaction&) = delete;
    DdlTransaction& operator=(const DdlTransaction&) = delete;

    Session& session() { return session_; }
    sqlite3* db() const;
    CatalogWriter& writer() { return writer_; }
    // The catalog as it was when the statement started.
    const Catalog& before() const { return *before_; }
    CatalogPtr beforePtr() const { return before_; }
    // The catalog with this statement's changes so far.
    CatalogPtr reload();
    void exec(const std::string& sql);
    // The statement changes or drops this existing table: it may not while
    // another open transaction holds the table (ORA-00054 at commit).
    void changesTable(ObjId table) { changedTables_.insert(table); }
    void commit();

private:
    std::optional<DurableCommit> durable_; // the last to go: after the rollback
    Session& session_;
    CatalogPtr before_;
    CatalogWriter writer_;
    std::set<ObjId> changedTables_;
    bool nested_ = false;
    bool done_ = false;
};

// A translation environment over a given catalog snapshot (the one a DDL is
// building), with the rights of one user.
class CatalogEnv : public sql::TranslateEnv
{
public:
    CatalogEnv(Session& session, CatalogPtr catalog, std::int64_t userId);
    sql::DbContext& local() override { return local_; }
    sql::DbContext& link(const sql::DbContext& from, const std::string& name, int pos) override;
    const PrivilegeSet& privilegesOf(const sql::DbContext& db, std::int64_t userId) override;

private:
    Session& session_;
    CatalogPtr catalog_;
    std::unique_ptr<PrivilegeSet> privileges_;
    std::map<std::int64_t, std::unique_ptr<PrivilegeSet>> others_;
    sql::DbContext local_;
};

// The user a name is created in: the written schema, else the current one
// (ORA-01918 when it does not exist).
const CatUser& schemaUser(Session& session, const Catalog& cat, const sql::ObjectName& name);

// Rights to create, alter or drop an object of an owner: the own privilege for
// one's own schema, the ANY privilege for others (ORA-01031).
void requirePrivilege(Session& session, std::int64_t ownerId, const char* own, const char* any);
void requireSystem(Session& session, const char* privilege);

// ORA-00955 when the name is taken in the namespace.
void requireFreeName(const Catalog& cat, std::int64_t ownerId, const std::string& name, int ns = 1);

// The object of a type named in DDL (no synonyms); fails with the code given.
const CatObject& ddlObject(Session& session, const Catalog& cat, const sql::ObjectName& name, int type, int code);

std::string quotedName(const CatObject& obj); // "OWNER"."NAME"
std::string storageSql(const CatObject& obj); // "OWNER.NAME" quoted for SQLite

} // namespace inst
