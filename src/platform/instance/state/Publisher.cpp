#include "Publisher.h"

#include "ProcessIdentity.h"
#include "Registry.h"
#include "SessionState.h"
#include "engine/Clock.h"
#include "engine/Instance.h"
#include "engine/TransactionModel.h"
#include "engine/WriteHold.h"
#include "engine/WriterTurns.h"
#include "StateStore.h"

#include <chrono>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace inst::state {

namespace {

struct SessionCopy
{
    int sid;
    int serial;
    Published published;
};

void add(ObjectWork& into, const ObjectWork& work)
{
    into.executions += work.executions;
    into.loads += work.loads;
}

void add(SqlWork& into, const SqlWork& work)
{
    into.executions += work.executions;
    into.loads += work.loads;
    into.parseCalls += work.parseCalls;
    into.rows += work.rows;
    into.bufferGets += work.bufferGets;
    into.diskReads += work.diskReads;
    into.sorts += work.sorts;
}

template <typename Map> void mergeInto(Map& into, const Map& from)
{
    for (const auto& [key, work] : from) {
        auto [it, fresh] = into.try_emplace(key, work);
        if (!fresh) add(it->second, work);
    }
}

} // namespace

Publisher::Publisher(std::string databasePath, std::string registryPath, std::function<void()> notify,
                     std::int64_t publishedBefore)
    : path_(std::move(databasePath)), registryPath_(std::move(registryPath)), notify_(std::move(notify)),
      flushes_(publishedBefore),
      flushKey_(flushKeyOfThisProcess())
{
}

std::string Publisher::flushKeyOfThisProcess()
{
    const ProcessIdentity& self = currentProcess();
    return "flush:" + std::to_string(self.pid) + ":" + self.token;
}

