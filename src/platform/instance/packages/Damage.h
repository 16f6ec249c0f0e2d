#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <optional>

namespace inst {
class Session;
}

// Damaged tables: the instance has no data blocks that can break, so tests mark
// a table damaged past a row. ANALYZE ... VALIDATE STRUCTURE and DBMS_REPAIR see
// the mark; it lasts as long as the process.
namespace inst::plsql::packages {

struct Damage
{
    std::int64_t goodRows = 0;    // the rows before the bad block
    std::int64_t lastGoodRid = 0; // the storage key of the last of them
    bool skip = false;            // DBMS_REPAIR.SKIP_CORRUPT_BLOCKS asked to read past it
};

// The bad block's number: the one after the sound rows.
inline std::int64_t badBlock(const Damage& d)
{
    return d.goodRows + 1;
}

// The first goodRows rows (in storage order) stay sound; rows after them,
// inserted later ones included, lie in the bad block. Statements compiled
// before read the table afresh.
void markDamaged(Session& s, ObjId table, std::int64_t goodRows);
std::optional<Damage> damageOf(Session& s, ObjId table);
void setSkipCorrupt(Session& s, ObjId table, bool skip);

// ANALYZE ... VALIDATE STRUCTURE fails with ORA-01578 on a damaged table, and so
// does a query that reads into its bad block, unless it is skipped.
void installDamageChecks();

} // namespace inst::plsql::packages
