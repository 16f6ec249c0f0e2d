#include "TransactionModel.h"

#include "OpenCursors.h"
#include "WriteHold.h"
#include "WriterTurns.h"
#include "ddl/Artifacts.h"
#include "storage/Sqlite.h"

#include <atomic>
#include <mutex>

namespace inst {

namespace {

std::mutex modelMutex;
std::shared_ptr<TransactionModel>& modelSlot()
{
    static std::shared_ptr<TransactionModel> model = std::make_shared<TransactionModel>();
    return model;
}

std::atomic<int> savepointCounter{0};

thread_local int deferredSyncs = 0;

} // namespace

void beginWriteTransaction(sqlite3* db)
{
    takeWriterTurn(db);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY && releaseSnapshots(db)) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    passWriterTurn(db);
    throwSqliteError(db, rc);
}

void commitWriteTransaction(sqlite3* db)
{
    SqliteDb::execOn(db, "COMMIT");
    passWriterTurn(db);
}

void setTransactionModel(std::shared_ptr<TransactionModel> model)
{
    std::lock_guard lock(modelMutex);
    modelSlot() = model ? std::move(model) : std::make_shared<TransactionModel>();
}

TransactionModel& transactionModel()
{
    std::lock_guard lock(modelMutex);
    return *modelSlot();
}

DurableCommit::DurableCommit(sqlite3* db) : db_(db), outermost_(sqlite3_get_autocommit(db) != 0) {}

DurableCommit::~DurableCommit()
{
    if (outermost_ && deferredSyncs == 0 && sqlite3_get_autocommit(db_)) syncWal(db_);
}

DeferredSync::DeferredSync(bool on) : on_(on)
{
    if (on_) ++deferredSyncs;
}

DeferredSync::~DeferredSync()
{
    if (on_) --deferredSyncs;
}

StatementTransaction::StatementTransaction(sqlite3* db, bool write, WriteHold* holding) : db_(db), write_(write)
{
    WriteHold* hold = holding ? holding : WriteHold::of(db_);
    owner_ = hold;
    if (hold) hold->lost();
    if (write && holding && holding->wantsHold() && sqlite3_get_autocommit(db_)) {
        beginWriteTransaction(db_);
        holding->began();
    }
    if (hold && hold->held()) {
        const int rc = hold->openStatement();
        if (rc == SQLITE_BUSY) return; // a write statement of the connection is running
        if (rc != SQLITE_OK) throwSqliteError(db_, rc);
        hold_ = hold;
        nested_ = true;
    } else if (!sqlite3_get_autocommit(db_)) {
        savepoint_ = "st" + std::to_string(++savepointCounter);
        const int rc = sqlite3_exec(db_, ("SAVEPOINT " + savepoint_).c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_BUSY) return;
        if (rc != SQLITE_OK) throwSqliteError(db_, rc);
        nested_ = true;
    } else {
        if (write)
            beginWriteTransaction(db_);
        else
            SqliteDb::execOn(db_, "BEGIN");
    }
    open_ = true;
    if (owner_) mark_ = owner_->changes().mark();
}

StatementTransaction::~StatementTransaction()
{
    if (!open_) return;
    forgetDeferredChecks(db_);
    // The rows it changed are back as they were: they need no undo.
    if (owner_) owner_->changes().rollBackTo(mark_);
    if (hold_) {
        hold_->rollBackStatement();
    } else if (nested_) {
        const std::string sql = "ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    } else if (!sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void StatementTransaction::commit()
{
    if (!open_) return;
    runDeferredChecks(db_);
    if (hold_)
        hold_->releaseStatement();
    else if (nested_)
        SqliteDb::execOn(db_, "RELEASE " + savepoint_);
    else {
        if (owner_ && write_) owner_->commits();
        commitWriteTransaction(db_);
    }
    open_ = false;
}

} // namespace inst
