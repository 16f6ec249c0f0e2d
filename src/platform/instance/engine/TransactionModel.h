#pragma once

#include "OraError.h"
#include "catalog/Catalog.h"
#include "RowChanges.h"
#include "sql/LockWait.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct sqlite3;

namespace inst {

class Session;
class WriteHold;
struct Compiled;
namespace sql {
struct DbContext;
}

// A change about to be written (or just written) by one statement.
struct WriteInfo
{
    enum Op
    {
        Insert,
        Update,
        Delete,
        LobWrite,
        Truncate,
    } op = Insert;
    const CatObject* table = nullptr;
    const sql::DbContext* db = nullptr;
    std::string sql; // the SQLite statement that writes (empty for TRUNCATE)
};

// The Oracle transaction model behind the sessions. Every statement is one short
// SQLite transaction, or a savepoint of the write a session holds across its
// DML calls (WriteHold); what makes several statements one Oracle transaction
// (undo, row and table locks, waits, read consistency) plugs in here. The
// default model keeps the transaction state of the session only.
class TransactionModel
{
public:
    virtual ~TransactionModel() = default;

    // Inside the statement's SQLite transaction, before and after a write.
    virtual void beforeWrite(Session&, const WriteInfo&) {}
    virtual void afterWrite(Session&, const WriteInfo&, std::int64_t rows) { (void)rows; }
    // A write failed after beforeWrite (its SQLite changes are undone).
    virtual void writeFailed(Session&, const WriteInfo&) {}
    // SELECT ... FOR UPDATE read these tables (the rows are to be locked).
    virtual void forUpdate(Session&, const std::string& querySql, const sql::LockWait& wait)
    {
        (void)querySql, (void)wait;
    }
    virtual void lockTable(Session&, const CatObject&, const std::string& mode, const sql::LockWait& wait)
    {
        (void)mode, (void)wait;
    }

    virtual void commit(Session&) {}
    virtual void rollback(Session&) {}
    virtual void savepoint(Session&, const std::string&) {}
    virtual void rollbackToSavepoint(Session&, const std::string&) {}
    // An autonomous transaction begins: the session's open transaction steps
    // aside (what it needs to come back is returned) and resumes after it.
    virtual std::shared_ptr<void> suspendTransaction(Session&) { return nullptr; }
    virtual void resumeTransaction(Session&, std::shared_ptr<void>) {}
    // The session ends (its open transaction is rolled back first).
    virtual void sessionEnded(Session&) {}

