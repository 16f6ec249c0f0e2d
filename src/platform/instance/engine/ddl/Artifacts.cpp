#include "Artifacts.h"

#include "DdlContext.h"
#include "OraError.h"
#include "engine/Session.h"
#include "sql/Parser.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <set>

namespace inst {

namespace {

std::vector<std::string> namesWithPrefix(sqlite3* db, const char* type, const std::string& prefix)
{
    std::vector<std::string> out;
    SqliteStmt st(db, "SELECT name FROM sqlite_schema WHERE type=?1 AND substr(name,1,?2)=?3");
    st.bind(1, type).bind(2, std::int64_t(prefix.size())).bind(3, prefix);
    while (st.step())
        out.push_back(st.text(0));
    return out;
}

std::string raise(int code, const CatConstraint& c)
{
    return "SELECT eng_raise(" + std::to_string(code) + "," + sqlText(c.owner) + "," + sqlText(c.name) + ")";
}

// "a.c1 = b.k1 AND a.c2 = b.k2"
std::string pairs(const std::string& left, const std::vector<std::string>& lcols, const std::string& right,
                  const std::vector<std::string>& rcols, const char* op = "=", const char* join = " AND ")
{
    std::string s;
    for (size_t i = 0; i < lcols.size() && i < rcols.size(); ++i)
        s += (i ? join : "") + (left.empty() ? "" : left + ".") + sqlIdent(lcols[i]) + op +
             (right.empty() ? "" : right + ".") + sqlIdent(rcols[i]);
    return s;
}

std::string notNullAll(const std::string& alias, const std::vector<std::string>& cols)
{
    std::string s;
    for (size_t i = 0; i < cols.size(); ++i)
        s += (i ? " AND " : "") + alias + "." + sqlIdent(cols[i]) + " IS NOT NULL";
    return s;
}

bool sameColumns(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

std::string checkConditionSql(Session& session, const CatalogPtr& cat, const CatObject& table,
                              const std::string& condition, const std::string& rowAlias)
{
    CatalogEnv env(session, cat, table.ownerId);
    sql::Translator t(env);
    sql::Scope scope;
    sql::Source src;
    src.alias = table.name;
    src.sqlAlias = rowAlias;
    src.table = &table;
    for (const CatColumn& c : table.columns) {
        sql::SourceColumn sc;
        sc.name = c.name;
        sc.sqlRef = sqlIdent(c.name);
        sc.info.type = c.type.sqlType();
        sc.info.ora = c.type;
        sc.info.baseTable = &table;
        sc.info.baseColumn = c.name;
        src.columns.push_back(std::move(sc));
    }
    scope.sources.push_back(std::move(src));
    sql::TokenStream ts(condition);
    sql::SqlParser p(ts);
    sql::ExprPtr e = p.parseExpression();
    if (!ts.atEnd()) ts.fail(933);
    std::string out = t.expr(*e, scope).sql;
    // Trigger bodies read NEW."COL", not "NEW"."COL".
    if (!rowAlias.empty()) {
        const std::string quoted = sqlIdent(rowAlias) + ".";
        for (size_t at = out.find(quoted); at != std::string::npos; at = out.find(quoted, at))
            out.replace(at, quoted.size(), rowAlias + ".");
    }
    return out;
}

void dropConstraintTriggers(sqlite3* db, const CatObject& table)
{
    for (const std::string& n : namesWithPrefix(db, "trigger", "t:" + table.storageName() + ":"))
        SqliteDb::execOn(db, "DROP TRIGGER " + sqlIdent(n));
}

void rebuildArtifacts(Session& session, const CatalogPtr& catPtr, const CatObject& table)
{
    const Catalog& cat = *catPtr;
    sqlite3* db = session.db();
    dropConstraintTriggers(db, table);
    std::set<std::string> wantedUnique;
    std::string onInsert, onUpdate, onDelete;
    const std::string tableSql = storageSql(table);
    for (const CatConstraint* k : cat.constraintsOf(table)) {
        if (!k->enabled) continue;
        if (k->type == 'P' || k->type == 'U') {
            const CatObject* ix = k->indexId ? cat.object(k->indexId) : nullptr;
            std::vector<std::string> ixCols;
            if (ix)
                for (const CatIndexColumn& c : ix->index.columns)
                    ixCols.push_back(c.name);
            if (!ix || !ix->index.unique || !sameColumns(ixCols, k->columns)) {
                const std::string name = "u:" + k->owner + "." + k->name;
                wantedUnique.insert(name);
                std::string cols;
                for (const std::string& c : k->columns)
                    cols += (cols.empty() ? "" : ",") + sqlIdent(c);
                SqliteDb::execOn(db, "CREATE UNIQUE INDEX IF NOT EXISTS " + sqlIdent(name) + " ON " + tableSql + "(" +
                                         cols + ")");
            }
        } else if (k->type == 'C' && !k->notNullColumn) {
            const std::string cond = checkConditionSql(session, catPtr, table, k->condition, "NEW");
            const std::string stmt = raise(2290, *k) + " WHERE NOT coalesce((" + cond + "),1);";
            onInsert += stmt;
            onUpdate += stmt;
        } else if (k->type == 'R') {
            const CatConstraint* ref = cat.constraint(k->refConstraintId);
            const CatObject* parent = ref ? cat.object(ref->tableId) : nullptr;
            if (!ref || !parent) continue;
            const std::string check = raise(2291, *k) + " WHERE " + notNullAll("NEW", k->columns) +
                                      " AND NOT EXISTS (SELECT 1 FROM " + storageSql(*parent) + " AS p WHERE " +
                                      pairs("p", ref->columns, "NEW", k->columns) + ")";
            onInsert += check + ";";
            onUpdate += check + " AND (" + pairs("NEW", k->columns, "OLD", k->columns, " IS NOT ", " OR ") + ");";
        }
    }
    for (const CatConstraint* k : cat.referencingKeys(table.id, true)) {
        const CatConstraint* ref = cat.constraint(k->refConstraintId);
        const CatObject* child = cat.object(k->tableId);
        if (!ref || !child) continue;
        const std::string childSql = storageSql(*child);
        const std::string match = pairs("", k->columns, "OLD", ref->columns);
        if (k->deleteRule == "CASCADE") {
            onDelete += "DELETE FROM " + childSql + " WHERE " + match + ";";
        } else if (k->deleteRule == "SET NULL") {
            std::string sets;
            for (const std::string& c : k->columns)
                sets += (sets.empty() ? "" : ",") + sqlIdent(c) + "=NULL";
            onDelete += "UPDATE " + childSql + " SET " + sets + " WHERE " + match + ";";
        } else {
            onDelete += raise(2292, *k) + " WHERE EXISTS (SELECT 1 FROM " + childSql + " WHERE " + match + ");";
        }
        onUpdate += raise(2292, *k) + " WHERE (" + pairs("OLD", ref->columns, "NEW", ref->columns, " IS NOT ", " OR ") +
                    ") AND EXISTS (SELECT 1 FROM " + childSql + " WHERE " + match + ");";
    }
    for (const std::string& existing : namesWithPrefix(db, "index", "u:" + table.owner + "."))
        if (!wantedUnique.count(existing)) {
            SqliteStmt owner(db, "SELECT tbl_name FROM sqlite_schema WHERE type='index' AND name=?1");
            owner.bind(1, existing);
            if (owner.step() && owner.text(0) == table.storageName())
                SqliteDb::execOn(db, "DROP INDEX " + sqlIdent(existing));
        }
    const std::string prefix = "t:" + table.storageName() + ":";
    auto make = [&](const char* suffix, const char* event, const std::string& body) {
        if (body.empty()) return;
        SqliteDb::execOn(db, "CREATE TRIGGER " + sqlIdent(prefix + suffix) + " AFTER " + event + " ON " + tableSql +
                                 " BEGIN " + body + " END");
    };
    make("ai", "INSERT", onInsert);
    make("au", "UPDATE", onUpdate);
    make("ad", "DELETE", onDelete);
}

void rebuildArtifactsAround(Session& session, const CatalogPtr& catPtr, ObjId tableId)
{
    const Catalog& cat = *catPtr;
    std::set<ObjId> tables{tableId};
    for (const auto& [id, k] : cat.constraints) {
        if (k.type != 'R') continue;
        const CatConstraint* ref = cat.constraint(k.refConstraintId);
        if (!ref) continue;
        if (k.tableId == tableId) tables.insert(ref->tableId);
        if (ref->tableId == tableId) tables.insert(k.tableId);
    }
    for (ObjId id : tables)
        if (const CatObject* t = cat.object(id); t && t->type == kTable) rebuildArtifacts(session, catPtr, *t);
}

void validateConstraint(Session& session, const CatalogPtr& catPtr, const CatConstraint& k)
{
    const Catalog& cat = *catPtr;
    const CatObject* table = cat.object(k.tableId);
    if (!table) return;
    sqlite3* db = session.db();
    const std::string tableSql = storageSql(*table) + " AS x";
    auto found = [&](const std::string& sql) {
        SqliteStmt st(db, sql);
        return st.step();
    };
    const std::string who = k.owner + "." + k.name;
    if (k.type == 'C' && k.notNullColumn) {
        if (found("SELECT 1 FROM " + tableSql + " WHERE x." + sqlIdent(k.columns.front()) + " IS NULL LIMIT 1"))
            throw OraError(2296, "ORA-02296: cannot enable (" + who + ") - null values found");
    } else if (k.type == 'C') {
        const std::string cond = checkConditionSql(session, catPtr, *table, k.condition, "x");
        if (found("SELECT 1 FROM " + tableSql + " WHERE NOT coalesce((" + cond + "),1) LIMIT 1"))
            throw oraError(2293, {k.owner, k.name});
    } else if (k.type == 'P' || k.type == 'U') {
        std::string cols, nulls;
        for (const std::string& c : k.columns) {
            cols += (cols.empty() ? "" : ",") + ("x." + sqlIdent(c));
            nulls += (nulls.empty() ? "" : " OR ") + ("x." + sqlIdent(c) + " IS NULL");
        }
        if (k.type == 'P' && found("SELECT 1 FROM " + tableSql + " WHERE " + nulls + " LIMIT 1")) throw oraError(1449);
        if (found("SELECT 1 FROM " + tableSql + " WHERE " + notNullAll("x", k.columns) + " GROUP BY " + cols +
                  " HAVING count(*)>1 LIMIT 1")) {
            if (k.type == 'P')
                throw OraError(2437, "ORA-02437: cannot validate (" + who + ") - primary key violated");
            throw oraError(2299, {k.owner, k.name});
        }
    } else if (k.type == 'R') {
        const CatConstraint* ref = cat.constraint(k.refConstraintId);
        const CatObject* parent = ref ? cat.object(ref->tableId) : nullptr;
        if (!parent) return;
        if (found("SELECT 1 FROM " + tableSql + " WHERE " + notNullAll("x", k.columns) + " AND NOT EXISTS (SELECT 1 FROM " +
                  storageSql(*parent) + " AS p WHERE " + pairs("p", ref->columns, "x", k.columns) + ") LIMIT 1"))
            throw oraError(2298, {k.owner, k.name});
    }
}

void createStorageIndex(Session& session, const CatalogPtr& cat, const CatObject& index)
{
    const CatObject* table = cat->object(index.index.tableId);
    if (!table) return;
    std::string cols;
    for (const CatIndexColumn& c : index.index.columns) {
        // Index expressions name the columns bare.
        const std::string sql = c.expression ? checkConditionSql(session, cat, *table, c.name, "") : sqlIdent(c.name);
        cols += (cols.empty() ? "" : ",") + sql + (c.desc ? " DESC" : "");
    }
    const std::string ddl = std::string("CREATE ") + (index.index.unique ? "UNIQUE " : "") + "INDEX " +
                            sqlIdent("i:" + index.owner + "." + index.name) + " ON " + storageSql(*table) + "(" + cols + ")";
    char* err = nullptr;
    const int rc = sqlite3_exec(session.db(), ddl.c_str(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return;
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    if (msg.find("UNIQUE constraint failed") != std::string::npos) throw oraError(1452);
    // An expression SQLite will not index (a function it cannot call inside an
    // index): the index is kept in the catalog only.
    if (!std::any_of(index.index.columns.begin(), index.index.columns.end(), [](auto& c) { return c.expression; }))
        throwSqliteMessage(rc, msg);
}

void dropStorageIndex(sqlite3* db, const std::string& owner, const std::string& name)
{
    SqliteDb::execOn(db, "DROP INDEX IF EXISTS " + sqlIdent("i:" + owner + "." + name));
}

} // namespace inst
