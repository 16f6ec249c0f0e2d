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

// The shared state of one database as this process sees it: a connection of its
// own for work outside any session's transaction (pipes, kills, cleaning up
// after dead processes, publishing) and the signal that wakes this process's
// waiters when a transaction ends, a message arrives or a session is killed.
// Other processes see the same changes by reading data.db again.
class StateStore
{
public:
    // The store of a database file; the state tables are created on first use.
    static std::shared_ptr<StateStore> of(const std::string& databasePath);
    ~StateStore();

    const std::string& databasePath() const { return path_; }

    // The store's connection, one user at a time.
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
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::mutex signalMutex_;
    std::condition_variable signal_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<Publisher> publisher_;
    std::unique_ptr<StmtCache> sql_;
};

} // namespace inst::state
