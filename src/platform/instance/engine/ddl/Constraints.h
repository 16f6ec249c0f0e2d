#pragma once

#include "catalog/Catalog.h"
#include "sql/Statements.h"

#include <vector>

namespace inst {

class DdlTransaction;

// Constraints of one DDL statement, defined in two passes: keys, checks and
// NOT NULL first, foreign keys after the keys they may reference exist.
class ConstraintBuilder
{
public:
    ConstraintBuilder(DdlTransaction& tx, ObjId table) : tx_(tx), table_(table) {}

    // Writes the catalog rows of a constraint (and the index a key needs).
    void define(const CatalogPtr& cat, const sql::ConstraintSpec& spec);
    // Checks the rows, builds the SQLite indexes and triggers.
    void finish(const CatalogPtr& after);

    bool empty() const { return ids_.empty(); }

private:
    ObjId defineKey(const Catalog& cat, const CatObject& table, const sql::ConstraintSpec& spec,
                    const std::string& name);
    DdlTransaction& tx_;
    ObjId table_;
    std::vector<std::int64_t> ids_;
    std::vector<ObjId> indexes_;
};

// A generated constraint name (SYS_C0001234).
std::string generatedConstraintName(std::int64_t id);

// ALTER TABLE ... ENABLE / DISABLE / DROP of a constraint named by name, PRIMARY KEY
// or UNIQUE (cols).
const CatConstraint& findConstraint(const Catalog& cat, const CatObject& table, const sql::ConstraintRef& ref, int code);
void setConstraintState(DdlTransaction& tx, const Catalog& cat, const CatObject& table, const CatConstraint& c,
                        bool enable, bool keepIndex, bool cascade);
void dropConstraint(DdlTransaction& tx, const Catalog& cat, const CatObject& table, const CatConstraint& c,
                    bool keepIndex, bool cascade);

} // namespace inst
