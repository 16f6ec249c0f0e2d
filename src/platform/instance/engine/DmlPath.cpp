#include "DmlPath.h"

#include "Compiled.h"
#include "Instance.h"
#include "OraError.h"
#include "Session.h"
#include "TransactionModel.h"
#include "Values.h"
#include "WriteHold.h"
#include "storage/Sqlite.h"

#include <algorithm>

namespace inst {

PreparedUse::PreparedUse(sqlite3* db, Compiled& c, size_t index, const std::string& sql) : c_(c)
{
    if (c.prepared.size() <= index) {
        c.prepared.resize(index + 1, nullptr);
        c.busy.resize(index + 1, 0);
    }
    if (c.prepared[index] && !c.busy[index]) {
        st_ = c.prepared[index];
        c.busy[index] = 1;
        index_ = index;
        return;
    }
    const int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
    if (rc != SQLITE_OK) throwSqliteError(db, rc);
    if (!c.prepared[index]) {
        c.prepared[index] = st_;
        c.busy[index] = 1;
        index_ = index;
    } else {
        owned_ = true;
    }
}

PreparedUse::~PreparedUse()
{
    if (released_) return;
    if (owned_) {
        sqlite3_finalize(st_);
        return;
    }
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    c_.busy[index_] = 0;
}

sqlite3_stmt* PreparedUse::release(bool& owned)
{
    released_ = true;
    owned = owned_;
    return st_;
}

void raiseUniqueViolation(Session& session, const std::string& detail)
{
    const Catalog& cat = session.catalog();
    // "index 'i:OWNER.NAME'" for expression indexes
    if (const size_t at = detail.find("index '"); at != std::string::npos) {
        std::string name = detail.substr(at + 7);
        name = name.substr(0, name.find('\''));
        if (name.rfind("i:", 0) == 0 || name.rfind("u:", 0) == 0) name = name.substr(2);
        throw oraError(1, {name.substr(0, name.find('.')), name.substr(name.find('.') + 1)});
    }
    // "UNIQUE constraint failed: OWNER.TABLE.COL1, OWNER.TABLE.COL2"
    std::vector<std::string> cols;
    std::string table;
    const size_t colon = detail.find(": ");
    size_t start = colon == std::string::npos ? 0 : colon + 2;
    while (start < detail.size()) {
        size_t end = detail.find(", ", start);
        if (end == std::string::npos) end = detail.size();
        const std::string item = detail.substr(start, end - start);
        const size_t dot = item.rfind('.');
        if (dot != std::string::npos) {
            table = item.substr(0, dot);
            cols.push_back(item.substr(dot + 1));
        }
        start = end + 2;
    }
    std::sort(cols.begin(), cols.end());
    const size_t dot = table.find('.');
    const CatObject* t = dot == std::string::npos ? nullptr : cat.find(table.substr(0, dot), table.substr(dot + 1));
    if (t) {
        for (const CatConstraint* k : cat.constraintsOf(*t)) {
            if ((k->type != 'P' && k->type != 'U') || !k->enabled) continue;
            std::vector<std::string> kc = k->columns;
            std::sort(kc.begin(), kc.end());
            if (kc == cols) throw oraError(1, {k->owner, k->name});
        }
        for (ObjId id : t->table.indexIds) {
            const CatObject* ix = cat.object(id);
            if (!ix || !ix->index.unique) continue;
            std::vector<std::string> ic;
            for (const CatIndexColumn& c : ix->index.columns)
                ic.push_back(c.name);
            std::sort(ic.begin(), ic.end());
            if (ic == cols) throw oraError(1, {ix->owner, ix->name});
        }
    }
    throw oraError(1, {t ? t->owner : std::string("SYS"), "SYS_C0000000"});
}

namespace {

WriteInfo::Op opOf(const sql::Statement& s)
{
    switch (s.kind) {
    case sql::StmtKind::Insert:
        return WriteInfo::Insert;
    case sql::StmtKind::Delete:
        return WriteInfo::Delete;
    default:
        return WriteInfo::Update;
    }
}

} // namespace

namespace {

std::string targetSql(const Compiled& c)
{
    const std::string table = sqlIdent(c.tr.target->storageName());
    return c.tr.targetDb->sqlSchema.empty() ? table : sqlIdent(c.tr.targetDb->sqlSchema) + "." + table;
}

// The binds of the steps, with the target's highest row key when a step asks for it.
const ora::BindSet& stepBinds(Session& session, const Compiled& c, const ora::BindSet& binds, ora::BindSet& marked)
{
    if (c.tr.rowKeyMark.empty()) return binds;
    SqliteStmt top(session.db(), "SELECT coalesce(max(" + sqlIdent(sql::kRid) + "),0) FROM " + targetSql(c));
    top.step();
    marked = binds;
    const QString name = QString::fromStdString(c.tr.rowKeyMark);
    marked[name] = ora::BindVariable{name, ora::DataType::Number, ora::BindDirection::In, ora::Value(top.i64(0))};
    return marked;
}

// The statement to run in the write transaction: the tables it only reads are read
// as its queries would read them, without other transactions' uncommitted rows.
std::shared_ptr<Compiled> readingConsistently(Session& session, Compiled& plain, const DmlRetranslate& retranslate)
{
    const std::shared_ptr<Compiled> unowned(std::shared_ptr<Compiled>{}, &plain);
    if (plain.text.empty() && !retranslate) return unowned;
    std::shared_ptr<void> snapshot;
    return transactionModel().readConsistent(session, unowned, snapshot, retranslate);
}

std::int64_t runDmlOnce(Session& session, Compiled& plain, ora::BindSet& binds, const DmlRetranslate& retranslate)
{
    TransactionModel& model = transactionModel();
    std::int64_t rows = 0;
    std::vector<ora::Row> returned;
    std::shared_ptr<Compiled> consistent;
    try {
        StatementTransaction tx(session.db(), true, &session.writeHold());
        consistent = readingConsistently(session, plain, retranslate);
        Compiled& c = *consistent;
        ora::BindSet marked;
        const ora::BindSet& inputs = stepBinds(session, c, binds, marked);
        for (size_t i = 0; i < c.tr.steps.size(); ++i) {
            WriteInfo info;
            info.op = opOf(*plain.ast);
            info.table = c.tr.target;
            info.db = c.tr.targetDb;
            info.sql = c.tr.steps[i];
            model.beforeWrite(session, info);
            struct Failed
            {
                Session& session;
                const WriteInfo& info;
                bool ended = false;
                ~Failed()
                {
                    if (!ended) transactionModel().writeFailed(session, info);
                }
            } failed{session, info};
            PreparedUse use(session.db(), c, i, c.tr.steps[i]);
            sqlite3_stmt* st = use.get();
            bindAll(st, c.tr.binds, inputs);
            std::int64_t stepRows = 0;
            while (true) {
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_DONE) break;
                if (rc != SQLITE_ROW) throwSqliteError(session.db(), rc);
                ++stepRows;
                if (c.tr.returning.empty()) continue;
                ora::Row row;
                const int n = int(c.tr.returning.size());
                for (int k = 0; k < n; ++k)
                    row.push_back(columnValue(st, k, c.tr.returning[size_t(k)].type));
                row.emplace_back(std::int64_t(sqlite3_column_int64(st, n)));
                returned.push_back(std::move(row));
            }
            if (c.tr.returning.empty() || i + 1 < c.tr.steps.size()) stepRows = sqlite3_changes(session.db());
            rows += stepRows;
            model.afterWrite(session, info, stepRows);
            failed.ended = true;
        }
        tx.commit();
    } catch (const UniqueViolation& u) {
        raiseUniqueViolation(session, u.detail());
    }
    session.setInTransaction(true);
    const Compiled& c = plain;
    if (!c.tr.returning.empty()) {
        if (returned.size() > 1) throw oraError(1422);
        for (size_t k = 0; k < c.tr.returning.size(); ++k) {
            const sql::ReturnTarget& rt = c.tr.returning[k];
            ora::BindVariable& var = binds[QString::fromStdString(rt.bind)];
            var.name = QString::fromStdString(rt.bind);
            if (returned.empty()) {
                var.value = ora::Value();
                continue;
            }
            ora::Value v = returned[0][k];
            if (!rt.column.empty()) {
                LobTarget target;
                target.tableSql = targetSql(c);
                target.column = rt.column;
                target.rowKey = returned[0].back().asInt();
                if (c.tr.targetDb->sqlSchema.empty()) target.tableId = c.tr.target->id;
                target.clob = rt.type == SqlType::Clob;
                const std::shared_ptr<ora::LobLocator>& current = v.isLob() ? v.asLob() : nullptr;
                if (target.clob)
                    v = ora::Value(std::shared_ptr<ora::LobLocator>(std::make_shared<RowLob>(
                        session.handle(), target, current ? current->readText() : QString())));
                else
                    v = ora::Value(std::shared_ptr<ora::LobLocator>(std::make_shared<RowLob>(
                        session.handle(), target, current ? current->readBytes() : QByteArray())));
            }
            var.value = v;
        }
    }
    return rows;
}

} // namespace

