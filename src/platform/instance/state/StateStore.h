#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace inst::state {

class Publisher;
class StmtCache;

// The shared state of one database as this process sees it: the connection to
// the registry (state.db beside data.db: sessions, pipes, the statement cache,
// written in short transactions of its own, so that a logon or a wait never
// needs data.db's writer) and the signal that wakes this process's waiters
// when a transaction ends, a message arrives or a session is killed. Other
// processes see the same changes by reading the files again.
class StateStore
{
public:
    // The store of a database file; the state tables are created on first use.
    static std::shared_ptr<StateStore> of(const std::string& databasePath);
    ~StateStore();

    const std::string& databasePath() const { return path_; }
    // Makes the registry readable on a connection to data.db, as schema "reg"
    // (read-only: writes go through the store's connection).
    void attachRegistry(sqlite3* db) const;

    // The store's connection to the registry, one user at a time.
    class Use
    {
    public:
        explicit Use(StateStore& store) : lock_(store.mutex_), db_(store.db_) {}
        sqlite3* db() const { return db_; }

    private:
        std::unique_lock<std::mutex> lock_;
        sqlite3* db_;
    };
    Use use() { return Use(*this); }
    // Prepared statements of the store's connection (while a Use is held).
    StmtCache& sql(const Use&) { return *sql_; }

    // data.db as it stood before the write transaction open now: a connection
    // of this process in a read transaction of its own, which sees only what
    // was committed. One user at a time (the writer of data.db).
    class Before
    {
    public:
        explicit Before(StateStore& store);
        ~Before();
        Before(const Before&) = delete;
        Before& operator=(const Before&) = delete;
        StmtCache& sql() { return *store_.beforeSql_; }

    private:
        StateStore& store_;
        std::unique_lock<std::mutex> lock_;
    };

    // Wakes every waiter of this process.
    void notify();
    std::uint64_t generation();
    // Waits until notify() follows the generation seen, or the time passes.
    void waitChange(std::uint64_t seen, std::chrono::milliseconds max);

    // The sessions of this process on the database and what they publish.
    Publisher& publisher() { return *publisher_; }

    explicit StateStore(std::string path);

private:
    std::string path_;
    std::string registryPath_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::mutex signalMutex_;
    std::condition_variable signal_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<Publisher> publisher_;
    std::unique_ptr<StmtCache> sql_;
    std::mutex beforeMutex_;
    sqlite3* before_ = nullptr;
    std::unique_ptr<StmtCache> beforeSql_;
};

// The registry's file beside data.db.
std::string registryFileOf(const std::string& databasePath);
// Opens (creates) the registry file: WAL, a busy timeout.
sqlite3* openRegistryFile(const std::string& path);
// Attaches a database file to a connection under a schema name, read-only;
// the registry file as "reg".
void attachReadOnly(sqlite3* db, const std::string& path, const std::string& schema);
void attachRegistryFile(sqlite3* db, const std::string& registryPath);

} // namespace inst::state
