#include "Constraints.h"

#include "Artifacts.h"
#include "DdlContext.h"
#include "OraError.h"
#include "engine/Session.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <cstdio>

namespace inst {

namespace {

bool sameSet(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

std::vector<std::string> indexColumns(const CatObject& ix)
{
    std::vector<std::string> cols;
    for (const CatIndexColumn& c : ix.index.columns) {
        if (c.expression) return {};
        cols.push_back(c.name);
    }
    return cols;
}

// An index of the table on exactly these columns.
const CatObject* matchingIndex(const Catalog& cat, const CatObject& table, const std::vector<std::string>& cols)
{
    for (ObjId id : table.table.indexIds) {
        const CatObject* ix = cat.object(id);
        if (ix && sameSet(indexColumns(*ix), cols)) return ix;
    }
    return nullptr;
}

// Creates the unique index a key enforces itself with, named after the key.
ObjId createKeyIndex(DdlTransaction& tx, const Catalog& cat, const CatObject& table, const std::string& name,
                     const std::vector<std::string>& cols)
{
    if (cat.find(table.ownerId, name, namespaceOf(kIndex))) throw oraError(955);
    CatalogWriter& w = tx.writer();
    const ObjId ix = w.addObject(table.ownerId, name, kIndex);
    std::vector<CatIndexColumn> ic;
    for (const std::string& c : cols)
        ic.push_back({c, false, false});
    const CatUser* owner = cat.user(table.ownerId);
    w.addIndex(ix, table.id, true, "NORMAL", owner ? owner->defaultTablespace : "USERS", true, ic);
    return ix;
}

void dropIndexObject(DdlTransaction& tx, const Catalog& cat, ObjId ix)
{
    const CatObject* o = cat.object(ix);
    if (!o) return;
    tx.writer().removeObject(ix);
    dropStorageIndex(tx.db(), o->owner, o->name);
}

} // namespace

std::string generatedConstraintName(std::int64_t id)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "SYS_C%07lld", static_cast<long long>(id));
    return buf;
}

ObjId ConstraintBuilder::defineKey(const Catalog& cat, const CatObject& table, const sql::ConstraintSpec& spec,
                                   const std::string& name)
{
    for (const CatConstraint* k : cat.constraintsOf(table)) {
        if (spec.type == 'P' && k->type == 'P') throw oraError(2260, {}, spec.pos);
        if ((k->type == 'P' || k->type == 'U') && sameSet(k->columns, spec.columns)) throw oraError(2261, {}, spec.pos);
    }
    if (!spec.enabled) return 0;
    if (const CatObject* existing = matchingIndex(cat, table, spec.columns)) return existing->id;
    const std::string indexName = spec.usingIndex.empty() ? name : spec.usingIndex;
    const ObjId ix = createKeyIndex(tx_, cat, table, indexName, spec.columns);
    indexes_.push_back(ix);
    return ix;
}

void ConstraintBuilder::define(const CatalogPtr& catPtr, const sql::ConstraintSpec& spec)
{
    if (spec.type == 0) return;
    const Catalog& cat = *catPtr;
    const CatObject* table = cat.object(table_);
    if (!table) return;
    for (const std::string& c : spec.columns)
        if (!table->column(c)) throw oraError(904, {c}, spec.pos);
    CatalogWriter& w = tx_.writer();
    CatConstraint k;
    k.id = w.nextId("NEXT_CON#");
    k.generatedName = spec.name.empty();
    k.name = k.generatedName ? generatedConstraintName(k.id) : spec.name;
    if (cat.constraint(table->ownerId, k.name)) throw oraError(2264, {}, spec.pos);
    k.ownerId = table->ownerId;
    k.owner = table->owner;
    k.tableId = table->id;
    k.columns = spec.columns;
    k.enabled = spec.enabled;
    k.validated = spec.validate.value_or(spec.enabled);
    k.deferrable = spec.deferrable;
    k.deferred = spec.initiallyDeferred;
    switch (spec.type) {
    case 'N':
        k.type = 'C';
        k.notNullColumn = true;
        k.condition = "\"" + spec.columns.front() + "\" IS NOT NULL";
        break;
    case 'C':
        k.type = 'C';
        k.condition = spec.checkText;
        // The condition must translate against the table's columns.
        checkConditionSql(tx_.session(), catPtr, *table, k.condition, "NEW");
        break;
    case 'P':
    case 'U':
        k.type = spec.type;
        k.indexId = defineKey(cat, *table, spec, k.name);
        break;
    case 'R': {
        k.type = 'R';
        sql::ObjectName refName = spec.refTable;
        const CatUser& refOwner = schemaUser(tx_.session(), cat, refName);
        const CatObject* parent = cat.find(refOwner.id, refName.name);
        if (!parent || parent->type != kTable) throw oraError(942, {}, spec.refTable.pos);
        if (parent->ownerId != table->ownerId && !tx_.session().privileges().may(*parent, "REFERENCES"))
            throw oraError(1031, {}, spec.refTable.pos);
        const CatConstraint* ref = nullptr;
        for (const CatConstraint* pk : cat.constraintsOf(*parent)) {
            if (spec.refColumns.empty() ? pk->type == 'P'
                                        : ((pk->type == 'P' || pk->type == 'U') && sameSet(pk->columns, spec.refColumns))) {
                ref = pk;
                break;
            }
        }
        if (!ref) {
            if (spec.refColumns.empty())
                throw OraError(2268, "ORA-02268: referenced table does not have a primary key", spec.refTable.pos);
            throw oraError(2270, {}, spec.refTable.pos);
        }
        if (ref->columns.size() != spec.columns.size())
            throw OraError(2256, "ORA-02256: number of referencing columns must match referenced columns", spec.pos);
        if (!spec.refColumns.empty() && spec.refColumns != ref->columns) {
            // Referenced in another order: keep the key's order, pair the columns accordingly.
            std::vector<std::string> ordered;
            for (const std::string& rc : ref->columns) {
                const auto at = std::find(spec.refColumns.begin(), spec.refColumns.end(), rc);
                ordered.push_back(spec.columns[size_t(at - spec.refColumns.begin())]);
            }
            k.columns = ordered;
        }
        k.refConstraintId = ref->id;
        k.deleteRule = spec.deleteRule.empty() ? "NO ACTION" : spec.deleteRule;
        break;
    }
    default:
        return;
    }
    try {
        w.addConstraint(k);
    } catch (const UniqueViolation&) {
        throw oraError(2264, {}, spec.pos);
    }
    ids_.push_back(k.id);
}

