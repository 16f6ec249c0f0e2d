#pragma once

#include <string>
#include <vector>

namespace inst {

class SqliteDb;

// The catalog's own tables. They are SYS tables like any other ("SYS.OBJ$" in
// SQLite), described in the catalog itself, so SQL and the dictionary views read
// them through the engine.
struct CatalogTableDef
{
    std::string name; // without owner: OBJ$, COL$, ...
    std::vector<std::pair<std::string, std::string>> columns; // name, Oracle type
    std::vector<std::vector<std::string>> indexes;            // column lists
    std::vector<std::vector<std::string>> uniqueIndexes;
};

const std::vector<CatalogTableDef>& catalogTables();

// The hidden integer key every table has; ROWID encodes it.
inline constexpr const char* kRowIdColumn = "_rid";

// Creates the catalog tables in a new database and registers them (and the
// standard users, roles, privileges, tablespaces and DUAL) in themselves.
void bootstrapCatalog(SqliteDb& db, const std::string& sysPasswordHash, const std::string& sysPasswordHashCs,
                      const std::string& systemPasswordHash, const std::string& systemPasswordHashCs, double now);

} // namespace inst
