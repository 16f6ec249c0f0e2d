#include "StateStore.h"

#include "Publisher.h"
#include "StateSchema.h"
#include "StmtCache.h"
#include "engine/Clock.h"
#include "engine/Instance.h"

#include <map>
#include <sqlite3.h>

namespace inst::state {

StateStore::StateStore(std::string path) : path_(std::move(path))
{
    db_ = Instance::openConnection(path_);
    createStateTables(db_);
    sql_ = std::make_unique<StmtCache>(db_);
    // The instance "starts" when a process opens it while no session is registered.
    SqliteStmt startup(db_, "INSERT INTO \"x$instance\"(name,value) SELECT 'startup', ?1 WHERE "
                            "NOT EXISTS (SELECT 1 FROM \"x$session\") OR NOT EXISTS "
                            "(SELECT 1 FROM \"x$instance\" WHERE name='startup') "
                            "ON CONFLICT(name) DO UPDATE SET value=excluded.value");
    startup.bind(1, std::to_string(julianNow(false))).run();
    SqliteStmt published(db_, "SELECT value FROM \"x$instance\" WHERE name=?1");
    published.bind(1, Publisher::flushKeyOfThisProcess());
    const std::int64_t publishedBefore = published.step() ? published.i64(0) : 0;
    published.reset();
    publisher_ = std::make_unique<Publisher>(path_, [this] { notify(); }, publishedBefore);
}

StateStore::~StateStore()
{
    publisher_.reset();
    sql_.reset();
    sqlite3_close_v2(db_);
}

std::shared_ptr<StateStore> StateStore::of(const std::string& databasePath)
{
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<StateStore>> registry;
    std::lock_guard lock(registryMutex);
    if (auto existing = registry[databasePath].lock()) return existing;
    auto store = std::make_shared<StateStore>(databasePath);
    registry[databasePath] = store;
    return store;
}

void StateStore::notify()
{
    {
        std::lock_guard lock(signalMutex_);
        ++generation_;
    }
    signal_.notify_all();
}

std::uint64_t StateStore::generation()
{
    std::lock_guard lock(signalMutex_);
    return generation_;
}

void StateStore::waitChange(std::uint64_t seen, std::chrono::milliseconds max)
{
    std::unique_lock lock(signalMutex_);
    signal_.wait_for(lock, max, [&] { return generation_ != seen; });
}

} // namespace inst::state
