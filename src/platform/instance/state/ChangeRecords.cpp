#include "ChangeRecords.h"

#include "SessionState.h"
#include "UndoImage.h"
#include "UniqueKeys.h"
#include "Undo.h"
#include "engine/Session.h"
#include "engine/WriteHold.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace inst::state {

namespace {

// The unique keys of a table with the positions of their columns in a row
// read as "SELECT *" (the row key first).
struct RowKey
{
    KeyDef key;
    std::vector<int> positions;
};

std::vector<RowKey> rowKeysOf(const Catalog& cat, const CatObject& table, const std::vector<std::string>& columns)
{
    std::vector<RowKey> out;
    for (KeyDef& k : uniqueKeys(cat, table)) {
        RowKey rk{std::move(k), {}};
        for (const std::string& c : rk.key.columns) {
            const auto at = std::find(columns.begin(), columns.end(), c);
            if (at == columns.end()) break;
            rk.positions.push_back(int(at - columns.begin()) + 1);
        }
        if (rk.positions.size() == rk.key.columns.size()) out.push_back(std::move(rk));
    }
    return out;
}

std::vector<sqlite3_value*> rowValues(sqlite3_stmt* st)
{
    std::vector<sqlite3_value*> values(size_t(sqlite3_column_count(st)));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = sqlite3_column_value(st, int(i));
    return values;
}

// Writes the records of one transaction's changes under one tick.
class Recorder
{
public:
    Recorder(SessionState& st, StmtCache& before, std::int64_t tick, std::int64_t lastMark)
        : st_(st), before_(before), tick_(tick), lastMark_(lastMark),
          undo_(st.sql("INSERT INTO main.\"x$undo\"(xid,tick,obj,rid,op,img) VALUES (?1,?2,?3,?4,?5,?6)")),
          reserve_(st.sql("INSERT OR IGNORE INTO main.\"x$keylock\"(obj,kh,xid,tick) VALUES (?1,?2,?3,?4)")),
          recorded_(st.sql("SELECT 1 FROM main.\"x$undo\" WHERE obj=?1 AND rid=?2 AND xid=?3 AND tick>?4 "
                            "AND op<>'L' LIMIT 1"))
    {
    }

    // The rows of one run of row keys: those data.db had before are changed
    // or deleted; the others were inserted.
    void record(const std::string& storage, const std::vector<RowKey>& keys, const RowChanges::Run& run)
    {
        // Rows the transaction changed before (since the last mark a rollback
        // may go back to) keep the record they have: it holds an older image.
        const auto span = st_.undoSpans.spans.find(run.obj);
        lookUp_ = span != st_.undoSpans.spans.end() && span->second.first <= run.to && span->second.second >= run.from;
        const std::string range = " FROM main." + sqlIdent(storage) + " WHERE \"_rid\" BETWEEN ?1 AND ?2 ORDER BY 1";
        SqliteStmt& was = before_("SELECT *" + range);
        SqliteStmt& is = st_.sql(std::string(keys.empty() ? "SELECT \"_rid\"" : "SELECT *") + range);
        was.bind(1, run.from).bind(2, run.to);
        is.bind(1, run.from).bind(2, run.to);
        bool hasWas = was.step(), hasIs = is.step();
        while (hasWas || hasIs) {
            const std::int64_t wasKey = hasWas ? was.i64(0) : INT64_MAX;
            const std::int64_t isKey = hasIs ? is.i64(0) : INT64_MAX;
            if (isKey < wasKey) {
                inserted(run.obj, isKey);
                hasIs = is.step();
                continue;
            }
            changed(run.obj, keys, was, wasKey == isKey ? &is : nullptr);
            hasWas = was.step();
            if (wasKey == isKey) hasIs = is.step();
        }
        was.reset();
        is.reset();
        endInserts();
    }

private:
    void changed(std::int64_t obj, const std::vector<RowKey>& keys, SqliteStmt& was, SqliteStmt* is)
    {
        endInserts();
        std::vector<sqlite3_value*> old = rowValues(was.handle());
        const std::int64_t rid = was.i64(0);
        if (!hasRecord(obj, rid)) {
            image_.clear();
            appendValues(image_, old.data() + 1, int(old.size()) - 1);
            undo_.bind(1, st_.xid).bind(2, tick_).bind(3, obj).bind(4, rid).bind(5, is ? "U" : "D");
            sqlite3_bind_blob(undo_.handle(), 6, image_.data(), int(image_.size()), SQLITE_STATIC);
            undo_.run();
            st_.undoSpans.note(obj, rid);
        }
        // A key value given up stays reserved until the transaction ends, and
        // so does one taken over by a changed row.
        const std::vector<sqlite3_value*> now = is && !keys.empty() ? rowValues(is->handle()) : std::vector<sqlite3_value*>{};
        for (const RowKey& k : keys) {
            const std::optional<std::int64_t> before = keyHashOf(k.key.id, old.data(), k.positions);
            if (!is) {
                reserve(k.key.table, before);
                continue;
            }
            const std::optional<std::int64_t> after = keyHashOf(k.key.id, now.data(), k.positions);
            if (before == after) continue;
            reserve(k.key.table, before);
            reserve(k.key.table, after);
        }
    }