Publisher::~Publisher()
{
    {
        std::lock_guard lock(runMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    sql_.reset();
    dataSql_.reset();
    if (db_) sqlite3_close_v2(db_);
    if (data_) Instance::closeConnection(data_);
}

void Publisher::attach(SessionState* session)
{
    std::lock_guard lock(sessionsMutex_);
    sessions_.insert(session);
    std::lock_guard run(runMutex_);
    if (!thread_.joinable()) thread_ = std::thread(&Publisher::run, this);
}

void Publisher::detach(SessionState* session)
{
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

void Publisher::forEachSession(const std::function<void(SessionState&)>& f)
{
    std::lock_guard lock(sessionsMutex_);
    for (SessionState* s : sessions_)
        f(*s);
}

void Publisher::addSqlWork(std::uint32_t hash, const SqlWork& work, const std::string& text)
{
    std::lock_guard lock(workMutex_);
    auto [it, fresh] = sqlWork_.try_emplace(hash, work);
    if (fresh)
        it->second.text = text;
    else
        add(it->second, work);
}

void Publisher::addObjectWork(const std::set<ObjId>& objects, const ObjectWork& work)
{
    std::lock_guard lock(workMutex_);
    for (ObjId obj : objects) {
        auto [it, fresh] = objectWork_.try_emplace(obj, work);
        if (!fresh) add(it->second, work);
    }
}

std::map<std::uint32_t, SqlWork> Publisher::pendingSql(std::int64_t seenFlushes)
{
    std::lock_guard lock(workMutex_);
    std::map<std::uint32_t, SqlWork> all = sqlWork_;
    for (const Batch& b : batches_)
        if (b.number > seenFlushes) mergeInto(all, b.sql);
    return all;
}

std::map<ObjId, ObjectWork> Publisher::pendingObjects(std::int64_t seenFlushes)
{
    std::lock_guard lock(workMutex_);
    std::map<ObjId, ObjectWork> all = objectWork_;
    for (const Batch& b : batches_)
        if (b.number > seenFlushes) mergeInto(all, b.objects);
    return all;
}

void Publisher::publishNow()
{
    publish(false);
}

void Publisher::publishPendingWork() noexcept
{
    {
        std::lock_guard sessions(sessionsMutex_);
        if (!sessions_.empty()) return;
    }
    {
        std::lock_guard lock(workMutex_);
        if (sqlWork_.empty() && objectWork_.empty()) return;
    }
    try {
        publish(false);
    } catch (...) {
        // Busy: the publishing thread takes it over while the process lives.
    }
}

namespace {

constexpr int kCheckpointFrames = 1000;
constexpr int kCheckpointFramesAtOnce = 20000;

int walCommitted(void* publisher, sqlite3* db, const char* name, int frames)
{
    if (frames >= kCheckpointFramesAtOnce)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else
        static_cast<Publisher*>(publisher)->walGrew(db, name, frames);
    return SQLITE_OK;
}

} // namespace

void Publisher::watchWal(sqlite3* sessionDb)
{
    sqlite3_wal_hook(sessionDb, walCommitted, this);
}

void Publisher::unwatchWal(sqlite3* sessionDb)
{
    sqlite3_wal_autocheckpoint(sessionDb, kCheckpointFrames);
}

void Publisher::walGrew(sqlite3* sessionDb, const char* name, int frames)
{
    const int copiedTo = copiedTo_.exchange(0);
    if (copiedTo > 0 && copiedTo <= frames) {
        // Only the frames since this thread's checkpoint are left to copy.
        sqlite3_wal_checkpoint_v2(sessionDb, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return;
    }
    int askedAt = checkpointAskedAt_.load();
    if (frames < askedAt) checkpointAskedAt_.store(askedAt = 0); // the WAL started over
    if (frames - askedAt < kCheckpointFrames) return;
    checkpointAskedAt_.store(frames);
    {
        std::lock_guard lock(runMutex_);
        if (checkpoint_) return;
        checkpoint_ = true;
    }
    wake_.notify_all();
}

void Publisher::run()
{
    int cycle = 0;
    std::unique_lock lock(runMutex_);
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!stop_) {
        wake_.wait_until(lock, next, [&] { return stop_ || checkpoint_; });
        if (stop_) break;
        const bool checkpointNow = std::exchange(checkpoint_, false);
        lock.unlock();
        try {
            if (checkpointNow) checkpoint();
            if (std::chrono::steady_clock::now() >= next) {
                next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
                publish(++cycle % 10 == 0);
            }
        } catch (const std::exception&) {
            // Busy or failing: the next cycle tries again with what is pending.
        }
        lock.lock();
    }
}

void Publisher::openConnections()
{
    if (db_) return;
    sqlite3* registry = openRegistryFile(registryPath_);
    waitWhenBusy(registry, 2000);
    data_ = Instance::openConnection(path_);
    waitWhenBusy(data_, 2000);
    try {
        attachRegistryFile(data_, registryPath_);
    } catch (...) {
        Instance::closeConnection(data_);
        data_ = nullptr;
        sqlite3_close_v2(registry);
        throw;
    }
    db_ = registry;
    sql_ = std::make_unique<StmtCache>(db_);
    dataSql_ = std::make_unique<StmtCache>(data_);
}

void Publisher::checkpoint()
{
    std::lock_guard guard(publishMutex_);
    openConnections();
    // Passive: it copies what no reader still needs and waits for no one.
    int frames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(data_, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) == SQLITE_OK &&
        copied > 0)
        copiedTo_.store(copied);
}

void Publisher::rollBackOrphans()
{
    if (!hasOrphanTransactions(*dataSql_) || !tryTakeWriterTurn(data_)) return;
    StatementTransaction tx(data_, true);
    const int rolledBack = rollBackOrphanTransactions(*dataSql_);
    tx.commit();
    if (rolledBack > 0 && notify_) notify_();
}

void Publisher::publish(bool cleanUp)
{
    std::lock_guard guard(publishMutex_);
    openConnections();
    std::vector<SessionCopy> copies;
    {
        std::lock_guard lock(sessionsMutex_);
        for (SessionState* s : sessions_) {
            std::lock_guard sl(s->mutex);
            if (!s->dirty) continue;
            copies.push_back({s->sid, s->serial, s->published});
            s->dirty = false;
        }
    }
    // The work leaves the pending maps as a numbered batch that readers still
    // count until their snapshot holds its publication.
    std::map<std::uint32_t, SqlWork> sqlWork;
    std::map<ObjId, ObjectWork> objectWork;
    std::int64_t batch = 0;
    {
        std::lock_guard lock(workMutex_);
        sqlWork.swap(sqlWork_);
        objectWork.swap(objectWork_);
        batch = flushes_ + 1;
        batches_.push_back({batch, sqlWork, objectWork});
    }
    std::vector<std::pair<int, int>> killed;
    StmtCache& sql = *sql_;
    try {
        StatementTransaction tx(db_, true);
        SqliteStmt& up = sql("UPDATE \"x$session\" SET status=CASE WHEN killed<>0 THEN 'KILLED' ELSE ?1 END, "
                             "call_time=?2, command=?3, sql_hash=?4, prev_hash=?5, module=?6, action=?7, "
                             "client_info=?8, stats=?9, cursors=?10, sql_trace=?11, "
                             "wait_event=CASE WHEN wait_xid IS NULL THEN ?12 ELSE wait_event END, "
                             "wait_since=CASE WHEN wait_xid IS NULL THEN ?13 ELSE wait_since END "
                             "WHERE sid=?14 AND serial=?15");
        for (const SessionCopy& c : copies) {
            const Published& p = c.published;
            up.bind(1, p.active ? "ACTIVE" : "INACTIVE").bind(2, p.callTime).bind(3, p.command);
            up.bind(4, std::int64_t(p.sqlHash)).bind(5, std::int64_t(p.prevHash)).bind(6, p.module);
            up.bind(7, p.action).bind(8, p.clientInfo);
            const std::string stats = encodeCounters(p.stats);
            sqlite3_bind_blob(up.handle(), 9, stats.data(), int(stats.size()), SQLITE_TRANSIENT);
            up.bind(10, p.cursors).bind(11, p.sqlTrace ? 1 : 0).bind(12, p.waitEvent);
            if (!p.waitEvent.empty()) up.bind(13, p.waitSince);
            up.bind(14, c.sid).bind(15, c.serial).run();
        }
        const double now = julianNow(false);
        SqliteStmt& put =
            sql("INSERT INTO "
                "\"x$sql\"(hash,text,command,parsing_user,parsing_schema,first_load,last_active,executions,"
                "parse_calls,loads,rows_processed,buffer_gets,disk_reads,sorts) VALUES "
                "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,"
                "?11,?12,?13,?14) ON CONFLICT(hash) DO UPDATE SET last_active=excluded.last_active, "
                "executions=executions+excluded.executions, parse_calls=parse_calls+excluded.parse_calls, "
                "loads=loads+excluded.loads, rows_processed=rows_processed+excluded.rows_processed, "
                "buffer_gets=buffer_gets+excluded.buffer_gets, disk_reads=disk_reads+excluded.disk_reads, "
                "sorts=sorts+excluded.sorts");
        for (const auto& [hash, w] : sqlWork) {
            put.bind(1, std::int64_t(hash)).bind(2, w.text).bind(3, w.command).bind(4, w.parsingUser);
            put.bind(5, w.parsingSchema).bind(6, w.firstSeen).bind(7, now).bind(8, w.executions);
            put.bind(9, w.parseCalls).bind(10, w.loads).bind(11, w.rows).bind(12, w.bufferGets);
            put.bind(13, w.diskReads).bind(14, w.sorts).run();
        }
        SqliteStmt& obj =
            sql("INSERT INTO \"x$objcache\"(obj,loads,executions,last_used) VALUES (?1,?2,?3,?4) "
                "ON CONFLICT(obj) DO UPDATE SET loads=loads+excluded.loads, "
                "executions=executions+excluded.executions, last_used=excluded.last_used");
        for (const auto& [id, w] : objectWork)
            obj.bind(1, id).bind(2, w.loads).bind(3, w.executions).bind(4, now).run();

        const ProcessIdentity& self = currentProcess();
        SqliteStmt& marks =
            sql("SELECT sid, serial FROM \"x$session\" WHERE killed<>0 AND ospid=?1 AND proc_token=?2");
        marks.bind(1, self.pid).bind(2, self.token);
        while (marks.step())
            killed.emplace_back(int(marks.i64(0)), int(marks.i64(1)));
        marks.reset();
        sql("INSERT INTO \"x$instance\"(name,value) VALUES (?1,?2) ON CONFLICT(name) DO UPDATE SET "
            "value=excluded.value")
            .bind(1, flushKey_)
            .bind(2, batch)
            .run();
        if (cleanUp) removeDeadSessions(sql);
        tx.commit();
        std::lock_guard lock(workMutex_);
        flushes_ = batch;
        // Readers whose snapshot is older than a few publications are gone by now.
        while (batches_.size() > 50)
            batches_.pop_front();
    } catch (...) {
        // Nothing was written: what was taken goes back for the next cycle.
        std::lock_guard lock(workMutex_);
        batches_.pop_back();
        mergeInto(sqlWork_, sqlWork);
        mergeInto(objectWork_, objectWork);
        std::lock_guard sl(sessionsMutex_);
        for (SessionState* s : sessions_) {
            std::lock_guard l(s->mutex);
            s->dirty = true;
        }
        throw;
    }
    if (cleanUp) rollBackOrphans();
    if (killed.empty()) return;
    {
        std::lock_guard lock(sessionsMutex_);
        for (SessionState* s : sessions_)
            for (const auto& [sid, serial] : killed)
                if (s->sid == sid && s->serial == serial && !s->killSeen.exchange(true)) {
                    sqlite3_interrupt(s->db());
                    interruptWriterWait(s->db());
                }
    }
    if (notify_) notify_();
}

} // namespace inst::state
