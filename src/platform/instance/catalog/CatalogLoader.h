#pragma once

#include "Catalog.h"

struct sqlite3;

namespace inst {

// The DDL sequence number of the database: a DDL anywhere raises it.
std::int64_t readCatalogVersion(sqlite3* db);

// Reads the whole catalog into a new snapshot.
CatalogPtr loadCatalog(sqlite3* db);

} // namespace inst
