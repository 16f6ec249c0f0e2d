#include "WriterTurns.h"

#include "OraError.h"
#include "WriteHold.h"
#include "StackDepth.h"
#include "state/ProcessIdentity.h"

#include <QFile>

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace inst {

namespace {

using Clock = std::chrono::steady_clock;

// Tickets out at once beyond this share slots; an owner then shows wrongly
// and its turn may be passed on early (SQLite's lock still keeps it safe).
constexpr std::uint64_t kSlots = 256;
// Set in a slot's ticket when its owner gave the ticket up.
constexpr std::uint64_t kAbandoned = 1ull << 63;
// How often a waiter looks whether the owner of the turn still runs.
constexpr auto kOwnerCheck = std::chrono::milliseconds(50);
// A turn whose owner never showed (it died between taking the ticket and
// writing its slot) is passed on after this.
constexpr auto kUnknownOwner = std::chrono::seconds(1);

struct Slot
{
    std::atomic<std::uint64_t> ticket;
    std::atomic<std::int64_t> pid;
    std::atomic<std::uint64_t> start; // the process's start token as a number
};

// The shared memory; all zero is a valid start.
struct Layout
{
    std::atomic<std::uint64_t> next;    // the next ticket handed out
    std::atomic<std::uint64_t> serving; // the ticket whose turn it is
    std::atomic<std::uint64_t> notices;
    std::atomic<std::uint64_t> spare[5];
    Slot owners[kSlots];
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "turns are shared between processes");
static_assert(std::is_standard_layout_v<Layout>);

std::uint64_t startNumber(const std::string& token)
{
    try {
        return token.empty() ? 0 : std::stoull(token);
    } catch (const std::exception&) {
        return 0;
    }
}

// The turns of one database file in this process.
class Board
{
public:
    static std::shared_ptr<Board> of(const std::string& databasePath)
    {
        static std::mutex mutex;
        static std::map<std::string, std::weak_ptr<Board>> boards;
        std::lock_guard lock(mutex);
        std::weak_ptr<Board>& slot = boards[databasePath];
        if (auto existing = slot.lock()) return existing;
        auto board = std::make_shared<Board>(databasePath + "-turns");
        if (!board->layout_) return nullptr;
        slot = board;
        return board;
    }

    explicit Board(const QString& path) : file_(path)
    {
        {
            // A new file is all zero at its full size before anyone maps it.
            QFile sized(path);
            if (!sized.open(QIODevice::ReadWrite)) return;
            sized.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (sized.size() < qint64(sizeof(Layout)) && !sized.resize(sizeof(Layout))) return;
        }
        if (!file_.open(QIODevice::ReadWrite)) return;
        layout_ = reinterpret_cast<Layout*>(file_.map(0, sizeof(Layout)));
    }
    explicit Board(const std::string& path) : Board(QString::fromStdString(path)) {}

    Layout& layout() { return *layout_; }

private:
    QFile file_;
    Layout* layout_ = nullptr;
};

struct Turn
{
    std::shared_ptr<Board> board;
    // Written by the connection's thread, read by waiters of this process.
    std::atomic<std::uint64_t> ticket{0};
    std::atomic<bool> has{false};
    std::atomic<std::thread::id> owner{};
    std::atomic<bool> interrupted{false};
};

std::mutex turnsMutex;
std::unordered_map<sqlite3*, std::unique_ptr<Turn>>& turns()
{
    static auto* all = new std::unordered_map<sqlite3*, std::unique_ptr<Turn>>;
    return *all;
}

Turn* turnOf(sqlite3* db)
{
    std::lock_guard lock(turnsMutex);
    const auto it = turns().find(db);
    return it == turns().end() ? nullptr : it->second.get();
}

// Shows this process as the owner of a ticket.
void own(Layout& b, std::uint64_t ticket)
{
    static const state::ProcessIdentity& self = state::currentProcess();
    static const std::uint64_t start = startNumber(self.token);
    Slot& s = b.owners[ticket % kSlots];
    s.pid.store(self.pid, std::memory_order_relaxed);
    s.start.store(start, std::memory_order_relaxed);
    s.ticket.store(ticket, std::memory_order_release);
}

std::uint64_t enqueue(Layout& b)
{
    const std::uint64_t ticket = b.next.fetch_add(1);
    own(b, ticket);
    return ticket;
}

void passOn(Layout& b, std::uint64_t ticket)
{
    std::uint64_t expected = ticket;
    b.serving.compare_exchange_strong(expected, ticket + 1);
}

void abandon(Layout& b, std::uint64_t ticket)
{
    std::uint64_t expected = ticket;
    b.owners[ticket % kSlots].ticket.compare_exchange_strong(expected, ticket | kAbandoned);
    passOn(b, ticket);
}

// Whether the turn now served belongs to a write of this thread (or of the
// thread whose call it goes on with on a fresh stack), which the waiting
// thread itself would have to end.
bool servedToThisThread(const Board& board, std::uint64_t serving)
{
    std::lock_guard lock(turnsMutex);
    for (const auto& [db, t] : turns())
        if (t->board.get() == &board && t->has && t->ticket == serving && t->owner == originThread())
            return true;
    return false;
}

// Looks after the turn now served while this connection waits: passes it on
// when its owner gave it up, died, or never showed.
class OwnerWatch
{
public:
    void look(Layout& b, std::uint64_t serving)
    {
        const Slot& s = b.owners[serving % kSlots];
        const std::uint64_t owner = s.ticket.load(std::memory_order_acquire);
        if (owner == (serving | kAbandoned)) {
            passOn(b, serving);
            return;
        }
        const Clock::time_point now = Clock::now();
        if (serving != watched_) {
            watched_ = serving;
            since_ = now;
            nextCheck_ = now + kOwnerCheck;
            return;
        }
        if (now < nextCheck_) return;
        nextCheck_ = now + kOwnerCheck;
        if (owner != serving) {
            if (now - since_ >= kUnknownOwner) passOn(b, serving);
            return;
        }
        const std::uint64_t start = s.start.load(std::memory_order_relaxed);
        if (!state::processAlive(s.pid.load(std::memory_order_relaxed), start ? std::to_string(start) : ""))
            passOn(b, serving);
    }

private:
    std::uint64_t watched_ = ~0ull;
    Clock::time_point since_{};
    Clock::time_point nextCheck_{};
};

void passAfterRollback(void* db)
{
    // SQLite has rolled the transaction back: its write lock is free.
    Turn* t = turnOf(static_cast<sqlite3*>(db));
    if (!t || !t->has) return;
    t->has = false;
    passOn(t->board->layout(), t->ticket);
}

} // namespace

void joinWriterTurns(sqlite3* db)
{
    const char* path = sqlite3_db_filename(db, "main");
    if (!path || !*path) return;
    std::shared_ptr<Board> board = Board::of(path);
    if (!board) return;
    auto turn = std::make_unique<Turn>();
    turn->board = std::move(board);
    {
        std::lock_guard lock(turnsMutex);
        turns()[db] = std::move(turn);
    }
    sqlite3_rollback_hook(db, passAfterRollback, db);
}

void leaveWriterTurns(sqlite3* db)
{
    std::unique_ptr<Turn> turn;
    {
        std::lock_guard lock(turnsMutex);
        const auto it = turns().find(db);
        if (it == turns().end()) return;
        turn = std::move(it->second);
        turns().erase(it);
    }
    sqlite3_rollback_hook(db, nullptr, nullptr);
    if (turn->has) passOn(turn->board->layout(), turn->ticket);
}

void takeWriterTurn(sqlite3* db)
{
    Turn* t = turnOf(db);
    if (!t || t->has) return;
    Layout& b = t->board->layout();
    t->interrupted = false;
    std::uint64_t ticket = enqueue(b);
    OwnerWatch watch;
    auto pause = std::chrono::microseconds(20);
    for (;;) {
        const std::uint64_t serving = b.serving.load(std::memory_order_acquire);
        if (serving == ticket) {
            t->ticket = ticket;
            t->owner = originThread();
            t->has = true;
            return;
        }
        if (serving > ticket) {
            // Passed over as if gone: in line again.
            ticket = enqueue(b);
            continue;
        }
        if (t->interrupted.exchange(false)) {
            abandon(b, ticket);
            throw oraError(1013);
        }
        // Idle holds of this process let go; a write of this very thread cannot.
        WriteHold::endIdleHolds();
        if (servedToThisThread(*t->board, serving)) {
            abandon(b, ticket);
            throw oraError(60);
        }
        watch.look(b, serving);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
}

bool tryTakeWriterTurn(sqlite3* db)
{
    Turn* t = turnOf(db);
    if (!t || t->has) return true;
    Layout& b = t->board->layout();
    std::uint64_t free = b.serving.load(std::memory_order_acquire);
    if (!b.next.compare_exchange_strong(free, free + 1)) return false;
    own(b, free);
    t->ticket = free;
    t->owner = originThread();
    t->has = true;
    return true;
}

void passWriterTurn(sqlite3* db)
{
    Turn* t = turnOf(db);
    if (!t || !t->has || !sqlite3_get_autocommit(db)) return;
    t->has = false;
    passOn(t->board->layout(), t->ticket);
}

bool writersWaiting(sqlite3* db)
{
    Turn* t = turnOf(db);
    if (!t) return false;
    Layout& b = t->board->layout();
    const std::uint64_t next = b.next.load(std::memory_order_acquire);
    const std::uint64_t serving = b.serving.load(std::memory_order_acquire);
    return next > serving + (t->has ? 1 : 0);
}

void interruptWriterWait(sqlite3* db)
{
    if (Turn* t = turnOf(db)) t->interrupted = true;
}

std::uint64_t sharedNotices(sqlite3* db)
{
    Turn* t = turnOf(db);
    return t ? t->board->layout().notices.load(std::memory_order_acquire) : 0;
}

void addSharedNotice(sqlite3* db)
{
    if (Turn* t = turnOf(db)) t->board->layout().notices.fetch_add(1);
}

} // namespace inst
