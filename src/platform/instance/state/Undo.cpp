#include "Undo.h"

#include "SessionState.h"
#include "UndoImage.h"
#include "storage/Sqlite.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sqlite3.h>

namespace inst::state {

namespace {

// A unique key of a table, or the parent key a foreign key points to: the name
// its reserved values carry, the columns that hold them in a row, and where the
// key's own table keeps them.
struct KeyDef
{
    std::string id;  // "C<constraint>" or "I<index>"
    ObjId table = 0; // the table whose key it is
    std::vector<std::string> columns;
    std::string storage; // the key's table in SQLite
    std::vector<std::string> keyColumns; // its columns there, in the order of columns
};

std::vector<KeyDef> uniqueKeys(const Catalog& cat, const CatObject& table)
{
    std::vector<KeyDef> keys;
    for (const CatConstraint* k : cat.constraintsOf(table))
        if ((k->type == 'P' || k->type == 'U') && k->enabled)
            keys.push_back({"C" + std::to_string(k->id), table.id, k->columns, table.storageName(), k->columns});
    for (ObjId id : table.table.indexIds) {
        const CatObject* ix = cat.object(id);
        if (!ix || !ix->index.unique) continue;
        KeyDef key{"I" + std::to_string(id), table.id, {}, table.storageName(), {}};
        bool plain = true;
        for (const CatIndexColumn& c : ix->index.columns) {
            plain = plain && !c.expression;
            key.columns.push_back(c.name);
        }
        key.keyColumns = key.columns;
        if (plain) keys.push_back(std::move(key));
    }
    return keys;
}

// The parent keys a row of the table refers to, with the row's own columns.
std::vector<KeyDef> parentKeys(const Catalog& cat, const CatObject& table)
{
    std::vector<KeyDef> keys;
    for (const CatConstraint* k : cat.constraintsOf(table)) {
        if (k->type != 'R' || !k->enabled) continue;
        const CatConstraint* ref = cat.constraint(k->refConstraintId);
        const CatObject* parent = ref ? cat.object(ref->tableId) : nullptr;
        if (parent && ref->columns.size() == k->columns.size())
            keys.push_back({"C" + std::to_string(ref->id), ref->tableId, k->columns, parent->storageName(),
                            ref->columns});
    }
    return keys;
}

std::string columnList(const char* row, const std::vector<std::string>& cols)
{
    std::string s;
    for (const std::string& c : cols)
        s += (s.empty() ? "" : ",") + std::string(row) + "." + sqlIdent(c);
    return s;
}

std::string keyHash(const char* row, const KeyDef& k)
{
    return "eng_keyhash(" + sqlText(k.id) + "," + columnList(row, k.columns) + ")";
}

// "(NEW.a IS NOT OLD.a OR ...)": the update changes one of the columns.
std::string changes(const std::vector<std::string>& cols)
{
    std::string s;
    for (const std::string& c : cols)
        s += (s.empty() ? "" : " OR ") + ("NEW." + sqlIdent(c) + " IS NOT OLD." + sqlIdent(c));
    return "(" + s + ")";
}

const char* const kMe = "eng_tx_xid()";

// The record is a range of inserted rows (op 'R', kept under the negated
// object, up to the row key in img) that holds the row key.
std::string inRange(const char* record, const std::string& obj, const std::string& rid)
{
    const std::string r = record;
    return r + ".obj=-" + obj + " AND " + r + ".rid<=" + rid + " AND " + r + ".img>=" + rid;
}

// Rows of the table that match and another transaction inserted (its record
// of them matches `record`): the statement waits for it.
std::string inserted(const std::string& obj, const std::string& storage, const std::string& record,
                     const std::string& match)
{
    return "SELECT eng_tx_conflict('TX',u.xid," + obj + ",0) FROM main." + sqlIdent(storage) +
           " AS t JOIN \"x$undo\" AS u ON " + record + " AND u.xid<>" + kMe + " WHERE " + match + " LIMIT 1;";
}

// Another transaction holds the key value: the statement waits for it. A
// value it deleted or changed away is reserved; a value it inserted (or
// changed a row to) is in the key's table, in a row it inserted.
std::string keyConflict(const char* row, const KeyDef& k, const std::string& when)
{
    const std::string obj = std::to_string(k.table);
    const std::string cond = "eng_tx_contended(" + obj + ") AND " + (when.empty() ? "" : when + " AND ");
    std::string same;
    for (size_t i = 0; i < k.columns.size(); ++i)
        same += " AND t." + sqlIdent(k.keyColumns[i]) + "=" + row + "." + sqlIdent(k.columns[i]);
    return "SELECT eng_tx_conflict('TX',k.xid," + obj + ",0) FROM \"x$keylock\" AS k WHERE " + cond +
           "k.obj=" + obj + " AND k.kh=" + keyHash(row, k) + " AND k.xid<>" + kMe + ";" +
           inserted(obj, k.storage, "u.obj=" + obj + " AND u.rid=t.\"_rid\" AND u.op='I'", cond + "1" + same) +
           inserted(obj, k.storage, inRange("u", obj, "t.\"_rid\""), cond + "1" + same);
}

// A NULL key value reserves nothing: the NOT NULL of the record's key skips it.
// (An INSERT ... SELECT after the reads of x$keylock above it would copy its
// row through a temporary table.)
std::string reserveKey(const char* row, const KeyDef& k, const std::string& when)
{
    const std::string hash = when.empty() ? keyHash(row, k) : "CASE WHEN " + when + " THEN " + keyHash(row, k) + " END";
    return "INSERT OR IGNORE INTO \"x$keylock\"(obj,kh,xid,tick) VALUES (" + std::to_string(k.table) + "," + hash +
           "," + kMe + ",eng_tx_tick());";
}

// Another transaction has a record of the row: it holds the row's lock.
std::string rowConflict(const std::string& obj, const char* row)
{
    const std::string rid = std::string(row) + ".\"_rid\"";
    const std::string held = "eng_tx_contended(" + obj + ") AND ";
    return "SELECT eng_tx_conflict('TX',u.xid," + obj + "," + rid + ") FROM \"x$undo\" AS u WHERE " + held +
           "u.obj=" + obj + " AND u.rid=" + rid + " AND u.xid<>" + kMe + " LIMIT 1;" +
           "SELECT eng_tx_conflict('TX',u.xid," + obj + "," + rid + ") FROM \"x$undo\" AS u WHERE " + held +
           inRange("u", obj, rid) + " AND u.xid<>" + kMe + " LIMIT 1;";
}

// The record that undoes the change and locks the row. An inserted row needs
// no before-image: undo deletes it.
std::string undoRecord(const std::string& obj, const char* row, char op, const std::vector<std::string>& cols)
{
    const std::string image = op == 'I' ? "NULL" : packedColumns(row, cols);
    const std::string rid = std::string(row) + ".\"_rid\"";
    return "INSERT INTO \"x$undo\"(xid,tick,obj,rid,op,img) VALUES (" + std::string(kMe) + ",eng_tx_tick(" + obj + "," +
           rid + ")," + obj + "," + rid + ",'" + op + "'," + image + ");";
}

std::string triggerName(ObjId table, const char* suffix)
{
    return "x$t:" + std::to_string(table) + ":" + suffix;
}

// The temporary schema's version: it changes with every trigger made or
// dropped, and goes back when a statement that made one is rolled back.
std::int64_t tempSchemaVersion(SessionState& state)
{
    SqliteStmt& st = state.sql("PRAGMA temp.schema_version");
    const std::int64_t version = st.step() ? st.i64(0) : -1;
    st.reset();
    return version;
}

// Forgets the tables whose triggers are gone (the statement that made them
// was rolled back); looked at only when the temporary schema changed since.
void confirmCaptureTriggers(SessionState& state)
{
    const std::int64_t version = tempSchemaVersion(state);
    if (version == state.captureTriggersSchema) return;
    std::set<ObjId> present;
    SqliteStmt& st = state.sql("SELECT name FROM sqlite_temp_schema WHERE type='trigger' AND name LIKE 'x$t:%:bd'");
    while (st.step())
        present.insert(std::stoll(st.text(0).substr(4)));
    st.reset();
    std::erase_if(state.captureTriggers, [&](const auto& t) { return !present.count(t.first); });
    state.captureTriggersSchema = version;
}

void dropCaptureTriggersOn(SessionState& state, const std::string& storage)
{
    std::vector<std::string> names;
    SqliteStmt& st = state.sql("SELECT name FROM sqlite_temp_schema WHERE type='trigger' AND tbl_name=?1 AND "
                               "name LIKE 'x$t:%'");
    st.bind(1, storage);
    while (st.step())
        names.push_back(st.text(0));
    st.reset();
    for (const std::string& name : names) {
        SqliteDb::execOn(state.db(), "DROP TRIGGER IF EXISTS temp." + sqlIdent(name));
        state.captureTriggers.erase(std::stoll(name.substr(4)));
    }
}

// Switches the connection's triggers off while undo puts rows back: the rows
// return exactly as they were, without checks or cascades.
class TriggersOff
{
public:
    explicit TriggersOff(sqlite3* db) : db_(db)
    {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &was_);
        if (was_) sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    }
    ~TriggersOff()
    {
        if (was_) sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    }

private:
    sqlite3* db_;
    int was_ = 0;
};

// The statements that put one table's rows back.
struct Restorer
{
    std::vector<std::string> columns;
    SqliteStmt remove, update, insert, removeRange;
    bool valid = false;
};

Restorer restorerOf(sqlite3* db, const std::string& storage)
{
    Restorer r;
    r.columns = storageColumns(db, storage);
    if (r.columns.empty()) return r; // the table is gone
    const std::string t = sqlIdent(storage);
    std::string sets, names, params;
    for (size_t i = 0; i < r.columns.size(); ++i) {
        const std::string p = "?" + std::to_string(i + 2);
        sets += (i ? "," : "") + sqlIdent(r.columns[i]) + "=" + p;
        names += "," + sqlIdent(r.columns[i]);
        params += "," + p;
    }
    r.remove = SqliteStmt(db, "DELETE FROM " + t + " WHERE \"_rid\"=?1");
    r.removeRange = SqliteStmt(db, "DELETE FROM " + t + " WHERE \"_rid\" BETWEEN ?1 AND ?2");
    r.update = SqliteStmt(db, "UPDATE " + t + " SET " + sets + " WHERE \"_rid\"=?1");
    r.insert = SqliteStmt(db, "INSERT INTO " + t + "(\"_rid\"" + names + ") VALUES (?1" + params + ")");
    r.valid = true;
    return r;
}

void hashValue(sqlite3_value* v, std::uint64_t& h)
{
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_value_int64(v);
        mix("n", 1);
        mix(&i, sizeof i);
        return;
    }
    case SQLITE_FLOAT: {
        // 5 and 5.0 are one key value, as the unique index sees them.
        const double d = sqlite3_value_double(v);
        if (std::floor(d) == d && std::fabs(d) < 9.2e18) {
            const std::int64_t i = std::int64_t(d);
            mix("n", 1);
            mix(&i, sizeof i);
        } else {
            mix("r", 1);
            mix(&d, sizeof d);
        }
        return;
    }
    default: {
        const int n = sqlite3_value_bytes(v);
        mix("t", 1);
        mix(&n, sizeof n);
        mix(sqlite3_value_blob(v), size_t(n));
    }
    }
}

void keyHashFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        hashValue(argv[i], h);
    }
    sqlite3_result_int64(ctx, std::int64_t(h));
}

} // namespace

std::vector<std::string> storageColumns(sqlite3* db, const std::string& storageName)
{
    std::vector<std::string> cols;
    SqliteStmt st(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    st.bind(1, storageName);
    while (st.step()) {
        std::string name = st.text(0);
        if (name != "_rid") cols.push_back(std::move(name));
    }
    return cols;
}

void ensureCaptureTriggers(SessionState& state, const Catalog& cat, const CatObject& table)
{
    sqlite3* db = state.db();
    // Any DDL changes the catalog version, so triggers made for this version fit
    // the table; they are gone when the statement that made them failed.
    confirmCaptureTriggers(state);
    auto known = state.captureTriggers.find(table.id);
    if (known != state.captureTriggers.end() && known->second == cat.version) return;

    const std::string storage = table.storageName();
    dropCaptureTriggersOn(state, storage);
    const std::vector<std::string> cols = storageColumns(db, storage);
    const std::string obj = std::to_string(table.id);
    const std::vector<KeyDef> keys = uniqueKeys(cat, table);
    const std::vector<KeyDef> parents = parentKeys(cat, table);

    std::string beforeInsert, afterInsert, beforeUpdate, beforeDelete;
    for (const KeyDef& k : keys)
        beforeInsert += keyConflict("NEW", k, "");
    for (const KeyDef& k : parents)
        beforeInsert += keyConflict("NEW", k, "");

    // An inserted key value needs no reservation: its row shows it to others.
    afterInsert = rowConflict(obj, "NEW") + undoRecord(obj, "NEW", 'I', cols);

    beforeUpdate = rowConflict(obj, "OLD");
    for (const KeyDef& k : keys)
        beforeUpdate += keyConflict("NEW", k, changes(k.columns));
    for (const KeyDef& k : parents)
        beforeUpdate += keyConflict("NEW", k, changes(k.columns));
    beforeUpdate += undoRecord(obj, "OLD", 'U', cols);
    for (const KeyDef& k : keys) {
        beforeUpdate += reserveKey("OLD", k, changes(k.columns));
        beforeUpdate += reserveKey("NEW", k, changes(k.columns));
    }

    beforeDelete = rowConflict(obj, "OLD") + undoRecord(obj, "OLD", 'D', cols);
    for (const KeyDef& k : keys)
        beforeDelete += reserveKey("OLD", k, "");

    auto make = [&](const char* suffix, const char* event, const std::string& body, const std::string& when) {
        if (body.empty()) return;
        SqliteDb::execOn(db, "CREATE TEMP TRIGGER " + sqlIdent(triggerName(table.id, suffix)) + " " + event +
                                 " ON main." + sqlIdent(storage) + " WHEN eng_tx_on()" + when + " BEGIN " + body +
                                 " END");
    };
    // The checks before an insert look only at tables others hold.
    std::string probed = obj;
    for (const KeyDef& k : parents)
        probed += "," + std::to_string(k.table);
    make("bi", "BEFORE INSERT", beforeInsert, " AND eng_tx_contended(" + probed + ")");
    make("ai", "AFTER INSERT", afterInsert, " AND eng_tx_each(" + obj + ")");
    make("bu", "BEFORE UPDATE", beforeUpdate, "");
    make("bd", "BEFORE DELETE", beforeDelete, "");
    state.captureTriggers[table.id] = cat.version;
    state.captureTriggersSchema = tempSchemaVersion(state);
}

void dropCaptureTriggers(SessionState& state)
{
    for (const auto& [table, version] : state.captureTriggers)
        for (const char* suffix : {"bi", "ai", "bu", "bd"})
            SqliteDb::execOn(state.db(),
                             "DROP TRIGGER IF EXISTS temp." + sqlIdent(triggerName(table, suffix)));
    state.captureTriggers.clear();
}

namespace {

// Records are kept by object and row: a transaction's own are found where its
// session noted them, or (when that is not known) among all.
std::string recordsWithin(const UndoSpans* spans)
{
    if (!spans) return {};
    std::string any;
    for (const auto& [obj, rids] : spans->spans)
        any += (any.empty() ? "" : " OR ") + ("obj=" + std::to_string(obj) + " AND rid BETWEEN " +
                                               std::to_string(rids.first) + " AND " + std::to_string(rids.second));
    return any.empty() ? "0 AND " : "(" + any + ") AND ";
}

} // namespace

void undoChanges(sqlite3* db, std::int64_t xid, std::int64_t afterTick, const UndoSpans* spans, bool alsoHeld)
{
    const std::string within = recordsWithin(spans) + "xid=?1 AND tick>?2";
    {
        TriggersOff off(db);
        std::map<std::int64_t, Restorer> restorers;
        std::string tabs = "SELECT tab FROM main.\"x$tablock\" WHERE obj=?1 AND xid=?2";
        std::string kept = "SELECT obj, rid, op, img, tick FROM main.\"x$undo\" WHERE " + within + " AND op<>'L'";
        if (alsoHeld) {
            tabs += " UNION ALL SELECT tab FROM temp.\"x$tablock_held\" WHERE obj=?1 AND xid=?2";
            kept += " UNION ALL SELECT obj, rid, op, img, tick FROM temp.\"x$undo_held\" WHERE " + within +
                    " AND op<>'L'";
        }
        SqliteStmt tab(db, tabs);
        SqliteStmt records(db, kept + " ORDER BY 5 DESC");
        records.bind(1, xid).bind(2, afterTick);
        while (records.step()) {
            const std::string op = records.text(2);
            const std::int64_t obj = op == "R" ? -records.i64(0) : records.i64(0);
            auto it = restorers.find(obj);
            if (it == restorers.end()) {
                tab.bind(1, obj).bind(2, xid);
                const std::string storage = tab.step() ? tab.text(0) : std::string();
                tab.reset();
                it = restorers.emplace(obj, storage.empty() ? Restorer{} : restorerOf(db, storage)).first;
            }
            Restorer& r = it->second;
            if (!r.valid) continue;
            const std::int64_t rid = records.i64(1);
            if (op == "R") {
                r.removeRange.bind(1, rid).bind(2, records.i64(3)).run();
                continue;
            }
            SqliteStmt& st = op == "I" ? r.remove : op == "U" ? r.update : r.insert;
            st.bind(1, rid);
            if (op != "I")
                bindImage(st.handle(), 2, sqlite3_column_blob(records.handle(), 3),
                          sqlite3_column_bytes(records.handle(), 3));
            st.run();
        }
    }
    SqliteStmt(db, "DELETE FROM main.\"x$undo\" WHERE " + within).bind(1, xid).bind(2, afterTick).run();
    if (alsoHeld)
        SqliteStmt(db, "DELETE FROM temp.\"x$undo_held\" WHERE " + within).bind(1, xid).bind(2, afterTick).run();
    SqliteStmt(db, "DELETE FROM \"x$keylock\" WHERE xid=?1 AND tick>?2").bind(1, xid).bind(2, afterTick).run();
}

void dropTransaction(StmtCache& sql, std::int64_t xid, const UndoSpans* spans, bool alsoHeld)
{
    // Every commit comes here: one prepared statement, run for each span.
    if (spans) {
        SqliteStmt& forget = sql("DELETE FROM main.\"x$undo\" WHERE obj=?1 AND rid BETWEEN ?2 AND ?3 AND xid=?4");
        for (const auto& [obj, rids] : spans->spans)
            forget.bind(1, obj).bind(2, rids.first).bind(3, rids.second).bind(4, xid).run();
    } else {
        sql("DELETE FROM main.\"x$undo\" WHERE xid=?1").bind(1, xid).run();
    }
    for (const char* table : {"x$keylock", "x$tablock", "x$txn"})
        sql("DELETE FROM main." + sqlIdent(table) + " WHERE xid=?1").bind(1, xid).run();
    // A transaction that began inside its hold keeps its entry and table locks
    // only here: the deletes of them above find nothing and write no page.
    if (alsoHeld)
        for (const char* table : {"x$undo_held", "x$tablock_held", "x$txn_held"})
            sql("DELETE FROM temp." + sqlIdent(table) + " WHERE xid=?1").bind(1, xid).run();
}

void registerKeyHash(sqlite3* db)
{
    sqlite3_create_function(db, "eng_keyhash", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            keyHashFunction, nullptr, nullptr);
}

} // namespace inst::state