void ConstraintBuilder::finish(const CatalogPtr& after)
{
    Session& s = tx_.session();
    for (std::int64_t id : ids_) {
        const CatConstraint* k = after->constraint(id);
        if (k && k->enabled && k->validated) validateConstraint(s, after, *k);
    }
    for (ObjId ix : indexes_)
        if (const CatObject* o = after->object(ix)) createStorageIndex(s, after, *o);
    rebuildArtifactsAround(s, after, table_);
}

const CatConstraint& findConstraint(const Catalog& cat, const CatObject& table, const sql::ConstraintRef& ref, int code)
{
    for (const CatConstraint* k : cat.constraintsOf(table)) {
        if (!ref.name.empty() ? k->name == ref.name
                              : (k->type == ref.type && (ref.type == 'P' || sameSet(k->columns, ref.columns))))
            return *k;
    }
    if (code == 2443) throw oraError(2443);
    throw oraError(code, {ref.name.empty() ? std::string(ref.type == 'P' ? "PRIMARY KEY" : "UNIQUE") : ref.name});
}

void setConstraintState(DdlTransaction& tx, const Catalog& cat, const CatObject& table, const CatConstraint& c,
                        bool enable, bool keepIndex, bool cascade)
{
    CatalogWriter& w = tx.writer();
    if (enable) {
        ObjId newIndex = 0;
        if ((c.type == 'P' || c.type == 'U') && !c.indexId) {
            if (const CatObject* existing = matchingIndex(cat, table, c.columns)) {
                w.setConstraintIndex(c.id, existing->id);
            } else {
                newIndex = createKeyIndex(tx, cat, table, c.name, c.columns);
                w.setConstraintIndex(c.id, newIndex);
            }
        }
        w.setConstraintEnabled(c.id, true, true);
        const CatalogPtr after = tx.reload();
        validateConstraint(tx.session(), after, *after->constraint(c.id));
        if (newIndex) createStorageIndex(tx.session(), after, *after->object(newIndex));
        rebuildArtifactsAround(tx.session(), after, table.id);
        return;
    }
    if (c.type == 'P' || c.type == 'U') {
        for (const CatConstraint* fk : cat.referencingKeys(table.id, true)) {
            if (fk->refConstraintId != c.id) continue;
            if (!cascade)
                throw OraError(2297, "ORA-02297: cannot disable constraint (" + c.owner + "." + c.name +
                                         ") - dependencies exist");
            w.setConstraintEnabled(fk->id, false, false);
        }
        const CatObject* ix = c.indexId ? cat.object(c.indexId) : nullptr;
        if (ix && ix->index.generated && !keepIndex) {
            dropIndexObject(tx, cat, ix->id);
            w.setConstraintIndex(c.id, 0);
        }
    }
    w.setConstraintEnabled(c.id, false, false);
    rebuildArtifactsAround(tx.session(), tx.reload(), table.id);
}

void dropConstraint(DdlTransaction& tx, const Catalog& cat, const CatObject& table, const CatConstraint& c,
                    bool keepIndex, bool cascade)
{
    CatalogWriter& w = tx.writer();
    if (c.type == 'P' || c.type == 'U') {
        for (const CatConstraint* fk : cat.referencingKeys(table.id, false)) {
            if (fk->refConstraintId != c.id) continue;
            if (!cascade)
                throw OraError(2273, "ORA-02273: this unique/primary key is referenced by some foreign keys");
            w.removeConstraint(fk->id);
        }
        const CatObject* ix = c.indexId ? cat.object(c.indexId) : nullptr;
        if (ix && ix->index.generated && !keepIndex) dropIndexObject(tx, cat, ix->id);
    }
    w.removeConstraint(c.id);
    const CatalogPtr after = tx.reload();
    rebuildArtifactsAround(tx.session(), after, table.id);
    // The former parents lose their delete checks.
    for (const auto& [id, k] : cat.constraints)
        if (k.type == 'R' && k.tableId == table.id)
            if (const CatConstraint* ref = cat.constraint(k.refConstraintId))
                if (const CatObject* p = after->object(ref->tableId)) rebuildArtifacts(tx.session(), after, *p);
}

} // namespace inst
