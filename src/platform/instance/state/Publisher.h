#pragma once

#include "StmtCache.h"
#include "catalog/Catalog.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

struct sqlite3;

namespace inst::state {

class SessionState;

// What executions of one statement added since the last publication.
struct SqlWork
{
    std::string text;
    int command = 0;
    std::int64_t parsingUser = 0;
    std::int64_t parsingSchema = 0;
    double firstSeen = 0;
    std::int64_t executions = 0;
    std::int64_t parseCalls = 0;
    std::int64_t loads = 0;
    std::int64_t rows = 0;
    std::int64_t bufferGets = 0;
    std::int64_t diskReads = 0;
    std::int64_t sorts = 0;
};

struct ObjectWork
{
    std::int64_t loads = 0;
    std::int64_t executions = 0;
};

// The sessions of this process on one database and what they did since the
// last publication. A thread copies it into data.db a few times a second, so
// that other processes see it; it also passes on kills other processes made
// and cleans up after dead processes now and then.
class Publisher
{
public:
    // notify wakes the waiters of this process after kills were passed on.
    // publishedBefore is the publication number data.db already holds under this
    // process's key (the database opened before in this process, or a copy of a folder
    // it made): the numbering goes on from there, so that a reader never takes work in
    // flight for work its snapshot already holds.
    Publisher(std::string databasePath, std::string registryPath, std::function<void()> notify,
              std::int64_t publishedBefore);
    ~Publisher();

    // The key under which this process records its publications in x$instance.
    static std::string flushKeyOfThisProcess();

    void attach(SessionState* session);
    void detach(SessionState* session);
    // The sessions of this process, for the fixed tables (under the lock).
    void forEachSession(const std::function<void(SessionState&)>& f);

    // Adds to what a statement did since the last publication; the work's text
    // is taken only when the statement is new to the pending work.
    void addSqlWork(std::uint32_t hash, const SqlWork& work, const std::string& text);
    // One more execution (and load) of each object a statement referenced.
    void addObjectWork(const std::set<ObjId>& objects, const ObjectWork& work);
    // Work of this process that a reader's snapshot of data.db does not hold
    // yet: the reader passes the number of this process's publications it sees.
    const std::string& flushKey() const { return flushKey_; }
    std::map<std::uint32_t, SqlWork> pendingSql(std::int64_t seenFlushes);
    std::map<ObjId, ObjectWork> pendingObjects(std::int64_t seenFlushes);

    // Publishes at once (tests and the fixed tables read fresh state).
    void publishNow();
    // Publishes what statements did, when any of it is pending and no session of this
    // process is left to keep the publishing going: the last session that ends leaves its
    // statements in the shared cache even when its process ends with it.
    void publishPendingWork() noexcept;

    // Watches the WAL of a session's connection: past a checkpoint's worth of
    // frames this thread checkpoints it soon, off the way of the statement
    // that committed (which checkpoints itself only when the WAL grows far
    // beyond, as this thread cannot keep up).
    void watchWal(sqlite3* sessionDb);
    // A session's commit left the WAL at this many frames: past a checkpoint's
    // worth of frames since the last request, this thread is woken to checkpoint.
    // After this thread's checkpoint the session copies the frames written
    // meanwhile itself, so that the next write starts the WAL over.
    void walGrew(sqlite3* sessionDb, const char* name, int frames);
    // The connection goes back to checkpointing by itself.
    static void unwatchWal(sqlite3* sessionDb);

private:
    void run();
    void publish(bool cleanUp);
    void openConnections();
    void checkpoint();
    // Rolls back what dead sessions left in data.db, when no one writes it.
    void rollBackOrphans();

    std::string path_;
    std::string registryPath_;
    std::function<void()> notify_;
    std::mutex sessionsMutex_;
    std::set<SessionState*> sessions_;
    std::mutex workMutex_;
    std::map<std::uint32_t, SqlWork> sqlWork_;
    std::map<ObjId, ObjectWork> objectWork_;
    // Work being published and published lately, by publication number.
    struct Batch
    {
        std::int64_t number = 0;
        std::map<std::uint32_t, SqlWork> sql;
        std::map<ObjId, ObjectWork> objects;
    };
    std::deque<Batch> batches_;
    std::int64_t flushes_ = 0;
    std::string flushKey_;
    std::mutex runMutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool checkpoint_ = false;
    // The WAL's frames when a checkpoint was last asked for. The WAL starts over only
    // when a writer begins with every frame copied, which a session writing all the
    // time rarely does: counting from the last request, not from the WAL's start,
    // keeps this thread from checkpointing (and syncing) after every commit meanwhile.
    std::atomic<int> checkpointAskedAt_ = 0;
    // The frames this thread's last checkpoint copied (0: none since a session
    // caught up). A WAL that starts over is written over blocks the file already
    // has, whose sync does not wait for the file system's journal as a growing
    // file's does: a durable commit then syncs much faster.
    std::atomic<int> copiedTo_ = 0;
    std::thread thread_;
    std::mutex publishMutex_;
    sqlite3* db_ = nullptr;   // the registry
    sqlite3* data_ = nullptr; // data.db, with the registry attached
    std::unique_ptr<StmtCache> sql_;
    std::unique_ptr<StmtCache> dataSql_;
};

} // namespace inst::state
