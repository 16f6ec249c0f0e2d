#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace inst {

// DML calls a client sends one right after another share one SQLite write
// transaction: each statement ends only its savepoint. The changes are kept as
// when every statement commits (undo records, row and table locks), so ending
// the hold changes what others see only in its timing. It ends at the Oracle
// COMMIT (synced) or ROLLBACK, before a call of another kind, before a wait,
// when the client pauses, after a while of calls, and when another connection
// of the process wants to write or makes a call.
class WriteHold
{
public:
    explicit WriteHold(sqlite3* db);
    ~WriteHold(); // ends a hold left open
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    // The hold of a connection, if it has one.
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

    // A top-level call of the client begins: a DML call that follows the
    // client's previous use closely may hold (its statements begin the hold);
    // a call that may run long or wait ends the hold first.
    enum class Call
    {
        Holds, // DML
        Keeps, // COMMIT, ROLLBACK, SAVEPOINT: they end the hold themselves or work inside it
        Ends,
    };
    void callBegins(Call call);
    void callEnds();
    // The calls of the present use belong together (a statement and the DML
    // that records it): DML among them holds, as calls that follow closely do.
    void callsBelongTogether() { follows_ = true; }
    // NEXTVAL was taken: the call ends the hold, so that no number is handed
    // out twice after a crash.
    void sequenceUsed() { endAfterCall_ = true; }

    bool held() const { return held_; }
    // Work that precedes the commit at the hold's end (the owner's records
    // kept aside move to the database); when it fails the hold stays.
    void beforeEnd(std::function<void()> work) { beforeEnd_ = std::move(work); }
    // Ends the hold: commits what it holds, synced when durable. False while a
    // statement inside it still runs (or the commit failed): it stays.
    bool end(bool durable);
    // SQLite rolled the whole transaction back (a write that failed on the
    // disk, or a killed session's): the hold is gone.
    bool lost();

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

    sqlite3* db_;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackTo_ = nullptr;
    std::function<void()> beforeEnd_;
    std::recursive_mutex use_;
    int uses_ = 0;
    int calls_ = 0;
    int statements_ = 0;
    std::atomic<bool> held_{false};
    bool follows_ = false;
    bool wanted_ = false;
    bool endAfterCall_ = false;
    bool durablePending_ = false;
    std::atomic<bool> yieldWanted_{false};
    std::chrono::steady_clock::duration since_{};
    std::atomic<std::chrono::steady_clock::rep> lastUse_{0};
};

// The busy handler of the instance's connections: ends idle holds of the
// process and waits up to `ms` for the database.
void waitWhenBusy(sqlite3* db, int ms);

} // namespace inst
