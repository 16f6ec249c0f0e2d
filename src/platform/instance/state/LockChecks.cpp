#include "LockChecks.h"

#include "SessionState.h"
#include "UniqueKeys.h"
#include "engine/Session.h"
#include "engine/WriteHold.h"
#include "storage/Sqlite.h"

#include <set>
#include <sqlite3.h>

namespace inst::state {

namespace {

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
void confirmLockChecks(SessionState& state)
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

void dropLockChecksOn(SessionState& state, const std::string& storage)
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
    state.captureTriggersSchema = tempSchemaVersion(state);
}

void makeLockChecks(SessionState& state, const Catalog& cat, const CatObject& table)
{
    const std::string storage = table.storageName();
    const std::string obj = std::to_string(table.id);
    const std::vector<KeyDef> keys = uniqueKeys(cat, table);
    const std::vector<KeyDef> parents = parentKeys(cat, table);

    std::string beforeInsert, beforeUpdate;
    for (const KeyDef& k : keys)
        beforeInsert += keyConflict("NEW", k, "");
    for (const KeyDef& k : parents)
        beforeInsert += keyConflict("NEW", k, "");
    // A new row may take the key of a row another transaction deleted.
    const std::string afterInsert = rowConflict(obj, "NEW");
    beforeUpdate = rowConflict(obj, "OLD");
    for (const KeyDef& k : keys)
        beforeUpdate += keyConflict("NEW", k, changes(k.columns));
    for (const KeyDef& k : parents)
        beforeUpdate += keyConflict("NEW", k, changes(k.columns));
    const std::string beforeDelete = rowConflict(obj, "OLD");

    auto make = [&](const char* suffix, const char* event, const std::string& body) {
        if (body.empty()) return;
        SqliteDb::execOn(state.db(), "CREATE TEMP TRIGGER " + sqlIdent(triggerName(table.id, suffix)) + " " +
                                         event + " ON main." + sqlIdent(storage) + " WHEN eng_tx_on() BEGIN " +
                                         body + " END");
    };
    make("bi", "BEFORE INSERT", beforeInsert);
    make("ai", "AFTER INSERT", afterInsert);
    make("bu", "BEFORE UPDATE", beforeUpdate);
    make("bd", "BEFORE DELETE", beforeDelete);
    state.captureTriggers[table.id] = cat.version;
    state.captureTriggersSchema = tempSchemaVersion(state);
}

} // namespace

void prepareWrites(SessionState& state, const Catalog& cat, const CatObject& table, bool contended)
{
    state.session.writeHold().changes().watch(table.storageName(), table.id);
    // Any DDL changes the catalog version, so triggers made for this version fit
    // the table; they are gone when the statement that made them failed.
    confirmLockChecks(state);
    const auto known = state.captureTriggers.find(table.id);
    const bool present = known != state.captureTriggers.end();
    if (contended && present && known->second == cat.version) return;
    if (!contended && !present) return;
    dropLockChecksOn(state, table.storageName());
    if (contended) makeLockChecks(state, cat, table);
}

void dropLockChecks(SessionState& state)
{
    for (const auto& [table, version] : state.captureTriggers)
        for (const char* suffix : {"bi", "ai", "bu", "bd"})
            SqliteDb::execOn(state.db(), "DROP TRIGGER IF EXISTS temp." + sqlIdent(triggerName(table, suffix)));
    state.captureTriggers.clear();
    state.session.writeHold().changes().forgetTables();
}

} // namespace inst::state
