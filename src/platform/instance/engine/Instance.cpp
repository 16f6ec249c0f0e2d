#include "Instance.h"

#include <QDir>

#include "OraError.h"
#include "catalog/CatalogLoader.h"
#include "storage/InstanceRoot.h"
#include "state/StateLayer.h"
#include "storage/Sqlite.h"
#include "WriteHold.h"
#include "WriterTurns.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>

namespace inst {

std::string Instance::filePath(const std::string& name) const
{
    return QDir::cleanPath(QDir(folder_).absoluteFilePath(QString::fromStdString(name))).toStdString();
}

Instance::Instance(QString alias)
    : alias_(normalizeAlias(alias)), folder_(instanceFolder(alias_)),
      dbPath_(QFileInfo(databaseFile(alias_)).absoluteFilePath().toStdString()), params_(parameterFile(alias_))
{
}

namespace {

// The lines of the parameter file the instance ignores go to its alert log in the
// background dump folder, as the server notes them when it starts.
void noteParameterProblems(Instance& instance)
{
    const std::vector<std::string> problems = instance.parameters().problems();
    if (problems.empty()) return;
    const QDir folder(QString::fromStdString(instance.parameters().value("background_dump_dest")));
    QFile log(folder.filePath("alert_" + instance.alias().toLower() + ".log"));
    if (!folder.exists() || !log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&log);
    out << QDateTime::currentDateTime().toString("ddd MMM dd HH:mm:ss yyyy") << '\n';
    for (const std::string& p : problems)
        out << QString::fromStdString(p) << '\n';
}

} // namespace

std::shared_ptr<Instance> Instance::open(const QString& alias)
{
    if (!instanceExists(alias)) throw oraError(12154);
    // Sessions share transactions, locks and the registry through this layer.
    state::installStateLayer();
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<Instance>> registry;
    const std::string key = QFileInfo(databaseFile(alias)).absoluteFilePath().toStdString();
    std::lock_guard lock(registryMutex);
    if (auto existing = registry[key].lock()) return existing;
    auto inst = std::make_shared<Instance>(alias);
    protectInstanceFiles(alias);
    noteParameterProblems(*inst);
    registry[key] = inst;
    return inst;
}

CatalogPtr Instance::catalog(sqlite3* db, std::int64_t version)
{
    {
        std::lock_guard lock(mutex_);
        if (catalog_ && catalog_->version == version) return catalog_;
    }
    // A read transaction gives one consistent picture while it loads.
    const bool autocommit = sqlite3_get_autocommit(db) != 0;
    if (autocommit) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    CatalogPtr loaded;
    try {
        loaded = loadCatalog(db);
    } catch (...) {
        if (autocommit) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (autocommit) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::lock_guard lock(mutex_);
    // Outside a transaction the connection reads the last commit: a newer picture
    // kept here came from a DDL that was rolled back with an outer transaction.
    if (!catalog_ || catalog_->version <= loaded->version || autocommit) catalog_ = loaded;
    return loaded;
}

sqlite3* Instance::openConnection(const std::string& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                         nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throwOpenFailure(rc, path);
    }
    sqlite3_extended_result_codes(db, 1);
    waitWhenBusy(db, 30000);
    rc = sqlite3_exec(db,
                      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA case_sensitive_like=ON; "
                      "PRAGMA recursive_triggers=ON; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-16000; "
                      // The WAL of a large transaction goes back to this size once checkpointed.
                      "PRAGMA journal_size_limit=67108864;",
                      nullptr, nullptr, nullptr);
    // A file that is no database, or whose first page is damaged, fails here already.
    if (rc != SQLITE_OK && isDataFileFailure(sqlite3_extended_errcode(db))) {
        rc = sqlite3_extended_errcode(db);
        sqlite3_close(db);
        throwOpenFailure(rc, path);
    }
    joinWriterTurns(db);
    return db;
}

void Instance::closeConnection(sqlite3* db)
{
    leaveWriterTurns(db);
    sqlite3_close_v2(db);
}

} // namespace inst
