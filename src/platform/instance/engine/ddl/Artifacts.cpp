/*
 * Turns the constraints and indexes of the catalog into SQLite objects and checks stored rows
 * against a constraint. CHECK and foreign key constraints become AFTER triggers, keys without a
 * fitting index get a unique one, and the name prefixes t:, u: and i: tell triggers, key indexes
 * and catalog indexes apart. A foreign key of a table on itself cannot be judged row by row, so
 * its triggers note doubtful keys in a pending table, and runDeferredChecks decides at the end of
 * the statement. The triggers are text made from the catalog, so they have to be rebuilt whenever
 * it changes for the table or for one linked to it by a foreign key.
 */
#include "Artifacts.h"

#include "DdlContext.h"
#include "OraError.h"
#include "engine/Session.h"
#include "sql/Parser.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace inst {

namespace {

// The prefix is compared as plain text because LIKE would take an underscore in a name as a
// wildcard. The names are returned as a list, so that callers can drop the objects while walking
// it.
std::vector<std::string> namesWithPrefix(sqlite3* db, const char* type, const std::string& prefix)
{
    std::vector<std::string> out;
    SqliteStmt st(db, "SELECT name FROM sqlite_schema WHERE type=?1 AND substr(name,1,?2)=?3");
    st.bind(1, type).bind(2, std::int64_t(prefix.size())).bind(3, prefix);
    while (st.step())
        out.push_back(st.text(0));
    return out;
}

// The SELECT is left open for a WHERE: without a FROM it yields one row when the condition holds
// and none otherwise, so eng_raise is called only on a violation.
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

// Keys of self-referencing foreign keys waiting for the end of their statement.
constexpr size_t kDeferredColumns = 16;
// Kind 'I' notes a child row by its row id in rid; kind 'D' notes the old values of a parent key
// in v1, v2 and so on.
const char* const kPending = "\"k:pending\"";
// One row per self-referencing key, with the two queries that judge its pending rows. Both
// constants include their quotes and go into SQL as they are.
const char* const kChecks = "\"k:checks\"";

void ensureDeferredTables(sqlite3* db)
{
    std::string values;
    for (size_t i = 1; i <= kDeferredColumns; ++i)
        values += ",v" + std::to_string(i);
    SqliteDb::execOn(db, std::string("CREATE TABLE IF NOT EXISTS ") + kPending + "(con INTEGER, kind TEXT, rid INTEGER" +
                             values + ");CREATE TABLE IF NOT EXISTS " + kChecks +
                             "(con INTEGER PRIMARY KEY, owner TEXT, name TEXT, parent_sql TEXT, child_sql TEXT)");
}

// "d.v1, d.v2" / "d.v1=x.A AND d.v2=x.B"
std::string pendingValues(size_t n)
{
    std::string s;
    for (size_t i = 1; i <= n; ++i)
        s += (i > 1 ? "," : "") + ("v" + std::to_string(i));
    return s;
}

// Column i of the list meets value i+1, so cols has to be in the order of the referenced key, in
// which the trigger stored the values.
std::string matchPending(const std::string& alias, const std::vector<std::string>& cols)
{
    std::string s;
    for (size_t i = 0; i < cols.size(); ++i)
        s += (i ? " AND " : "") + alias + "." + sqlIdent(cols[i]) + "=d.v" + std::to_string(i + 1);
    return s;
}

// Order does not matter for uniqueness: a unique index on (B, A) serves a key on (A, B). The
// parameters are copies, so sorting leaves the caller's lists alone.
bool sameColumns(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

// Parses an Oracle condition and translates it in a scope whose only source is the table. rowAlias
// says how the row is reached: NEW in a trigger, x in a validation query, empty for index
// expressions with bare columns.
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
    // Text left over after a complete expression is an error, not something to ignore.
    if (!ts.atEnd()) ts.fail(933);
    std::string out = t.expr(*e, scope).sql;
    // Trigger bodies read NEW."COL", not "NEW"."COL".
    if (!rowAlias.empty()) {
        // For example "NEW"."SAL">0 becomes NEW."SAL">0. The replacement no longer contains the
        // quoted form, so the search moves on and ends.
        const std::string quoted = sqlIdent(rowAlias) + ".";
        for (size_t at = out.find(quoted); at != std::string::npos; at = out.find(quoted, at))
            out.replace(at, quoted.size(), rowAlias + ".");
    }
    return out;
}

// The closing colon of the prefix keeps the triggers of a table T1 out when those of T are
// dropped.
void dropConstraintTriggers(sqlite3* db, const CatObject& table)
{
    for (const std::string& n : namesWithPrefix(db, "trigger", "t:" + table.storageName() + ":"))
        SqliteDb::execOn(db, "DROP TRIGGER " + sqlIdent(n));
}

// Builds three trigger bodies, first from the table's own constraints and then from the foreign
// keys that point at it, and creates them at the end. Dropping the old triggers first lets the new
// ones reuse their names.
void rebuildArtifacts(Session& session, const CatalogPtr& catPtr, const CatObject& table)
{
    const Catalog& cat = *catPtr;
    sqlite3* db = session.db();
    dropConstraintTriggers(db, table);
    std::set<std::string> wantedUnique;
    std::string onInsert, onUpdate, onDelete;
    const std::string tableSql = storageSql(table);
    // Foreign keys of the table on itself wait for the end of the statement.
    bool tablesReady = false;
    // Tells whether a foreign key is a self-reference that can wait for the end of the statement,
    // and if so stores its queries. It runs more than once for the same key, which is harmless
    // because the row is replaced by its constraint id.
    auto deferred = [&](const CatConstraint& k, const CatConstraint& ref) {
        if (k.tableId != table.id || ref.tableId != table.id || ref.columns.size() > kDeferredColumns ||
            k.columns.size() != ref.columns.size())
            return false;
        if (!tablesReady) {
            ensureDeferredTables(db);
            tablesReady = true;
        }
        // Looks for rows that still carry a removed key which no row offers any more. Parents
        // deleted together with their children, or keys that came back, give no result.
        const std::string childGone = "SELECT 1 FROM " + std::string(kPending) + " AS d JOIN " + tableSql +
                                      " AS c ON " + matchPending("c", k.columns) + " WHERE d.con=?1 AND d.kind='D' AND "
                                      "NOT EXISTS (SELECT 1 FROM " + tableSql + " AS p WHERE " +
                                      matchPending("p", ref.columns) + ") LIMIT 1";
        // Reads the noted child row again by its row id, so what counts is its key at the end of
        // the statement. A row deleted since then drops out of the join.
        const std::string parentMissing = "SELECT 1 FROM " + std::string(kPending) + " AS d JOIN " + tableSql +
                                          " AS c ON c." + sqlIdent(sql::kRid) + "=d.rid WHERE d.con=?1 AND d.kind='I' AND " +
                                          notNullAll("c", k.columns) + " AND NOT EXISTS (SELECT 1 FROM " + tableSql +
                                          " AS p WHERE " + pairs("p", ref.columns, "c", k.columns) + ") LIMIT 1";
        // parent_sql gets the query for 'D' rows and child_sql the one for 'I' rows;
        // runDeferredChecks relies on this order.
        SqliteStmt put(db, std::string("INSERT OR REPLACE INTO ") + kChecks + " VALUES (?1,?2,?3,?4,?5)");
        put.bind(1, k.id).bind(2, k.owner).bind(3, k.name).bind(4, childGone).bind(5, parentMissing);
        put.run();
        return true;
    };
    for (const CatConstraint* k : cat.constraintsOf(table)) {
        // A disabled constraint adds nothing, and its u: index, not being in wantedUnique, is
        // dropped further down.
        if (!k->enabled) continue;
        if (k->type == 'P' || k->type == 'U') {
            const CatObject* ix = k->indexId ? cat.object(k->indexId) : nullptr;
            std::vector<std::string> ixCols;
            if (ix)
                for (const CatIndexColumn& c : ix->index.columns)
                    ixCols.push_back(c.name);
            // A unique index on the same columns already enforces the key. Otherwise, as with a
            // non-unique index, SQLite gets a separate unique index for it.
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
            // A condition that is unknown passes, as in Oracle: SAL > 0 gives null for a null SAL,
            // coalesce makes it 1 and NOT makes it 0. With SAL = -5 the condition is 0, NOT gives
            // 1 and ORA-02290 is raised.
            const std::string stmt = raise(2290, *k) + " WHERE NOT coalesce((" + cond + "),1);";
            onInsert += stmt;
            onUpdate += stmt;
        } else if (k->type == 'R') {
            const CatConstraint* ref = cat.constraint(k->refConstraintId);
            const CatObject* parent = ref ? cat.object(ref->tableId) : nullptr;
            if (!ref || !parent) continue;
            // A foreign key with a null in one of its columns is not checked. Otherwise a parent
            // row with the same values has to exist.
            const std::string missing = " WHERE " + notNullAll("NEW", k->columns) + " AND NOT EXISTS (SELECT 1 FROM " +
                                        storageSql(*parent) + " AS p WHERE " +
                                        pairs("p", ref->columns, "NEW", k->columns) + ")";
            // IS NOT also compares nulls, so a change from null to 5 counts as a change. Updates
            // that leave the key alone skip the parent lookup.
            const std::string changed = " AND (" + pairs("NEW", k->columns, "OLD", k->columns, " IS NOT ", " OR ") + ")";
            if (deferred(*k, *ref)) {
                const std::string note = std::string("INSERT INTO ") + kPending + "(con,kind,rid) SELECT " +
                                         std::to_string(k->id) + ",'I',NEW." + sqlIdent(sql::kRid) + missing;
                // The note and the call of eng_defer share one condition, so a row whose parent is
                // already there costs no check at the end.
                onInsert += note + ";SELECT eng_defer()" + missing + ";";
                onUpdate += note + changed + ";SELECT eng_defer()" + missing + changed + ";";
            } else {
                const std::string check = raise(2291, *k) + missing;
                onInsert += check + ";";
                onUpdate += check + changed + ";";
            }
        }
    }
    // Now the table is the parent: its deletes and key changes must not leave child rows behind.
    for (const CatConstraint* k : cat.referencingKeys(table.id, true)) {
        const CatConstraint* ref = cat.constraint(k->refConstraintId);
        const CatObject* child = cat.object(k->tableId);
        if (!ref || !child) continue;
        const std::string childSql = storageSql(*child);
        const std::string match = pairs("", k->columns, "OLD", ref->columns);
        const std::string keyChanged = "(" + pairs("OLD", ref->columns, "NEW", ref->columns, " IS NOT ", " OR ") + ")";
        if (deferred(*k, *ref)) {
            // The children may go (or the key come back) later in the statement.
            std::string old;
            for (const std::string& c : ref->columns)
                old += ",OLD." + sqlIdent(c);
            const std::string hasChildren = " WHERE EXISTS (SELECT 1 FROM " + childSql + " WHERE " + match + ")";
            // The old key values are stored because the parent row no longer holds them when the
            // check runs. Only a key that has children at this moment is noted.
            const std::string note = std::string("INSERT INTO ") + kPending + "(con,kind," +
                                     pendingValues(ref->columns.size()) + ") SELECT " + std::to_string(k->id) + ",'D'" +
                                     old + hasChildren;
            // CASCADE and SET NULL deal with the children at once, in the code below, so only a
            // plain delete is noted here. Key updates are noted under each rule.
            if (k->deleteRule != "CASCADE" && k->deleteRule != "SET NULL")
                onDelete += note + ";SELECT eng_defer()" + hasChildren + ";";
            onUpdate += note + " AND " + keyChanged + ";SELECT eng_defer()" + hasChildren + " AND " + keyChanged + ";";
            if (k->deleteRule != "CASCADE" && k->deleteRule != "SET NULL") continue;
        }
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
        // Delete rules do not cover updates: changing a key that has children raises ORA-02292
        // even under CASCADE or SET NULL.
        if (!deferred(*k, *ref))
            onUpdate += raise(2292, *k) + " WHERE " + keyChanged + " AND EXISTS (SELECT 1 FROM " + childSql + " WHERE " +
                        match + ");";
    }
    for (const std::string& existing : namesWithPrefix(db, "index", "u:" + table.owner + "."))
        if (!wantedUnique.count(existing)) {
            // The index name carries the owner but not the table, so SQLite is asked which table
            // it belongs to before an unwanted one is dropped.
            SqliteStmt owner(db, "SELECT tbl_name FROM sqlite_schema WHERE type='index' AND name=?1");
            owner.bind(1, existing);
            if (owner.step() && owner.text(0) == table.storageName())
                SqliteDb::execOn(db, "DROP INDEX " + sqlIdent(existing));
        }
    const std::string prefix = "t:" + table.storageName() + ":";
    // An AFTER trigger sees the stored row, so a row that is its own parent finds itself. An event
    // without statements gets no trigger.
    auto make = [&](const char* suffix, const char* event, const std::string& body) {
        if (body.empty()) return;
        SqliteDb::execOn(db, "CREATE TRIGGER " + sqlIdent(prefix + suffix) + " AFTER " + event + " ON " + tableSql +
                                 " BEGIN " + body + " END");
    };
    make("ai", "INSERT", onInsert);
    make("au", "UPDATE", onUpdate);
    make("ad", "DELETE", onDelete);
}

namespace {

// Connections whose running statement noted keys; a statement runs on one thread.
thread_local std::vector<sqlite3*> notedDeferred;

// Reading the mark also clears it, so the checks run once for each statement that noted something.
bool takeNoted(sqlite3* db)
{
    auto it = std::find(notedDeferred.begin(), notedDeferred.end(), db);
    if (it == notedDeferred.end()) return false;
    notedDeferred.erase(it);
    return true;
}

} // namespace

// Many rows of a statement may call this, but the connection is listed once.
void noteDeferredChecks(sqlite3* db)
{
    if (std::find(notedDeferred.begin(), notedDeferred.end(), db) == notedDeferred.end()) notedDeferred.push_back(db);
}

// Clears the mark without running the checks.
void forgetDeferredChecks(sqlite3* db)
{
    takeNoted(db);
}

// Returns early when nothing was noted, before touching the pending tables, which exist only once
// a self-referencing key has been built.
void runDeferredChecks(sqlite3* db)
{
    if (!takeNoted(db)) return;
    // The checks are collected first, so the query over the pending rows is finished before the
    // check queries run and the rows are deleted.
    std::vector<std::tuple<std::int64_t, std::string, std::string, std::string, int>> checks;
    {
        // DISTINCT reduces the noted rows to one check for each constraint and kind, however many
        // rows the statement touched.
        SqliteStmt q(db, std::string("SELECT DISTINCT d.con, d.kind, k.owner, k.name, k.parent_sql, k.child_sql FROM ") +
                             kPending + " AS d JOIN " + kChecks + " AS k ON k.con=d.con");
        while (q.step()) {
            const bool deleted = q.text(1) == "D";
            checks.emplace_back(q.i64(0), q.text(2), q.text(3), q.text(deleted ? 4 : 5), deleted ? 2292 : 2291);
        }
    }
    for (const auto& [con, owner, name, sql, code] : checks) {
        SqliteStmt check(db, sql);
        check.bind(1, con);
        // A row returned by the check is a violation: ORA-02292 for a removed key that still has
        // children, ORA-02291 for a child without a parent.
        if (check.step()) throw oraError(code, {owner, name});
    }
    SqliteDb::execOn(db, std::string("DELETE FROM ") + kPending);
}

// A foreign key puts triggers on both of its tables, so a change to one of them means rebuilding
// the other too. The set keeps a table that references itself from being done twice.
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

// Checks the rows already stored, with the same treatment of nulls as the triggers, and throws at
// the first violation. It changes nothing.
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
        // Nulls are reported before duplicates, and only for a primary key; a unique key allows
        // them.
        if (k.type == 'P' && found("SELECT 1 FROM " + tableSql + " WHERE " + nulls + " LIMIT 1")) throw oraError(1449);
        // Rows with a null in the key are left out. The values 7, 7 and null form one group with a
        // count of 2, which raises ORA-02299 for a unique key and ORA-02437 for a primary key.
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
    // Called directly, not through execOn, because some failures are translated or accepted below.
    // The message has to be copied before it is freed.
    char* err = nullptr;
    const int rc = sqlite3_exec(session.db(), ddl.c_str(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return;
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    // Existing duplicates make CREATE UNIQUE INDEX fail, which Oracle reports as ORA-01452.
    if (msg.find("UNIQUE constraint failed") != std::string::npos) throw oraError(1452);
    // An expression SQLite will not index (a function it cannot call inside an
    // index): the index is kept in the catalog only.
    if (!std::any_of(index.index.columns.begin(), index.index.columns.end(), [](auto& c) { return c.expression; }))
        throwSqliteError(session.db(), rc, ddl);
}

// IF EXISTS is needed because an index on expressions may live in the catalog only, with nothing
// in SQLite to drop.
void dropStorageIndex(sqlite3* db, const std::string& owner, const std::string& name)
{
    SqliteDb::execOn(db, "DROP INDEX IF EXISTS " + sqlIdent("i:" + owner + "." + name));
}

} // namespace inst
