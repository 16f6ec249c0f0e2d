#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace inst {

class Session;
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
// SQLite transaction; what makes several statements one Oracle transaction
// (undo, row and table locks, waits, read consistency) plugs in here. The
// default model keeps the transaction state of the session only.
class TransactionModel
{
public:
    virtual ~TransactionModel() = default;

    // Inside the statement's SQLite transaction, before and after a write.
    virtual void beforeWrite(Session&, const WriteInfo&) {}
    virtual void afterWrite(Session&, const WriteInfo&, std::int64_t rows) { (void)rows; }
    // SELECT ... FOR UPDATE read these tables (the rows are to be locked).
    virtual void forUpdate(Session&, const std::string& querySql, bool nowait) { (void)querySql, (void)nowait; }
    virtual void lockTable(Session&, const CatObject&, const std::string& mode, bool nowait)
    {
        (void)mode, (void)nowait;
    }

    virtual void commit(Session&) {}
    virtual void rollback(Session&) {}
    virtual void savepoint(Session&, const std::string&) {}
    virtual void rollbackToSavepoint(Session&, const std::string&) {}
    // The session ends (its open transaction is rolled back first).
    virtual void sessionEnded(Session&) {}
};

// The model every session uses; set once at start-up by the transaction layer.
void setTransactionModel(std::shared_ptr<TransactionModel> model);
TransactionModel& transactionModel();

// One client statement as one SQLite transaction: BEGIN IMMEDIATE for writes
// (a savepoint when a transaction is already open), rolled back unless committed.
class StatementTransaction
{
public:
    StatementTransaction(sqlite3* db, bool write);
    ~StatementTransaction();
    StatementTransaction(const StatementTransaction&) = delete;
    StatementTransaction& operator=(const StatementTransaction&) = delete;
    void commit();

private:
    sqlite3* db_;
    bool nested_ = false;
    bool open_ = false;
    std::string savepoint_;
};

} // namespace inst
