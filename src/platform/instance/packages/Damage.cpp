#include "Damage.h"

#include "catalog/CatalogWriter.h"
#include "engine/Instance.h"
#include "engine/Session.h"
#include "engine/ddl/StorageDdl.h"
#include "functions/OraError.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace inst::plsql::packages {

namespace {

using Key = std::pair<QString, ObjId>;

struct Registry
{
    std::mutex mutex;
    std::map<Key, Damage> tables;
    std::atomic<bool> any{false}; // spares sound instances the lookup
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

[[noreturn]] void corrupted(const Damage& d)
{
    throw oraError(1578, {"1", std::to_string(badBlock(d))});
}

void markDamaged(Session& s, ObjId table, std::int64_t goodRows)
{
    installDamageChecks();
    const CatObject* t = s.catalog().object(table);
    if (!t || t->type != kTable) throw oraError(942);
    SqliteStmt last(s.db(), "SELECT max(\"_rid\") FROM (SELECT \"_rid\" FROM " + sqlIdent(t->storageName()) +
                                " ORDER BY \"_rid\" LIMIT ?1)");
    last.bind(1, std::max<std::int64_t>(goodRows, 0));
    const std::int64_t lastGoodRid = last.step() && !last.isNull(0) ? last.i64(0) : 0;
    last.reset();
    {
        std::lock_guard lock(registry().mutex);
        registry().tables[keyOf(s, table)] = Damage{goodRows, lastGoodRid, false};
        registry().any = true;
    }
    // Compiled statements read the table through the damage check from now on.
    CatalogWriter(s.db(), s.sysdate()).bumpVersion();
}

std::optional<Damage> damageOf(Session& s, ObjId table)
{
    if (!registry().any) return std::nullopt;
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

void installDamageChecks()
{
    setStructureCheck([](Session& s, const CatObject& table) {
        if (const std::optional<Damage> d = damageOf(s, table.id)) corrupted(*d);
    });
    DamagedReads reads;
    reads.damaged = [](Session& s, ObjId table) { return damageOf(s, table).has_value(); };
    reads.readRow = [](Session& s, ObjId table, std::int64_t rid) {
        const std::optional<Damage> d = damageOf(s, table);
        if (!d || rid <= d->lastGoodRid) return true;
        if (d->skip) return false;
        corrupted(*d);
    };
    setDamagedReads(std::move(reads));
}

} // namespace inst::plsql::packages
