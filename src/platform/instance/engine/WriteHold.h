#pragma once

#include "RowChanges.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace inst {

// A session's DML calls share one SQLite write transaction: each statement
// ends only its savepoint. Its changes need no undo records while it lasts:
// others see the database as it was before it, and a crash or a ROLLBACK takes
// it back whole; RowChanges notes the rows it changed. When it ends before its
// Oracle transaction does, the transaction layer first writes their undo
// records and locks (the work set by beforeCommit), so ending the hold changes
// what others see only in its timing. It ends at the Oracle COMMIT (synced) or
// ROLLBACK, before a call of another kind, before a wait, when the client
// pauses, before the next DML call once a writer of any process waits for its
// turn (WriterTurns), and when another session of the process makes a call.
class WriteHold
{
public:
    explicit WriteHold(sqlite3* db);
    ~WriteHold(); // ends a hold left open
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    // The hold of a session's connection (nullptr for other connections).
    static WriteHold* of(sqlite3* db);

    // The owner's use of the connection from outside the engine (a client's
    // call, fetch or LOB write). Other threads end the hold only between uses.
    class Use
    {
    public:
        explicit Use(WriteHold& hold);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        WriteHold& hold_;
    };

    // A top-level call of the client begins: a DML call may hold (its
    // statements begin the hold); a call that may run long or wait ends the
    // hold first.
    enum class Call
    {
        Holds, // DML
        Keeps, // COMMIT, ROLLBACK, SAVEPOINT: they end the hold themselves or work inside it
        Ends,
    };
    void callBegins(Call call);
    void callEnds();
    // NEXTVAL was taken: the call ends the hold, so that no number is handed
    // out twice after a crash.
    void sequenceUsed() { endAfterCall_ = true; }

    bool held() const { return held_; }
    // The rows the connection's writes changed that have no undo records yet.
    RowChanges& changes() { return changes_; }
    // Work that precedes every commit of the connection's write transactions
    // (the hold's end, a statement's own commit): the transaction layer writes
    // the undo of the changed rows and what it kept aside. When it fails, the
    // hold stays (a statement fails).
    void beforeCommit(std::function<void()> work) { beforeCommit_ = std::move(work); }
    void commits(); // runs that work
    // Ends the hold: commits what it holds, synced when durable. False while a
    // statement inside it still runs (or the commit failed): it stays.
    bool end(bool durable);
    // Rolls the whole hold back (an Oracle ROLLBACK: nothing of it stays).
    void abandon();
    // SQLite rolled the whole transaction back (a write that failed on the
    // disk, an interrupt, or a killed session's): the hold is gone.
    bool lost();
    // Whether a break may interrupt SQLite now: outside a hold, or while the
    // running statement is the only change of its hold (rolling the hold back
    // then undoes no more than the statement).
    bool interruptible() const { return !held_ || cleanStatement_; }

    // For the statement transactions of the connection.
    bool wantsHold() const { return wanted_; }
    void began(); // the write transaction the hold keeps has begun
    // A statement's savepoint inside the hold: the SQLite result code of
    // opening it (SQLITE_BUSY while a write statement of the connection runs).
    int openStatement();
    void releaseStatement();
    void rollBackStatement();

    // Holds of this process whose owners are between uses end now; the others
    // end when their use ends. For a connection that waits for the database.
    static void endIdleHolds();

private:
    friend class HoldKeeper;

    // Runs a statement prepared once into `slot`: SQLITE_OK or the error.
    int run(sqlite3_stmt*& slot, const char* sql);
    void letGo(); // the transaction is no longer held
    // How long the client may pause before the hold ends on its own: longer
    // for a hold whose undo would take long to write (a commit may follow),
    // short while others wait.
    std::chrono::steady_clock::duration idleEnd() const;
    // Another writer waits for its turn, or another session of the process
    // wants to see or write what the hold keeps.
    bool othersWait() const;

    sqlite3* db_;
    RowChanges changes_;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackTo_ = nullptr;
    std::function<void()> beforeCommit_;
    std::recursive_mutex use_;
    int uses_ = 0;
    int calls_ = 0;
    int statements_ = 0;
    std::atomic<bool> held_{false};
    std::atomic<bool> cleanStatement_{false};
    bool wanted_ = false;
    bool endAfterCall_ = false;
    bool durablePending_ = false;
    std::atomic<bool> yieldWanted_{false};
    std::atomic<std::chrono::steady_clock::rep> lastUse_{0};
    std::atomic<std::chrono::steady_clock::rep> idleEnd_{0};
};

// The busy handler of the instance's connections: ends idle holds of the
// process and waits up to `ms` for the database.
void waitWhenBusy(sqlite3* db, int ms);

} // namespace inst
