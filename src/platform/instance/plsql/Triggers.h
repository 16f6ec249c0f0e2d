#pragma once

#include "UnitStore.h"
#include "engine/Compiled.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace inst::plsql {

class Runtime;

// The enabled triggers of the tables, read once per catalog version.
class TriggerSet
{
public:
    // The triggers of a table in creation order; empty when it has none.
    const std::vector<TriggerRecord>& of(Runtime& rt, ObjId table);

private:
    std::int64_t version_ = -1;
    std::map<ObjId, std::vector<TriggerRecord>> byTable_;
    std::vector<TriggerRecord> none_;
};

// Runs INSERT, UPDATE or DELETE row by row with the table's triggers: BEFORE
// STATEMENT, then per row BEFORE ROW (which may change :NEW), the write, AFTER
// ROW, then AFTER STATEMENT. nullopt when the table has no enabled trigger for
// the statement (the engine runs it as one statement then). The resolver names
// the PL/SQL values of embedded SQL, as its first translation did.
std::optional<std::int64_t> runWithTriggers(Runtime& rt, inst::Compiled& c, ora::BindSet& binds,
                                            const sql::OuterResolver& resolver);

// ORA-04091 when a row trigger of the table is running.
void checkNotMutating(Runtime& rt, const std::set<ObjId>& tables);

} // namespace inst::plsql
