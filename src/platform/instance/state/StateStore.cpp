/*
 * Opens and shares the per-database state of this process: a read-write connection to state.db
 * beside the database file, a lazily opened reading connection to the database itself, and a
 * counter with a condition variable for waking waiters. StateStore::of hands out one store per
 * path, and its constructor brings the tables of both files up to date before it builds the
 * statement cache and the publisher. The publisher receives notify() as its callback, which ends
 * the waits in waitChange().
 */
#include "StateStore.h"

#include "Publisher.h"
#include "StateSchema.h"
#include "StmtCache.h"
#include "engine/Clock.h"
#include "engine/Instance.h"
#include "engine/TransactionModel.h"
#include "engine/WriteHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <map>
#include <sqlite3.h>

namespace inst::state {

namespace {

} // namespace

std::string registryFileOf(const std::string& databasePath)
{
    return QFileInfo(QString::fromStdString(databasePath)).dir().filePath("state.db").toStdString();
}

sqlite3* openRegistryFile(const std::string& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db ? sqlite3_errmsg(db) : "cannot open";
        // The message is copied first because it belongs to the handle, which SQLite usually
        // supplies even when opening fails.
        sqlite3_close(db);
        throw OraError(1034, "ORA-01034: ORACLE not available (" + msg + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    waitWhenBusy(db, 30000);
    try {
        SqliteDb::execOn(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void attachReadOnly(sqlite3* db, const std::string& path, const std::string& schema)
{
    // A file name as a URI (SQLite's "file:" form), to open it read-only.
    QString p = QDir::fromNativeSeparators(QString::fromStdString(path));
    // A drive path such as "C:/my db/data.db" gets a leading slash and ends as
    // "file:/C:/my%20db/data.db?mode=ro"; encoding keeps a '?' or '#' in a name from cutting the
    // path short.
    if (!p.startsWith('/')) p.prepend('/');
    const std::string uri = "file:" + QString::fromLatin1(QUrl::toPercentEncoding(p, "/:")).toStdString() + "?mode=ro";
    SqliteStmt attach(db, "ATTACH DATABASE ?1 AS " + sqlIdent(schema));
    attach.bind(1, uri).run();
}

void attachRegistryFile(sqlite3* db, const std::string& registryPath)
{
    attachReadOnly(db, registryPath, "reg");
}

StateStore::StateStore(std::string path) : path_(std::move(path)), registryPath_(registryFileOf(path_))
{
    db_ = openRegistryFile(registryPath_);
    try {
        createRegistryTables(db_);
        // Must precede createTransactionTables, which drops the old tables. After a failure in
        // between, the next start can repeat the copy, as it replaces rows by key.
        moveRegistryRows(db_, path_);
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
    {
        sqlite3* data = Instance::openConnection(path_);
        try {
            createTransactionTables(data);
        } catch (...) {
            Instance::closeConnection(data);
            throw;
        }
        Instance::closeConnection(data);
    }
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
    // Ends the read now; a statement left on its row would keep a read transaction open on the
    // shared connection.
    published.reset();
    publisher_ = std::make_unique<Publisher>(path_, registryPath_, [this] { notify(); }, publishedBefore);
}

void StateStore::attachRegistry(sqlite3* db) const
{
    attachRegistryFile(db, registryPath_);
}

StateStore::~StateStore()
{
    // The publisher goes first since its callback uses this object; cached statements go before
    // the connection they were prepared on.
    publisher_.reset();
    sql_.reset();
    sqlite3_close_v2(db_);
    beforeSql_.reset();
    if (before_) Instance::closeConnection(before_);
}

StateStore::Before::Before(StateStore& store) : store_(store), lock_(store.beforeMutex_)
{
    if (!store_.before_) {
        store_.before_ = Instance::openConnection(store_.path_);
        store_.beforeSql_ = std::make_unique<StmtCache>(store_.before_);
    }
    SqliteDb::execOn(store_.before_, "BEGIN");
}

StateStore::Before::~Before()
{
    // The read ends with its last statement: none may still be stepping.
    for (sqlite3_stmt* st = sqlite3_next_stmt(store_.before_, nullptr); st; st = sqlite3_next_stmt(store_.before_, st))
        if (sqlite3_stmt_busy(st)) sqlite3_reset(st);
    // The lock is a member, released only after this body, so the next user finds no transaction
    // open.
    sqlite3_exec(store_.before_, "COMMIT", nullptr, nullptr, nullptr);
}

std::shared_ptr<StateStore> StateStore::of(const std::string& databasePath)
{
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<StateStore>> registry;
    std::lock_guard lock(registryMutex);
    // The map holds weak pointers, so a store dies with its last user and is built anew here.
    // Holding the mutex throughout keeps two threads from building the same one.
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
    // A caller reads generation(), say 7, checks its condition, then waits with 7; a notify() in
    // between made it 8, so the wait returns at once. A timeout looks the same to the caller, who
    // must check again.
    signal_.wait_for(lock, max, [&] { return generation_ != seen; });
}

} // namespace inst::state
