/*
 * Turns the table, view and synonym names of a statement into FROM sources for the translated SQL.
 * resolveTable finds the catalog object and the database context it lives in, and makeSource
 * builds a Source from that pair. A view is parsed and translated in place, so control can come
 * back here for the tables inside it, with db_ pointing at the owner's context meanwhile. Along
 * the way out_ collects the objects, links and aliases the statement uses. The small helpers hand
 * out bind positions and generated column names, reusing an entry when the same text comes again.
 */
#include "OraError.h"
#include "Parser.h"
#include "Translator.h"
#include "security/PrivilegeSet.h"
#include "storage/Sqlite.h"

#include <algorithm>

namespace inst::sql {

Translator::Translator(TranslateEnv& env) : env_(env), db_(&env.local())
{
}

Translator::~Translator() = default;

// Positions are 1-based and a repeated name shares its first one: A, B, A gives 1, 2, 1. The list
// is copied to out_ on each addition to keep both in step.
int Translator::bindIndex(const std::string& name)
{
    for (size_t i = 0; i < binds_.size(); ++i)
        if (binds_[i] == name) return int(i) + 1;
    binds_.push_back(name);
    out_.binds = binds_;
    return int(binds_.size());
}

std::string Translator::newAlias()
{
    return "t" + std::to_string(++aliasCounter_);
}

std::string WrapState::need(const std::string& innerSql)
{
    for (const auto& [sql, name] : needed)
        if (sql == innerSql) return name;
    // The size is read before the entry is added, so the first name is w1.
    needed.emplace_back(innerSql, "w" + std::to_string(needed.size() + 1));
    return needed.back().second;
}

std::string NestedAggregates::column(const std::string& innerSql)
{
    auto it = std::find(inner.begin(), inner.end(), innerSql);
    // insert returns an iterator to the new element, so the position computed below holds even if
    // the vector reallocates.
    if (it == inner.end()) it = inner.insert(inner.end(), innerSql);
    return alias + "." + sqlIdent("$n" + std::to_string(it - inner.begin() + 1));
}

std::string WrapState::carry(const std::string& name)
{
    for (const auto& [inner, carriedName] : carried)
        if (inner == name) return carriedName;
    carried.emplace_back(name, "$p" + name);
    return carried.back().second;
}

std::string Translator::tableSql(const DbContext& db, const CatObject& table) const
{
    return env_.tableSource(db, table);
}

std::string Translator::writtenTableSql(const DbContext& db, const CatObject& table) const
{
    // The qualified call runs the base version even when env_ is a derived class that overrides
    // tableSource.
    return env_.TranslateEnv::tableSource(db, table);
}

std::string TranslateEnv::tableSource(const DbContext& db, const CatObject& table)
{
    std::string sql = db.sqlSchema.empty() ? std::string() : sqlIdent(db.sqlSchema) + ".";
    return sql + sqlIdent(table.storageName());
}

// Only the last two names count, as owner and object. A single name is looked up in the current
// schema first and then among the public objects, so a private object hides a public one.
Translator::ResolvedTable Translator::resolveTable(const std::vector<std::string>& names, const std::string& link,
                                                   int pos, const std::string& privilege)
{
    DbContext* db = db_;
    if (!link.empty()) db = &env_.link(*db_, link, pos);
    const Catalog* cat = db->catalog;
    const CatObject* obj = nullptr;
    if (names.size() >= 2) {
        const CatUser* u = cat->user(names[names.size() - 2]);
        if (u) obj = cat->find(u->id, names.back());
    } else {
        obj = cat->find(db->schemaId, names.back());
        if (!obj) obj = cat->find(kPublicUserId, names.back());
    }
    if (!obj) throw oraError(942, {}, pos);
    // Ids are recorded for local objects only. A synonym is recorded as well as each local target
    // it leads to.
    if (!db->remote) out_.referenced.insert(obj->id);
    int depth = 0;
    while (obj->type == kSynonym) {
        // Ten hops are allowed; the eleventh raises the error, which also ends a cycle.
        if (++depth > 10) throw OraError(1775, "ORA-01775: looping chain of synonyms", pos);
        if (!obj->synonym.link.empty()) {
            // From here on, lookups and the privilege check use the linked database.
            db = &env_.link(*db, obj->synonym.link, pos);
            cat = db->catalog;
        }
        const CatUser* u = cat->user(obj->synonym.targetOwner);
        const CatObject* target = u ? cat->find(u->id, obj->synonym.targetName) : nullptr;
        if (!target) throw oraError(980, {}, pos);
        obj = target;
        if (!db->remote) out_.referenced.insert(obj->id);
    }
    // The check applies to the final object, not to the synonym that named it. An empty privilege
    // skips it.
    if (!privilege.empty() && !db->privileges->may(*obj, privilege)) {
        // With no right at all on it, the object stays invisible.
        if (db->privileges->hasAnyObjectGrant(obj->id) || db->privileges->may(*obj, "SELECT"))
            throw oraError(1031, {}, pos);
        throw oraError(942, {}, pos);
    }
    return {db, obj};
}

Source Translator::makeSource(const ResolvedTable& rt, const std::string& alias, const std::string& qualifierName,
                              int pos)
{
    const CatObject& obj = *rt.object;
    Source s;
    s.db = rt.db;
    s.alias = alias.empty() ? qualifierName : alias;
    s.owner = alias.empty() ? obj.owner : std::string();
    s.sqlAlias = newAlias();
    if (obj.type == kTable) {
        s.table = &obj;
        s.fromSql = env_.readSource(*rt.db, obj);
        s.hasRowid = true;
        s.rowidObject = obj.id;
        s.isDual = obj.ownerId == kSysUserId && obj.name == "DUAL";
        for (const CatColumn& c : obj.columns) {
            SourceColumn sc;
            sc.name = c.name;
            sc.sqlRef = sqlIdent(c.name);
            sc.info.type = c.type.sqlType();
            sc.info.ora = c.type;
            sc.info.nullable = c.nullable;
            sc.info.shortNumber = c.type.holdsShortNumbers();
            sc.info.baseTable = &obj;
            sc.info.baseColumn = c.name;
            sc.remoteLob = rt.db->remote && c.type.isLob();
            s.columns.push_back(std::move(sc));
        }
        out_.tables.insert(obj.id);
        if (obj.isFixedTable()) out_.readsFixedTable = true;
        out_.aliases[s.sqlAlias] = obj.id;
        if (rt.db->remote) out_.links.insert(rt.db->linkName);
        return s;
    }
    if (obj.type != kView) {
        if (obj.type == kSequence) throw OraError(2201, "ORA-02201: sequence not allowed here", pos);
        throw OraError(4044, "ORA-04044: procedure, function, package, or type is not allowed here", pos);
    }
    // A view runs as its text, with the rights and the name resolution of its owner.
    if (viewDepth_ > 40) throw OraError(1731, "ORA-01731: circular view definition encountered", pos);
    // The copy keeps the catalog and link settings and changes only schema and privileges.
    DbContext ownerDb = *rt.db;
    ownerDb.schema = obj.owner;
    ownerDb.schemaId = obj.ownerId;
    ownerDb.privileges = &env_.privilegesOf(*rt.db, obj.ownerId);
    DbContext* saved = db_;
    db_ = &ownerDb;
    ++viewDepth_;
    QueryResult q;
    try {
        StatementPtr parsed;
        TokenStream ts(obj.view.text);
        SqlParser p(ts);
        QueryPtr query = p.parseQuery();
        q = translateQuery(*query, nullptr);
    } catch (const OraError&) {
        // db_ points at a local variable, so it must be put back before leaving. With nested views
        // each level wraps the error again, and the caller sees the outermost view's name.
        --viewDepth_;
        db_ = saved;
        throw oraError(4063, {"view " + obj.owner + "." + obj.name}, pos);
    }
    --viewDepth_;
    db_ = saved;
    // An invalid view compiles again on use; its query may give it a new shape.
    const bool reshaped = !obj.valid() && q.columns.size() != obj.columns.size();
    // Names and types below are read from obj.columns by the query's index, so the counts must
    // agree unless the query's own columns are used.
    if (obj.valid() && q.columns.size() != obj.columns.size())
        throw oraError(4063, {"view " + obj.owner + "." + obj.name}, pos);
    if (!obj.valid() && !rt.db->remote) out_.invalidViews.insert(obj.id);
    s.fromSql = "(" + q.sql + ")";
    for (size_t i = 0; i < q.columns.size(); ++i) {
        SourceColumn sc;
        sc.name = reshaped ? q.columns[i].name : obj.columns[i].name;
        // References go by position, so the view's translated query has to name its output c1, c2
        // and so on.
        sc.sqlRef = sqlIdent("c" + std::to_string(i + 1));
        sc.info.type = q.columns[i].type;
        sc.info.ora = reshaped ? q.columns[i].ora : obj.columns[i].type;
        sc.info.nullable = q.columns[i].nullable;
        sc.info.shortNumber = q.columns[i].shortNumber;
        sc.info.baseTable = q.columns[i].baseTable;
        sc.info.baseColumn = q.columns[i].baseColumn;
        sc.remoteLob = rt.db->remote && sc.info.ora.isLob();
        s.columns.push_back(std::move(sc));
    }
    return s;
}

} // namespace inst::sql
