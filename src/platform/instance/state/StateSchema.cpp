#include "StateSchema.h"

#include "StateStore.h"
#include "UndoImage.h"
#include "engine/TransactionModel.h"
#include "storage/Sqlite.h"

#include <QScopeGuard>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace inst::state {

namespace {

// Undo records, one per change of a row (or one per range of inserted rows,
// under the negated object). A transaction's records also are its row locks:
// a row is locked by the transaction that has a record of it (op 'L' when it
// was only locked, FOR UPDATE). One B-tree, by row, as lock checks and readers
// ask; a transaction finds its own under the objects its session noted, and
// rollback orders them by tick.
const char* const kUndoTable = "(xid INTEGER NOT NULL, tick INTEGER NOT NULL, obj INTEGER NOT NULL, "
                               "rid INTEGER NOT NULL, op TEXT NOT NULL, img BLOB, PRIMARY KEY(obj, rid, xid, tick)) "
                               "WITHOUT ROWID";

const char* const kTableLockTable = "(obj INTEGER, xid INTEGER, mode INTEGER NOT NULL, changed INTEGER NOT "
                                   "NULL DEFAULT 0, tab TEXT, since REAL, tick INTEGER, PRIMARY KEY(obj, xid)) "
                                   "WITHOUT ROWID";

bool hasColumn(sqlite3* db, const char* table, const char* column)
{
    SqliteStmt st(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name=?2");
    st.bind(1, table).bind(2, column);
    return st.step();
}

// Undo written by the first versions kept a row's values in columns
// c1..c1000, each record as wide as that; their records move into packed
// images (in the layout of the next versions, which the next step takes on).
void upgradeWideUndo(sqlite3* db)
{
    if (!hasColumn(db, "x$undo", "c1")) return;
    SqliteDb::execOn(db, "CREATE TABLE \"x$undo_packed\"(seq INTEGER PRIMARY KEY, xid INTEGER NOT NULL, "
                         "tick INTEGER NOT NULL, obj INTEGER NOT NULL, rid INTEGER NOT NULL, op TEXT NOT NULL, "
                         "img BLOB)");
    SqliteStmt records(db, "SELECT * FROM \"x$undo\"");
    SqliteStmt insert(db, "INSERT INTO \"x$undo_packed\" VALUES (?1,?2,?3,?4,?5,?6,?7)");
    // Columns: seq, xid, tick, obj, rid, op, c1...
    constexpr int kFirstValue = 6;
    while (records.step()) {
        std::vector<sqlite3_value*> values;
        for (int i = kFirstValue; i < sqlite3_column_count(records.handle()); ++i)
            values.push_back(sqlite3_column_value(records.handle(), i));
        // Trailing NULLs were only the unused columns.
        while (!values.empty() && sqlite3_value_type(values.back()) == SQLITE_NULL)
            values.pop_back();
        for (int i = 0; i < kFirstValue; ++i)
            sqlite3_bind_value(insert.handle(), i + 1, sqlite3_column_value(records.handle(), i));
        std::string image;
        appendValues(image, values.data(), int(values.size()));
        if (records.text(5) != "I")
            sqlite3_bind_blob(insert.handle(), 7, image.data(), int(image.size()), SQLITE_TRANSIENT);
        insert.run();
    }
    records.reset();
    SqliteDb::execOn(db, "DROP TABLE \"x$undo\"; ALTER TABLE \"x$undo_packed\" RENAME TO \"x$undo\"");
}

// Earlier versions kept undo records by transaction, with an index by row:
// the records move to the one B-tree by row.
bool undoByTransaction(sqlite3* db)
{
    SqliteStmt pk(db, "SELECT 1 FROM pragma_index_list('x$undo') AS l, pragma_index_info(l.name) AS i "
                      "WHERE l.origin='pk' AND i.seqno=0 AND i.name='xid'");
    return pk.step();
}

void upgradeUndoByTransaction(sqlite3* db)
{
    if (!undoByTransaction(db)) return;
    SqliteDb::execOn(db, std::string("CREATE TABLE \"x$undo_byrow\"") + kUndoTable);
    SqliteDb::execOn(db, "INSERT INTO \"x$undo_byrow\"(xid,tick,obj,rid,op,img) "
                         "SELECT xid,tick,obj,rid,op,img FROM \"x$undo\";"
                         "DROP TABLE \"x$undo\"; ALTER TABLE \"x$undo_byrow\" RENAME TO \"x$undo\"");
}

// Earlier versions numbered undo records apart (seq) and kept row locks in a
// table of their own. The records keep their ticks (unique in a transaction,
// savepoints name them); a lock without a record becomes a lock record.
void upgradeSeparateRowLocks(sqlite3* db)
{
    const bool numbered = hasColumn(db, "x$undo", "seq");
    const bool locks = hasColumn(db, "x$rowlock", "rid");
    if (!numbered && !locks) return;
    if (numbered) {
        SqliteDb::execOn(db, std::string("CREATE TABLE \"x$undo_keyed\"") + kUndoTable);
        SqliteDb::execOn(db, "INSERT INTO \"x$undo_keyed\"(xid,tick,obj,rid,op,img) "
                             "SELECT xid,tick,obj,rid,op,img FROM \"x$undo\" ORDER BY seq;"
                             "DROP TABLE \"x$undo\"; ALTER TABLE \"x$undo_keyed\" RENAME TO \"x$undo\"");
    }
    if (locks)
        SqliteDb::execOn(db, "INSERT OR IGNORE INTO \"x$undo\"(xid,tick,obj,rid,op) "
                             "SELECT l.xid, coalesce(l.tick,0), l.obj, l.rid, 'L' FROM \"x$rowlock\" AS l "
                             "WHERE NOT EXISTS (SELECT 1 FROM \"x$undo\" AS u WHERE u.xid=l.xid AND "
                             "u.obj=l.obj AND u.rid=l.rid);"
                             "DROP TABLE \"x$rowlock\"");
}

} // namespace

namespace {

// The registry's tables, kept in data.db by earlier versions.
const char* const kRegistryTables[] = {"x$session", "x$serial", "x$trace_request", "x$pipe", "x$pipemsg",
                                       "x$sql", "x$sysstat", "x$objcache", "x$instance"};

bool tableExists(sqlite3* db, const char* name)
{
    SqliteStmt st(db, "SELECT 1 FROM main.sqlite_schema WHERE type='table' AND name=?1");
    st.bind(1, name);
    return st.step();
}

// Runs the creation in one write transaction, only when a table is missing
// or left over: an instance in use opens without a write.
template <typename F> void createIn(sqlite3* db, bool needed, F&& create)
{
    if (!needed) return;
    beginWriteTransaction(db);
    try {
        create();
        commitWriteTransaction(db);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

void createRegistryTables(sqlite3* db)
{
    createIn(db, !tableExists(db, "x$instance"), [db] {
        SqliteDb::execOn(
            db,
            // Sessions of every process; a row lives from logon to logoff (or until
            // the next session finds its process dead).
            "CREATE TABLE IF NOT EXISTS \"x$session\"(sid INTEGER PRIMARY KEY, serial INTEGER, audsid "
            "INTEGER, "
            "ospid INTEGER, proc_token TEXT, user_id INTEGER, username TEXT, schema_id INTEGER, schemaname "
            "TEXT, "
            "osuser TEXT, machine TEXT, terminal TEXT, program TEXT, module TEXT, action TEXT, client_info "
            "TEXT, "
            "type TEXT, logon_time REAL, status TEXT, call_time REAL, command INTEGER, sql_hash INTEGER, "
            "prev_hash INTEGER, killed INTEGER NOT NULL DEFAULT 0, wait_xid INTEGER, wait_kind TEXT, "
            "wait_obj INTEGER, wait_rid INTEGER, wait_mode INTEGER, wait_event TEXT, wait_since REAL, stats "
            "BLOB, "
            "cursors TEXT, sql_trace INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS \"x$serial\"(sid INTEGER PRIMARY KEY, serial INTEGER NOT NULL);"
            // SQL trace switched by another session, until the session's next call takes it.
            "CREATE TABLE IF NOT EXISTS \"x$trace_request\"(sid INTEGER, serial INTEGER, "
            "trace INTEGER NOT NULL, PRIMARY KEY(sid, serial)) WITHOUT ROWID;"
            // Pipes: not transactional, written in short transactions of their own.
            "CREATE TABLE IF NOT EXISTS \"x$pipe\"(name TEXT PRIMARY KEY, owner INTEGER, private INTEGER NOT "
            "NULL, "
            "maxsize INTEGER NOT NULL, explicit INTEGER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS \"x$pipemsg\"(id INTEGER PRIMARY KEY, pipe TEXT NOT NULL, "
            "bytes INTEGER NOT NULL, payload BLOB);"
            "CREATE INDEX IF NOT EXISTS \"x$pipemsg_pipe\" ON \"x$pipemsg\"(pipe, id);"
            // The shared statement cache and the counters of ended sessions.
            "CREATE TABLE IF NOT EXISTS \"x$sql\"(hash INTEGER PRIMARY KEY, text TEXT, command INTEGER, "
            "parsing_user INTEGER, parsing_schema INTEGER, first_load REAL, last_active REAL, "
            "executions INTEGER NOT NULL DEFAULT 0, parse_calls INTEGER NOT NULL DEFAULT 0, "
            "loads INTEGER NOT NULL DEFAULT 0, rows_processed INTEGER NOT NULL DEFAULT 0, "
            "buffer_gets INTEGER NOT NULL DEFAULT 0, disk_reads INTEGER NOT NULL DEFAULT 0, "
            "sorts INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS \"x$sysstat\"(stat INTEGER PRIMARY KEY, value INTEGER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS \"x$objcache\"(obj INTEGER PRIMARY KEY, loads INTEGER NOT NULL "
            "DEFAULT 0, "
            "executions INTEGER NOT NULL DEFAULT 0, last_used REAL);"
            "CREATE TABLE IF NOT EXISTS \"x$instance\"(name TEXT PRIMARY KEY, value);");
    });
}

void moveRegistryRows(sqlite3* registry, const std::string& databasePath)
{
    {
        SqliteDb data(databasePath);
        bool any = false;
        for (const char* table : kRegistryTables)
            any = any || tableExists(data.handle(), table);
        if (!any) return;
    }
    attachReadOnly(registry, databasePath, "old");
    const auto detach = qScopeGuard([registry] { sqlite3_exec(registry, "DETACH old", nullptr, nullptr, nullptr); });
    beginWriteTransaction(registry);
    try {
        for (const char* table : kRegistryTables) {
            // The columns both have (an older layout may lack some).
            std::string columns;
            SqliteStmt common(registry, "SELECT n.name FROM pragma_table_info(?1, 'main') AS n JOIN "
                                        "pragma_table_info(?1, 'old') AS o ON o.name=n.name ORDER BY n.cid");
            common.bind(1, table);
            while (common.step())
                columns += (columns.empty() ? "" : ",") + sqlIdent(common.text(0));
            if (columns.empty()) continue;
            SqliteDb::execOn(registry, "INSERT OR REPLACE INTO main." + sqlIdent(table) + "(" + columns + ") SELECT " +
                                           columns + " FROM old." + sqlIdent(table));
        }
        commitWriteTransaction(registry);
    } catch (...) {
        sqlite3_exec(registry, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void createTransactionTables(sqlite3* db)
{
    bool leftOver = false;
    for (const char* table : kRegistryTables)
        leftOver = leftOver || tableExists(db, table);
    const bool needed = leftOver || !tableExists(db, "x$undo") || hasColumn(db, "x$undo", "c1") ||
                        hasColumn(db, "x$undo", "seq") || tableExists(db, "x$rowlock") || undoByTransaction(db);
    createIn(db, needed, [db] {
        SqliteDb::execOn(
            db,
            // Open transactions; AUTOINCREMENT keeps a number from ever naming two.
            "CREATE TABLE IF NOT EXISTS \"x$txn\"(xid INTEGER PRIMARY KEY AUTOINCREMENT, sid INTEGER NOT "
            "NULL, "
            "serial INTEGER, usn INTEGER, start_time REAL);"
            // Reserved key values and table (TM) locks of open transactions.
            "CREATE TABLE IF NOT EXISTS \"x$keylock\"(obj INTEGER, kh INTEGER, xid INTEGER NOT NULL, tick "
            "INTEGER, "
            "PRIMARY KEY(obj, kh)) WITHOUT ROWID;"
            "CREATE INDEX IF NOT EXISTS \"x$keylock_xid\" ON \"x$keylock\"(xid);"
            "CREATE TABLE IF NOT EXISTS \"x$tablock\"" + std::string(kTableLockTable) + ";"
            // Open transactions and their table locks are few: a search by session or
            // transaction reads a page or two, and an index would be one more page
            // written at every transaction's start and end.
            "DROP INDEX IF EXISTS \"x$txn_sid\"; DROP INDEX IF EXISTS \"x$tablock_xid\";");
        SqliteDb::execOn(db, std::string("CREATE TABLE IF NOT EXISTS \"x$undo\"") + kUndoTable);
        upgradeWideUndo(db);
        upgradeSeparateRowLocks(db);
        upgradeUndoByTransaction(db);
        // The registry lives in a file of its own (StateStore).
        for (const char* table : kRegistryTables)
            SqliteDb::execOn(db, "DROP TABLE IF EXISTS main." + sqlIdent(table));
    });
}

void createHeldTables(sqlite3* db)
{
    // They live for a hold at most: their rollback journal need not reach the disk.
    SqliteDb::execOn(db, "PRAGMA temp.journal_mode=MEMORY");
    SqliteDb::execOn(db, "CREATE TEMP TABLE IF NOT EXISTS \"x$txn_held\"(xid INTEGER PRIMARY KEY, sid INTEGER NOT "
                         "NULL, serial INTEGER, usn INTEGER, start_time REAL)");
    SqliteDb::execOn(db, std::string("CREATE TEMP TABLE IF NOT EXISTS \"x$tablock_held\"") + kTableLockTable);
}

} // namespace inst::state