namespace {

DmlTriggerHandler& dmlTriggerHandler()
{
    static DmlTriggerHandler handler;
    return handler;
}

// The server refuses to change a table of this database whose tablespace is read only;
// a temporary table's rows live in the temporary tablespace.
void refuseReadOnlyTarget(Session& session, const Compiled& c)
{
    if (!c.tr.target || !c.tr.targetDb || !c.tr.targetDb->sqlSchema.empty()) return;
    if (c.tr.target->table.temporary != 0) return;
    const auto& readOnly = session.catalog().readOnlyTablespaces;
    const auto file = readOnly.find(c.tr.target->table.tablespace);
    if (file == readOnly.end()) return;
    const std::string number = std::to_string(file->second.number);
    throw OraError(372, "ORA-00372: file " + number + " cannot be modified at this time\nORA-01110: data file " +
                            number + ": '" + session.instance().filePath(file->second.name) + "'");
}

} // namespace

void setDmlTriggerHandler(DmlTriggerHandler handler)
{
    dmlTriggerHandler() = std::move(handler);
}

std::int64_t runDml(Session& session, Compiled& c, ora::BindSet& binds, const DmlRetranslate& retranslate)
{
    refuseReadOnlyTarget(session, c);
    if (const DmlTriggerHandler& triggers = dmlTriggerHandler())
        if (std::optional<std::int64_t> rows = triggers(session, c, binds)) return *rows;
    return withLockRetry(session, [&] { return runDmlOnce(session, c, binds, retranslate); });
}

void writeLob(Session& session, const LobTarget& target, const ora::Value& value)
{
    const std::string sql = "UPDATE " + target.tableSql + " SET " + sqlIdent(target.column) + "=?1 WHERE " +
                            sqlIdent(sql::kRid) + "=?2";
    WriteInfo info;
    info.op = WriteInfo::LobWrite;
    info.sql = sql;
    if (target.tableId) info.table = session.catalog().object(target.tableId);
    withLockRetry(session, [&] {
        StatementTransaction tx(session.db(), true);
        transactionModel().beforeWrite(session, info);
        SqliteStmt st(session.db(), sql);
        bindValue(st.handle(), 1, value);
        st.bind(2, target.rowKey);
        st.run();
        transactionModel().afterWrite(session, info, 1);
        tx.commit();
    });
    session.setInTransaction(true);
}

} // namespace inst
