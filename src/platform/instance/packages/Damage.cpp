#include "Damage.h"

#include "engine/Instance.h"
#include "engine/Session.h"
#include "engine/ddl/StorageDdl.h"
#include "functions/OraError.h"

#include <map>
#include <mutex>

namespace inst::plsql::packages {

namespace {

using Key = std::pair<QString, ObjId>;

struct Registry
{
    std::mutex mutex;
    std::map<Key, Damage> tables;
};

Registry& registry()
{
    static Registry r;
    return r;
}

Key keyOf(Session& s, ObjId table)
{
    return {s.instance().folder(), table};
}

} // namespace

void markDamaged(Session& s, ObjId table, std::int64_t goodRows)
{
    std::lock_guard lock(registry().mutex);
    registry().tables[keyOf(s, table)] = Damage{goodRows, false};
}

std::optional<Damage> damageOf(Session& s, ObjId table)
{
    std::lock_guard lock(registry().mutex);
    const auto it = registry().tables.find(keyOf(s, table));
    if (it == registry().tables.end()) return std::nullopt;
    return it->second;
}

void setSkipCorrupt(Session& s, ObjId table, bool skip)
{
    std::lock_guard lock(registry().mutex);
    const auto it = registry().tables.find(keyOf(s, table));
    if (it != registry().tables.end()) it->second.skip = skip;
}

void installStructureCheck()
{
    setStructureCheck([](Session& s, const CatObject& table) {
        if (const std::optional<Damage> d = damageOf(s, table.id))
            throw oraError(1578, {"1", std::to_string(badBlock(*d))});
    });
}

} // namespace inst::plsql::packages
