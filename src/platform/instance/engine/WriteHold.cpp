#include "WriteHold.h"

#include "WriterTurns.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace inst {

namespace {

using Clock = std::chrono::steady_clock;

// A client that pauses this long lets the others write (and see its work)...
constexpr auto kIdleEnd = std::chrono::milliseconds(2);
// ... and this much longer for each row whose undo the end writes, up to a
// second: about what writing it would cost, should a COMMIT follow soon.
constexpr auto kIdleEndPerRow = std::chrono::nanoseconds(1000);
constexpr auto kLongestIdleEnd = std::chrono::seconds(1);
// While another writer waits, a client that does not follow up at once (with
// its COMMIT, or the next statement) lets it go first.
constexpr auto kYieldGrace = std::chrono::microseconds(200);
// After the last hold the keeper looks for new ones this long before it sleeps.
constexpr auto kLooksAgainFor = std::chrono::seconds(1);

Clock::rep ticksNow()
{
    return Clock::now().time_since_epoch().count();
}

} // namespace

// The holds of the process and the thread that ends those whose client paused.
class HoldKeeper
{
public:
    static HoldKeeper& instance()
    {
        // Never destroyed: sessions may end during the process's exit.
        static HoldKeeper* keeper = new HoldKeeper;
        return *keeper;
    }

    std::mutex mutex;
    std::vector<WriteHold*> holds;
    std::atomic<int> held{0};

    void holdBegan()
    {
        std::lock_guard lock(mutex);
        if (!running_) std::thread([this] { run(); }).detach();
        running_ = true;
        // Waking the thread for every hold would cost each one a switch of threads.
        if (asleep_) wake_.notify_all();
    }

    // Ends the holds whose owners are between uses (`except` aside); asks the others.
    void endIdle(const WriteHold* except)
    {
        std::lock_guard lock(mutex);
        for (WriteHold* h : holds) {
            if (h == except || !h->held_) continue;
            if (!tryEnd(*h)) h->yieldWanted_ = true;
        }
    }

private:
    static bool tryEnd(WriteHold& h)
    {
        // The owner's own thread may get here inside one of its uses: between
        // statements the hold can end there too (its call waits for this).
        std::unique_lock use(h.use_, std::try_to_lock);
        return use && h.end(false);
    }

    void run()
    {
        std::unique_lock lock(mutex);
        Clock::time_point lastHeld = Clock::now();
        for (;;) {
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (WriteHold* h : holds) {
                if (!h->held_) continue;
                const Clock::duration idle =
                    h->othersWait() ? kYieldGrace : Clock::duration(h->idleEnd_.load());
                const Clock::time_point idleAt = Clock::time_point(Clock::duration(h->lastUse_.load())) + idle;
                if (idleAt <= now && tryEnd(*h)) continue;
                next = std::min(next, std::max(idleAt, now + kIdleEnd / 4));
            }
            if (next != Clock::time_point::max()) {
                lastHeld = now;
                wake_.wait_until(lock, next);
            } else if (now - lastHeld < kLooksAgainFor) {
                // Holds come in runs: a new one is seen soon without being woken for.
                wake_.wait_until(lock, now + kIdleEnd);
            } else {
                asleep_ = true;
                wake_.wait(lock);
                asleep_ = false;
            }
        }
    }

    std::condition_variable wake_;
    bool running_ = false;
    bool asleep_ = false;
};

namespace {

// The holds by connection, apart from the keeper's list: the keeper may be
// ending a hold (writing its undo) while statements look theirs up.
std::mutex connectionsMutex;
std::unordered_map<sqlite3*, WriteHold*>& holdsByConnection()
{
    static auto* byConnection = new std::unordered_map<sqlite3*, WriteHold*>;
    return *byConnection;
}

} // namespace

WriteHold::WriteHold(sqlite3* db) : db_(db), changes_(db)
{
    lastUse_ = ticksNow();
    idleEnd_ = Clock::duration(kIdleEnd).count();
    {
        std::lock_guard lock(connectionsMutex);
        holdsByConnection()[db] = this;
    }
    HoldKeeper& keeper = HoldKeeper::instance();
    std::lock_guard lock(keeper.mutex);
    keeper.holds.push_back(this);
}

WriteHold::~WriteHold()
{
    HoldKeeper& keeper = HoldKeeper::instance();
    {
        std::lock_guard use(use_);
        statements_ = 0;
        end(false);
        abandon();
        for (sqlite3_stmt* st : {savepoint_, release_, rollbackTo_})
            sqlite3_finalize(st);
    }
    {
        std::lock_guard lock(keeper.mutex);
        keeper.holds.erase(std::remove(keeper.holds.begin(), keeper.holds.end(), this), keeper.holds.end());
    }
    std::lock_guard lock(connectionsMutex);
    holdsByConnection().erase(db_);
}

WriteHold* WriteHold::of(sqlite3* db)
{
    std::lock_guard lock(connectionsMutex);
    const auto it = holdsByConnection().find(db);
    return it == holdsByConnection().end() ? nullptr : it->second;
}