    // The SQLite text that reads a table in a query (a read-consistent view of
    // it, or the live source of a fixed table); nullopt: the table itself.
    virtual std::optional<std::string> tableSource(Session&, const sql::DbContext&, const CatObject&)
    {
        return std::nullopt;
    }
    // The row keys of TranslateEnv::chosenRowKeys.
    virtual std::string chosenRowKeys(Session&, const CatObject&, const std::string& keys) { return keys; }
    // Translates a statement again while the model reads some tables through
    // their before-images; for statements that have no text to compile (the
    // queries of PL/SQL, translated from their syntax tree).
    using Retranslate = std::function<std::shared_ptr<Compiled>()>;
    // One execution of a query: the statement to run (the plain translation,
    // or one that reads tables other transactions changed through their
    // before-images) and the read snapshot it must share, held in `snapshot`
    // until the query has read its first row. Without `retranslate` the
    // statement's text is compiled again.
    virtual std::shared_ptr<Compiled> readConsistent(Session&, const std::shared_ptr<Compiled>& plain,
                                                     std::shared_ptr<void>& snapshot, const Retranslate& retranslate)
    {
        (void)snapshot, (void)retranslate;
        return plain;
    }
    // A statement failed with this error. When it met a lock of another open
    // transaction, waits until that transaction ends and returns true: the
    // statement (already undone) runs again. Errors of the wait are thrown:
    // ORA-00054 (NOWAIT), ORA-00060, ORA-00028, ORA-01013.
    virtual bool waitAfterConflict(Session&, const OraError&) { return false; }
    // Statements inside a retry scope are run again after a wait.
    virtual void retryScope(Session&, bool enter) { (void)enter; }
    // A DDL starts (after the session's transaction was committed).
    virtual void beforeDdl(Session&) {}
    // A DDL is about to commit: it fails with ORA-00054 when another open
    // transaction holds one of the existing tables it changed or dropped.
    virtual void beforeDdlCommit(Session&, const std::set<ObjId>& tables) { (void)tables; }
};

// The model every session uses; set once at start-up by the transaction layer.
void setTransactionModel(std::shared_ptr<TransactionModel> model);
TransactionModel& transactionModel();

// Runs a statement again after each wait for a lock held by another
// transaction (the statement undoes itself before it waits).
template <typename F>
auto withLockRetry(Session& session, F&& body) -> decltype(body())
{
    struct Scope
    {
        Session& s;
        explicit Scope(Session& session) : s(session) { transactionModel().retryScope(s, true); }
        ~Scope() { transactionModel().retryScope(s, false); }
    } scope(session);
    for (;;) {
        try {
            return body();
        } catch (const OraError& e) {
            if (!transactionModel().waitAfterConflict(session, e)) throw;
        }
    }
}

// BEGIN IMMEDIATE on a connection outside any transaction. A cursor of the
// session still reading holds an older snapshot, on which SQLite cannot write
// once another connection committed: the cursors then keep their rows in
// memory and let the snapshot go, so that the write waits for no one.
// The write waits for the connection's turn among the database's writers
// (WriterTurns).
void beginWriteTransaction(sqlite3* db);
// Commits the write transaction and passes the writer turn on.
void commitWriteTransaction(sqlite3* db);

// The connection's next COMMIT reaches the disk before it returns, so that a
// committed transaction survives a power loss; the statements before it need
// not (a transaction left open by a power loss is rolled back afterwards, as
// one of a dead session). Inside an outer transaction it changes nothing: the
// outer commit decides.
class DurableCommit
{
public:
    explicit DurableCommit(sqlite3* db);
    ~DurableCommit();
    DurableCommit(const DurableCommit&) = delete;
    DurableCommit& operator=(const DurableCommit&) = delete;

private:
    sqlite3* db_;
    bool outermost_ = false;
};

// While it lives, the DurableCommits of this thread leave the sync to the next
// durable commit (COMMIT WRITE NOWAIT).
class DeferredSync
{
public:
    explicit DeferredSync(bool on);
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;

private:
    bool on_;
};

// One client statement as one SQLite transaction: BEGIN IMMEDIATE for writes
// (a savepoint when a transaction is already open), rolled back unless committed.
// A session's write runs the work its hold sets (WriteHold::beforeCommit)
// before it commits; its changed rows leave RowChanges when it is rolled back.
// Inside a write statement that is still running (a function it calls runs SQL)
// SQLite opens no savepoint: the inner statement is part of the outer one.
// A DML write of a call that may hold (its WriteHold given) begins the held
// transaction; every statement of the connection runs in a savepoint of a
// held one. (The layer's own writes begin none: what they change outside the
// rows a hold notes must be committed before the hold's undo is written.)
class StatementTransaction
{
public:
    StatementTransaction(sqlite3* db, bool write, WriteHold* holding = nullptr);
    ~StatementTransaction();
    StatementTransaction(const StatementTransaction&) = delete;
    StatementTransaction& operator=(const StatementTransaction&) = delete;
    void commit();

private:
    sqlite3* db_;
    bool write_ = false;
    bool nested_ = false;
    bool open_ = false;
    std::string savepoint_;
    WriteHold* hold_ = nullptr;  // the hold this statement runs inside
    WriteHold* owner_ = nullptr; // the session's hold of the connection, if any
    RowChanges::Mark mark_;      // its changed rows before the statement
};

} // namespace inst
