#include "Undo.h"

#include "SessionState.h"
#include "UndoImage.h"
#include "storage/Sqlite.h"

#include <map>
#include <optional>
#include <sqlite3.h>

namespace inst::state {

namespace {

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

// The statements that put one table's rows back: a row's image goes in
// place of whatever has its row key now (or into the gap a delete left).
struct Restorer
{
    std::vector<std::string> columns;
    SqliteStmt remove, put, insert, removeRange;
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
        const std::string c = sqlIdent(r.columns[i]);
        sets += (i ? "," : "") + c + "=excluded." + c;
        names += "," + c;
        params += ",?" + std::to_string(i + 2);
    }
    const std::string insert = "INSERT INTO " + t + "(\"_rid\"" + names + ") VALUES (?1" + params + ")";
    r.remove = SqliteStmt(db, "DELETE FROM " + t + " WHERE \"_rid\"=?1");
    r.removeRange = SqliteStmt(db, "DELETE FROM " + t + " WHERE \"_rid\" BETWEEN ?1 AND ?2");
    r.put = SqliteStmt(db, insert + " ON CONFLICT(\"_rid\") DO UPDATE SET " + sets);
    r.insert = SqliteStmt(db, insert);
    r.valid = true;
    return r;
}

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

// Puts back the rows of a transaction's records, newest tick first. The
// records of one tick (the rows one write transaction changed, each with its
// image from before it) may have traded key values among themselves: when
// putting them back row by row meets a unique key, the tick's rows are all
// taken out first and their images put back after.
class Restore
{
public:
    Restore(sqlite3* db, std::int64_t xid, const std::string& within, bool alsoHeld) : db_(db), xid_(xid)
    {
        const std::string records = "SELECT obj, rid, op, img, tick FROM main.\"x$undo\" WHERE " + within +
                                    " AND op<>'L'";
        all_ = SqliteStmt(db, records + " ORDER BY tick DESC");
        ofTick_ = SqliteStmt(db, records + " AND tick=?3");
        std::string tabs = "SELECT tab FROM main.\"x$tablock\" WHERE obj=?1 AND xid=?2";
        if (alsoHeld) tabs += " UNION ALL SELECT tab FROM temp.\"x$tablock_held\" WHERE obj=?1 AND xid=?2";
        tab_ = SqliteStmt(db, tabs);
    }

    void run(std::int64_t afterTick)
    {
        all_.bind(1, xid_).bind(2, afterTick);
        std::optional<std::int64_t> tick;
        bool failed = false;
        while (all_.step()) {
            const std::int64_t t = all_.i64(4);
            if (t != tick) {
                endTick(tick, afterTick, failed);
                tick = t;
                failed = false;
                SqliteDb::execOn(db_, "SAVEPOINT undo_tick");
            }
            if (failed) continue;
            try {
                putBack(all_, Both);
            } catch (const UniqueViolation&) {
                failed = true;
            }
        }
        all_.reset();
        endTick(tick, afterTick, failed);
    }

private:
    enum Phase
    {
        Remove = 1,
        Insert = 2,
        Both = 3
    };

    void endTick(std::optional<std::int64_t> tick, std::int64_t afterTick, bool failed)
    {
        if (!tick) return;
        if (failed) {
            SqliteDb::execOn(db_, "ROLLBACK TO undo_tick");
            for (Phase phase : {Remove, Insert}) {
                ofTick_.bind(1, xid_).bind(2, afterTick).bind(3, *tick);
                while (ofTick_.step())
                    putBack(ofTick_, phase);
                ofTick_.reset();
            }
        }
        SqliteDb::execOn(db_, "RELEASE undo_tick");
    }

    Restorer& restorer(std::int64_t obj)
    {
        auto it = restorers_.find(obj);
        if (it != restorers_.end()) return it->second;
        tab_.bind(1, obj).bind(2, xid_);
        const std::string storage = tab_.step() ? tab_.text(0) : std::string();
        tab_.reset();
        return restorers_.emplace(obj, storage.empty() ? Restorer{} : restorerOf(db_, storage)).first->second;
    }

    // One record: a row inserted goes, a row changed or deleted comes back as
    // its image shows it (in one step, or taken out and put back in two). The
    // row may be gone (deleted after the change its record kept) or back.
    void putBack(SqliteStmt& record, Phase phase)
    {
        const std::string op = record.text(2);
        Restorer& r = restorer(op == "R" ? -record.i64(0) : record.i64(0));
        if (!r.valid) return;
        const std::int64_t rid = record.i64(1);
        if (op == "R") {
            if (phase & Remove) r.removeRange.bind(1, rid).bind(2, record.i64(3)).run();
            return;
        }
        SqliteStmt* st = nullptr;
        if (op == "I")
            st = phase & Remove ? &r.remove : nullptr;
        else
            st = phase == Both ? &r.put : phase == Remove ? &r.remove : &r.insert;
        if (!st) return;
        st->bind(1, rid);
        if (st != &r.remove)
            bindImage(st->handle(), 2, sqlite3_column_blob(record.handle(), 3), sqlite3_column_bytes(record.handle(), 3));
        st->run();
    }

    sqlite3* db_;
    std::int64_t xid_;
    SqliteStmt all_, ofTick_, tab_;
    std::map<std::int64_t, Restorer> restorers_;
};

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

void undoChanges(sqlite3* db, std::int64_t xid, std::int64_t afterTick, const UndoSpans* spans, bool alsoHeld)
{
    const std::string within = recordsWithin(spans) + "xid=?1 AND tick>?2";
    {
        TriggersOff off(db);
        Restore(db, xid, within, alsoHeld).run(afterTick);
    }
    SqliteStmt(db, "DELETE FROM main.\"x$undo\" WHERE " + within).bind(1, xid).bind(2, afterTick).run();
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
        for (const char* table : {"x$tablock_held", "x$txn_held"})
            sql("DELETE FROM temp." + sqlIdent(table) + " WHERE xid=?1").bind(1, xid).run();
}

} // namespace inst::state
