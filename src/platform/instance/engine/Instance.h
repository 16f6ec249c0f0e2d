#pragma once

#include "catalog/Catalog.h"
#include "storage/Parameters.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

struct sqlite3;

namespace inst {

// One database of the instances root as this process sees it: its files, its
// parameters and the catalog snapshot its sessions share. Other processes work
// on the same files; everything shared across processes lives in data.db.
class Instance
{
public:
    // The instance of an alias, shared by the sessions of this process.
    // Throws ORA-12154 when no such instance exists.
    static std::shared_ptr<Instance> open(const QString& alias);

    const QString& alias() const { return alias_; }
    const QString& folder() const { return folder_; }
    const std::string& databasePath() const { return dbPath_; }
    // A file the catalog names relative to the instance's folder (data files),
    // as an absolute path; an absolute name stays as it is.
    std::string filePath(const std::string& name) const;
    Parameters& parameters() { return params_; }

    // The catalog at the given DDL sequence number, loading it through db when
    // this process has not seen that number yet.
    CatalogPtr catalog(sqlite3* db, std::int64_t version);

    // Opens and configures a SQLite connection to data.db (WAL, busy timeout,
    // case-sensitive LIKE, writer turns); registers nothing. Closed by
    // closeConnection.
    static sqlite3* openConnection(const std::string& path);
    static void closeConnection(sqlite3* db);

    explicit Instance(QString alias);

private:
    QString alias_;
    QString folder_;
    std::string dbPath_;
    Parameters params_;
    std::mutex mutex_;
    CatalogPtr catalog_;
};

} // namespace inst