WriteHold::Use::Use(WriteHold& hold) : hold_(hold)
{
    hold_.use_.lock();
    if (hold_.uses_++ > 0) return;
    // Another session of the process makes a call: what idle sessions hold is
    // theirs to see and to wait for.
    HoldKeeper& keeper = HoldKeeper::instance();
    if (keeper.held.load() > (hold_.held_ ? 1 : 0)) keeper.endIdle(&hold_);
}

WriteHold::Use::~Use()
{
    if (--hold_.uses_ == 0) {
        hold_.idleEnd_ = hold_.idleEnd().count();
        hold_.lastUse_ = ticksNow();
        passWriterTurn(hold_.db_);
    }
    hold_.use_.unlock();
}

void WriteHold::callBegins(Call call)
{
    if (calls_++ > 0) return;
    wanted_ = uses_ > 0 && call == Call::Holds;
    endAfterCall_ = false;
    // Another writer waits its turn: it goes before the next DML call (a COMMIT
    // or ROLLBACK still ends the transaction it follows inside the hold).
    if (held_ && (call == Call::Ends || (call == Call::Holds && othersWait()))) end(false);
}

bool WriteHold::othersWait() const
{
    return yieldWanted_ || writersWaiting(db_);
}

void WriteHold::callEnds()
{
    if (--calls_ > 0) return;
    wanted_ = false;
    if (std::exchange(endAfterCall_, false)) end(false);
}

Clock::duration WriteHold::idleEnd() const
{
    if (othersWait()) return kYieldGrace;
    const auto rows = std::chrono::duration_cast<Clock::duration>(kIdleEndPerRow * changes_.rows());
    return std::min<Clock::duration>(kIdleEnd + rows, kLongestIdleEnd);
}

void WriteHold::began()
{
    held_ = true;
    yieldWanted_ = false;
    HoldKeeper& keeper = HoldKeeper::instance();
    ++keeper.held;
    keeper.holdBegan();
}

// Savepoints of one name nest: each release or rollback meets the innermost.
int WriteHold::run(sqlite3_stmt*& slot, const char* sql)
{
    if (!slot && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK)
        return sqlite3_errcode(db_);
    const int rc = sqlite3_step(slot);
    sqlite3_reset(slot);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int WriteHold::openStatement()
{
    const int rc = run(savepoint_, "SAVEPOINT held");
    if (rc == SQLITE_OK && statements_++ == 0) cleanStatement_ = changes_.empty();
    return rc;
}

void WriteHold::releaseStatement()
{
    if (const int rc = run(release_, "RELEASE held"); rc != SQLITE_OK) throwSqliteError(db_, rc);
    --statements_;
    lost();
}

void WriteHold::rollBackStatement()
{
    run(rollbackTo_, "ROLLBACK TO held");
    run(release_, "RELEASE held");
    --statements_;
    lost();
}

void WriteHold::letGo()
{
    held_ = false;
    cleanStatement_ = false;
    --HoldKeeper::instance().held;
}

bool WriteHold::lost()
{
    if (!held_ || !sqlite3_get_autocommit(db_)) return false;
    // SQLite rolled the whole transaction back (a broken or failing write),
    // and with it every change the hold kept.
    changes_.clear();
    letGo();
    return true;
}

void WriteHold::commits()
{
    if (beforeCommit_) beforeCommit_();
}

void WriteHold::abandon()
{
    if (!held_ || lost() || statements_ > 0) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    changes_.clear();
    durablePending_ = false;
    letGo();
}

bool WriteHold::end(bool durable)
{
    durablePending_ = durablePending_ || durable;
    if (!held_ || lost()) {
        durablePending_ = false;
        return true;
    }
    if (statements_ > 0) return false;
    try {
        commits();
    } catch (const std::exception&) {
        return false;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db_))
        return false;
    passWriterTurn(db_);
    letGo();
    if (std::exchange(durablePending_, false)) syncWal(db_);
    return true;
}

void WriteHold::endIdleHolds()
{
    HoldKeeper& keeper = HoldKeeper::instance();
    if (keeper.held.load() > 0) keeper.endIdle(nullptr);
}

namespace {

int busyWait(void* limit, int count)
{
    static constexpr int kDelays[] = {1, 1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = int(std::size(kDelays));
    const int limitMs = int(reinterpret_cast<std::intptr_t>(limit));
    int waited = 0;
    for (int i = 0; i < count; ++i)
        waited += kDelays[std::min(i, kSteps - 1)];
    if (waited >= limitMs) return 0;
    WriteHold::endIdleHolds();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kDelays[std::min(count, kSteps - 1)],
                                                                   limitMs - waited)));
    return 1;
}

} // namespace

void waitWhenBusy(sqlite3* db, int ms)
{
    sqlite3_busy_handler(db, busyWait, reinterpret_cast<void*>(std::intptr_t(ms)));
}

} // namespace inst
