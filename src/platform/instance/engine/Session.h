#pragma once

#include "Instance.h"
#include "OpenCursors.h"
#include "OracleFunctions.h"
#include "SequenceRows.h"
#include "SqlTrace.h"
#include "security/PrivilegeSet.h"
#include "sql/Translator.h"

#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace inst {

struct Compiled;
class SqliteStmt;
class WriteHold;

struct LogonRequest
{
    std::string user;
    std::string password;
    bool sysdba = false;
    std::string program;
    // A job's session inside the engine: the user's own, without password
    // (never reachable from a client).
    bool background = false;
};

// One session: one SQLite connection to data.db, the logged-on user, the NLS
// settings, the catalog snapshot in use and the per-session caches. A session
// is used by one thread at a time; interrupt() may come from any thread.
class Session final : public fn::SessionContext, public sql::TranslateEnv, private SnapshotHolder
{
public:
    // Checks the logon (ORA-01017, 01005, 01045, 28000, 01031 for SYSDBA,
    // 01035 under restricted session) and opens the session.
    static std::unique_ptr<Session> logon(std::shared_ptr<Instance> instance, const LogonRequest& request);
    ~Session() override;

    Instance& instance() { return *instance_; }
    // A handle that empties when the session ends (LOB locators hold it).
    std::weak_ptr<Session*> handle() const { return self_; }
    std::shared_ptr<Instance> instancePtr() const { return instance_; }
    sqlite3* db() const { return db_; }
    // Whether and how the session's DML calls share one SQLite write transaction.
    WriteHold& writeHold() { return *writeHold_; }

    std::int64_t userId() const { return userId_; }
    const std::string& userName() const { return userName_; }
    const std::string& logonName() const { return logonName_; }
    bool isSysdba() const { return sysdba_; }
    bool isBackground() const { return background_; }
    const std::string& schemaName() const { return schema_; }
    std::int64_t schemaId() const { return schemaId_; }
    void setCurrentSchema(const std::string& schema); // ORA-01435 when there is no such user
    // Definer's rights: privileges, ownership and ALL_ views follow this user
    // while a stored unit of it runs; USER stays the logon's.
    void setPrivilegeUser(std::int64_t userId);
    // SET ROLE: of the roles granted to the privilege user, these count from now on.
    void enableRoles(std::unordered_set<std::int64_t> roles);
    int sid() const { return sid_; }
    int serial() const { return serial_; }
    // The number and serial the shared session registry gave the session.
    void setIdentity(int sid, int serial) { sid_ = sid, serial_ = serial; }
    // The state the transaction layer keeps for the session.
    void setLayerState(std::shared_ptr<void> state) { layerState_ = std::move(state); }
    void* layerState() const { return layerState_.get(); }
    const std::string& program() const { return program_; }
    fn::Nls& nlsSettings() { return nls_; }

    // Starts a client call: takes up a DDL of any session (reloads the catalog),
    // fixes SYSDATE for the call and raises an injected fault.
    void beginCall();
    // A call's bookkeeping and its query share one read of data.db: the call
    // holds the snapshot from its first look until its query has begun, so that
    // it costs one SQLite read transaction. false when it is held already.
    bool holdCallSnapshot();
    void releaseCallSnapshot();
    bool callSnapshotHeld() const { return heldVersion_.has_value(); }
    void releaseSnapshot() override { releaseCallSnapshot(); }
    const Catalog& catalog() const { return *catalog_; }
    CatalogPtr catalogPtr() const { return catalog_; }
    const PrivilegeSet& privileges() const { return *privileges_; }
    // After a DDL of this session: the next call sees the new catalog.
    void refreshCatalog();

    // The statement cache: parsed and translated statements by text.
    std::shared_ptr<Compiled> compile(const std::string& text);
    // Statements compiled because the cache did not hold them (library-cache misses).
    std::uint64_t compileMisses() const { return compileMisses_; }
    void clearStatementCache();

