#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_value;

namespace inst::state {

// A unique key of a table, or the parent key a foreign key points to: the name
// its reserved values carry (x$keylock), the columns that hold them in a row,
// and where the key's own table keeps them.
struct KeyDef
{
    std::string id;  // "C<constraint>" or "I<index>"
    ObjId table = 0; // the table whose key it is
    std::vector<std::string> columns;
    std::string storage;                 // the key's table in SQLite
    std::vector<std::string> keyColumns; // its columns there, in the order of columns
};

// The enabled unique keys of a table (primary key, unique constraints, unique
// indexes on plain columns).
std::vector<KeyDef> uniqueKeys(const Catalog& cat, const CatObject& table);
// The parent keys a row of the table refers to, with the row's own columns.
std::vector<KeyDef> parentKeys(const Catalog& cat, const CatObject& table);

// The hash that names a key value in the reserved-keys table: of the key's id
// and the values at the given positions; nothing when one of them is NULL.
std::optional<std::int64_t> keyHashOf(const std::string& keyId, sqlite3_value* const* values,
                                      const std::vector<int>& positions);

// Registers eng_keyhash(key, v1, ...) on a connection: the same hash in SQL
// (NULL when a value is NULL).
void registerKeyHash(sqlite3* db);

} // namespace inst::state