    bool hasRecord(std::int64_t obj, std::int64_t rid)
    {
        if (!lookUp_) return false;
        recorded_.bind(1, obj).bind(2, rid).bind(3, st_.xid).bind(4, lastMark_);
        const bool found = recorded_.step();
        recorded_.reset();
        return found;
    }

    void reserve(ObjId table, std::optional<std::int64_t> hash)
    {
        if (!hash) return;
        reserve_.bind(1, table).bind(2, *hash).bind(3, st_.xid).bind(4, tick_).run();
    }

    // Inserted rows one after another make one record of their range.
    void inserted(std::int64_t obj, std::int64_t rid)
    {
        if (insertObj_ == obj && insertTo_ + 1 == rid) {
            insertTo_ = rid;
            return;
        }
        endInserts();
        insertObj_ = obj;
        insertFrom_ = insertTo_ = rid;
    }

    void endInserts()
    {
        if (!insertObj_) return;
        if (insertTo_ == insertFrom_ && hasRecord(insertObj_, insertFrom_)) {
            insertObj_ = 0;
            return;
        }
        const bool range = insertTo_ > insertFrom_;
        const std::int64_t obj = range ? -insertObj_ : insertObj_;
        undo_.bind(1, st_.xid).bind(2, tick_).bind(3, obj).bind(4, insertFrom_).bind(5, range ? "R" : "I");
        if (range) undo_.bind(6, insertTo_);
        undo_.run();
        st_.undoSpans.note(obj, insertFrom_);
        insertObj_ = 0;
    }

    SessionState& st_;
    StmtCache& before_;
    std::int64_t tick_;
    std::int64_t lastMark_;
    SqliteStmt& undo_;
    SqliteStmt& reserve_;
    SqliteStmt& recorded_;
    bool lookUp_ = false;
    std::string image_;
    std::int64_t insertObj_ = 0, insertFrom_ = 0, insertTo_ = 0;
};

} // namespace

void recordChanges(SessionState& st)
{
    RowChanges& changes = st.session.writeHold().changes();
    if (changes.empty()) return;
    const std::vector<RowChanges::Run> runs = changes.take();
    if (!st.xid) return;
    const Catalog& cat = st.session.catalog();
    // A rollback may go back to the last savepoint, and outside a hold (whose
    // statements a failed call rolls back itself) to the start of the call.
    std::int64_t lastMark = st.savepoints.empty() ? -1 : st.savepoints.back().second;
    if (!st.session.writeHold().held()) lastMark = std::max(lastMark, st.callMark);
    StateStore::Before before(*st.store);
    Recorder recorder(st, before.sql(), st.changesTick, lastMark);
    std::int64_t obj = 0;
    std::string storage;
    std::vector<RowKey> keys;
    for (const RowChanges::Run& run : runs) {
        if (run.obj != obj) {
            const std::string* name = changes.storageOf(run.obj);
            const CatObject* table = cat.object(run.obj);
            if (!name || !table) continue;
            obj = run.obj;
            storage = *name;
            keys = rowKeysOf(cat, *table, storageColumns(st.db(), storage));
        }
        recorder.record(storage, keys, run);
    }
}

} // namespace inst::state