    // Transaction state as the server defines it.
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool on) { inTransaction_ = on; }
    // WAIT returns once the commit is on the disk. NOWAIT returns once it is
    // in the WAL, unsynced: it reaches the disk with the next synced commit. A
    // crash before then may lose it, as a server's failure may lose such a
    // commit.
    enum class CommitWrite
    {
        Wait,
        NoWait,
    };
    void commitTransaction(CommitWrite write = CommitWrite::Wait);
    void rollbackTransaction();
    void savepoint(const std::string& name);
    void rollbackToSavepoint(const std::string& name); // ORA-01086 for an unknown name
    // SET TRANSACTION USE ROLLBACK SEGMENT: the segment of the open transaction.
    void useRollbackSegment(const std::string& name) { rollbackSegment_ = name; }
    const std::string& rollbackSegment() const { return rollbackSegment_; }

    // An autonomous routine runs in a transaction of its own: the open one
    // steps aside until the routine returns.
    struct SuspendedTransaction
    {
        bool inTransaction = false;
        std::vector<std::string> savepoints;
        std::string rollbackSegment;
        std::shared_ptr<void> model; // the transaction layer's part
    };
    SuspendedTransaction suspendTransaction();
    // Brings the suspended transaction back. An autonomous transaction still
    // open is rolled back; `raise` reports that (ORA-06519), as on a normal return.
    void resumeTransaction(SuspendedTransaction saved, bool raise);

    // Sequences (NEXTVAL updates SYS.SEQ$ inside the running statement).
    double nextval(ObjId sequence);
    // NEXTVAL as a statement's reference gives it: one number per row (SequenceRows).
    double nextvalOfRow(ObjId sequence, std::uint64_t statement, int reference);
    double currval(ObjId sequence);

    // Visibility helpers of the ALL_ views, per database of the statement.
    bool canSee(int dbIndex, std::int64_t userId, std::int64_t ownerId, ObjId obj, int type);
    bool hasRole(int dbIndex, std::int64_t userId, std::int64_t roleId);

    // SQL trace: where the session's trace lines go, nothing while its trace is off. The
    // transaction layer switches it at the start of a client call.
    const SqlTraceTarget* sqlTrace() const { return sqlTrace_ ? &*sqlTrace_ : nullptr; }
    void setSqlTrace(std::optional<SqlTraceTarget> target) { sqlTrace_ = std::move(target); }
    // The recursion depth of the traced statement running now.
    int& sqlDepth() { return sqlDepth_; }
    int nextTraceCursor() { return ++traceCursors_; }

    // Break: the running SQLite step ends with ORA-01013.
    void interrupt();
    // Test hook: the next count calls fail with the code.
    void injectFault(int code, int count);

    // sql::TranslateEnv
    sql::DbContext& local() override { return local_; }
    sql::DbContext& link(const sql::DbContext& from, const std::string& name, int pos) override;
    const PrivilegeSet& privilegesOf(const sql::DbContext& db, std::int64_t userId) override;
    std::string tableSource(const sql::DbContext& db, const CatObject& table) override;
    std::string readSource(const sql::DbContext& db, const CatObject& table) override;
    std::string chosenRowKeys(const sql::DbContext& db, const CatObject& table, const std::string& keys) override;

    // fn::SessionContext
    const fn::Nls& nls() const override { return nls_; }
    std::string user() const override { return userName_; }
    std::int64_t uid() const override { return userId_; }
    std::string currentSchema() const override { return schema_; }
    std::int64_t currentSchemaId() const override { return schemaId_; }
    std::optional<std::string> userenv(std::string_view key) const override;
    double sysdate() const override { return callTime_; }
    double systimestamp() const override { return callTimestamp_; }

    Session(std::shared_ptr<Instance> instance, sqlite3* db);

private:
    struct LinkState;
    void adoptCatalog(CatalogPtr c);
    void updateLocalContext();
    // The catalog version of the snapshot read now (held or just begun): read
    // again only after another connection committed or this one changed rows.
    std::int64_t snapshotVersion();

    std::shared_ptr<Instance> instance_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<WriteHold> writeHold_;
    std::int64_t userId_ = 0;
    std::string userName_;
    std::string logonName_;
    bool sysdba_ = false;
    bool background_ = false;
    std::string schema_;
    std::int64_t schemaId_ = 0;
    int sid_ = 0;
    int serial_ = 0;
    std::string program_;
    fn::Nls nls_;
    CatalogPtr catalog_;
    std::unique_ptr<PrivilegeSet> privileges_;
    std::map<std::pair<int, std::int64_t>, std::unique_ptr<PrivilegeSet>> otherPrivileges_;
    sql::DbContext local_;
    std::deque<std::unique_ptr<LinkState>> links_;
    std::unordered_map<std::string, std::shared_ptr<Compiled>> cache_;
    std::list<std::string> cacheOrder_;
    std::set<ObjId> usedInvalidViews_; // compiled again at the next call
    bool inTransaction_ = false;
    std::vector<std::string> savepoints_;
    std::string rollbackSegment_;
    std::map<ObjId, double> currval_;
    struct EnabledRoles
    {
        std::int64_t userId = 0;
        std::unordered_set<std::int64_t> roles;
    };
    std::optional<EnabledRoles> enabledRoles_; // none: every granted role
    std::unique_ptr<PrivilegeSet> privilegesFor(std::int64_t userId, bool sysdba) const;
    SequenceRows sequenceRows_;
    double callTime_ = 0;
    double callTimestamp_ = 0;
    int faultCode_ = 0;
    int faultCount_ = 0;
    std::mutex faultMutex_;
    std::unique_ptr<SqliteStmt> snapshotStmt_; // steps to hold the call's snapshot
    std::unique_ptr<SqliteStmt> versionStmt_;  // the catalog version in it
    std::optional<std::int64_t> heldVersion_;
    std::optional<std::int64_t> knownVersion_;
    unsigned knownData_ = 0;
    std::int64_t knownChanges_ = 0;
    std::shared_ptr<Session*> self_;
    bool registered_ = false;
    std::shared_ptr<void> layerState_;
    std::uint64_t compileMisses_ = 0;
    std::optional<SqlTraceTarget> sqlTrace_;
    int sqlDepth_ = 0;
    int traceCursors_ = 0;
};

} // namespace inst
