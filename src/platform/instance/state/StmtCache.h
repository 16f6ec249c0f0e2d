#pragma once

#include "storage/Sqlite.h"

#include <map>
#include <memory>
#include <string>

namespace inst::state {

// The prepared statements the layer runs often on one connection, by text.
class StmtCache
{
public:
    explicit StmtCache(sqlite3* db) : db_(db) {}
    sqlite3* db() const { return db_; }
    // The statement, reset and with its binds cleared.
    SqliteStmt& operator()(const std::string& sql)
    {
        auto& slot = statements_[sql];
        if (!slot) slot = std::make_unique<SqliteStmt>(db_, sql);
        slot->reset();
        return *slot;
    }
    void clear() { statements_.clear(); }

private:
    sqlite3* db_;
    std::map<std::string, std::unique_ptr<SqliteStmt>> statements_;
};

} // namespace inst::state
