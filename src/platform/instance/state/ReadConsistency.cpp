#include "FixedTables.h"
#include "SessionState.h"
#include "StateLayer.h"
#include "Undo.h"
#include "engine/Compiled.h"
#include "engine/Session.h"
#include "sql/Translator.h"

#include <sqlite3.h>

namespace inst::state {

namespace {

// A table as committed data shows it to this session: its rows that no other
// open transaction changed, and in place of the changed ones their first
// before-image in that transaction (rows another transaction inserted are left
// out). The session's own changes stay visible.
std::string consistentSource(SessionState& st, const CatObject& table)
{
    const std::string obj = std::to_string(table.id);
    const std::string storage = sqlIdent(table.storageName());
    std::string values;
    const std::vector<std::string> cols = storageColumns(st.db(), table.storageName());
    for (size_t i = 0; i < cols.size(); ++i)
        values += ",eng_undo_value(u.img," + std::to_string(i) + ")";
    // Lock records ('L') change nothing; the first change of a row in the
    // other transaction holds the row as committed, unless the row is one
    // that transaction inserted before (in a range of rows, op 'R', kept
    // under the negated object up to the row key in img).
    return "(SELECT * FROM " + storage + " AS t WHERE \"_rid\" NOT IN (SELECT rid FROM \"x$undo\" WHERE obj=" + obj +
           " AND xid<>eng_tx_me() AND op<>'L') AND NOT EXISTS (SELECT 1 FROM \"x$undo\" AS r WHERE r.obj=-" + obj +
           " AND r.rid<=t.\"_rid\" AND r.img>=t.\"_rid\" AND r.xid<>eng_tx_me()) UNION ALL SELECT u.rid" + values +
           " FROM \"x$undo\" AS u WHERE u.obj=" + obj +
           " AND u.xid<>eng_tx_me() AND u.op IN ('U','D') AND u.tick=(SELECT min(v.tick) FROM \"x$undo\" AS v "
           "WHERE v.obj=" + obj + " AND v.rid=u.rid AND v.xid=u.xid AND v.op<>'L') AND NOT EXISTS (SELECT 1 FROM "
           "\"x$undo\" AS r WHERE r.xid=u.xid AND r.obj=-" + obj + " AND r.rid<=u.rid AND r.img>=u.rid AND "
           "r.tick<u.tick))";
}

// Holds the read snapshot a query shares with the check that chose its
// translation: an active statement keeps the connection's read transaction.
class Snapshot
{
public:
    explicit Snapshot(SqliteStmt& anchor) : anchor_(anchor) {}
    ~Snapshot() { anchor_.reset(); }

private:
    SqliteStmt& anchor_;
};

} // namespace

std::optional<std::string> StateLayer::tableSource(Session& session, const sql::DbContext& db,
                                                   const CatObject& table)
{
    if (db.remote) return std::nullopt;
    if (std::optional<std::string> fixed = fixedTableSource(table)) return fixed;
    SessionState* st = stateOf(session);
    if (!st || !st->consistentTables.count(table.id)) return std::nullopt;
    return consistentSource(*st, table);
}

std::string StateLayer::chosenRowKeys(Session& session, const CatObject& table, const std::string& keys)
{
    SessionState* st = stateOf(session);
    if (!st || !st->consistentTables.count(table.id)) return keys;
    // A chosen row another transaction deleted has no row to lock: its delete record
    // holds it.
    const std::string obj = std::to_string(table.id);
    return "SELECT k.\"c1\" FROM (" + keys + ") AS k WHERE (SELECT eng_tx_conflict('TX',u.xid," + obj +
           ",u.rid) FROM \"x$undo\" AS u WHERE u.obj=" + obj +
           " AND u.rid=k.\"c1\" AND u.op='D' AND u.xid<>eng_tx_me() LIMIT 1) IS NULL";
}

std::shared_ptr<Compiled> StateLayer::readConsistent(Session& session, const std::shared_ptr<Compiled>& plain,
                                                     std::shared_ptr<void>& snapshot, const Retranslate& retranslate)
{
    SessionState* st = stateOf(session);
    if (!st) return plain;
    std::set<ObjId> tables;
    for (ObjId id : plain->tr.tables)
        if (plain->tr.referenced.count(id)) tables.insert(id);
    // UPDATE and DELETE choose the rows of the table they write as a query would;
    // other statements write their table as it is.
    const bool choosesRows = plain->ast && (plain->ast->kind == sql::StmtKind::Update ||
                                            plain->ast->kind == sql::StmtKind::Delete);
    if (plain->tr.target && !choosesRows) tables.erase(plain->tr.target->id);
    if (tables.empty()) return plain;

    // The call's snapshot or the write transaction already holds one read for
    // the check and the statement's start; a query keeps it while it runs.
    if (!session.callSnapshotHeld() && sqlite3_get_autocommit(st->db())) {
        SqliteStmt& anchor = st->sql("SELECT 1 FROM sqlite_schema");
        anchor.step();
        snapshot = std::make_shared<Snapshot>(anchor);
    }
    if (st->othersCommittedSince(st->othersChangesSeen)) st->changedByOthers = tablesOfOthers(*st, true);
    std::set<ObjId> changed;
    for (ObjId id : tables)
        if (st->changedByOthers.count(id)) changed.insert(id);
    if (changed.empty()) return plain;

    // A statement without a text is translated again by its owner, each time.
    if (retranslate) {
        st->consistentTables = changed;
        struct Reset
        {
            SessionState& st;
            ~Reset() { st.consistentTables.clear(); }
        } reset{*st};
        return retranslate();
    }
    std::string key = plain->text;
    for (ObjId id : changed)
        key += "\x01" + std::to_string(id);
    const std::int64_t version = session.catalog().version;
    SessionState::Variant& cached = st->variants[key];
    if (cached.compiled && cached.catalogVersion == version && cached.schema == session.schemaName())
        return cached.compiled;
    st->consistentTables = changed;
    try {
        cached.compiled = compileStatement(session, plain->text);
    } catch (...) {
        st->consistentTables.clear();
        st->variants.erase(key);
        throw;
    }
    st->consistentTables.clear();
    cached.catalogVersion = version;
    cached.schema = session.schemaName();
    if (st->variants.size() > 64) {
        const std::string keep = key;
        auto entry = std::move(st->variants[keep]);
        st->variants.clear();
        st->variants[keep] = std::move(entry);
    }
    return st->variants[key].compiled;
}

} // namespace inst::state
