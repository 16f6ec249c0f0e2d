#include "Triggers.h"

#include "Calls.h"
#include "Runtime.h"
#include "StmtNodes.h"
#include "UnitCache.h"
#include "UnitDdl.h"
#include "engine/DmlPath.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

namespace inst::plsql {

namespace {

const std::vector<TriggerRecord>& emptyList()
{
    static const std::vector<TriggerRecord> none;
    return none;
}

// What the statement does to the table, as triggers see it.
struct Statement
{
    char event = 'I';
    const sql::ObjectName* table = nullptr;
    std::string alias;
    const sql::Expr* where = nullptr;
    std::string currentOf;
    const sql::InsertStmt* insert = nullptr;
    const sql::UpdateStmt* update = nullptr;
    const sql::Returning* returning = nullptr;
};

std::optional<Statement> describe(const sql::Statement& s)
{
    Statement d;
    switch (s.kind) {
    case sql::StmtKind::Insert: {
        const auto& i = static_cast<const sql::InsertStmt&>(s);
        d.event = 'I';
        d.table = &i.table;
        d.insert = &i;
        d.returning = &i.returning;
        return d;
    }
    case sql::StmtKind::Update: {
        const auto& u = static_cast<const sql::UpdateStmt&>(s);
        for (const sql::SetClause& set : u.sets)
            if (set.columns.size() != 1) return std::nullopt;
        d.event = 'U';
        d.table = &u.table;
        d.alias = u.alias;
        d.where = u.where.get();
        d.currentOf = u.currentOf;
        d.update = &u;
        d.returning = &u.returning;
        return d;
    }
    case sql::StmtKind::Delete: {
        const auto& x = static_cast<const sql::DeleteStmt&>(s);
        d.event = 'D';
        d.table = &x.table;
        d.alias = x.alias;
        d.where = x.where.get();
        d.currentOf = x.currentOf;
        d.returning = &x.returning;
        return d;
    }
    default:
        return std::nullopt;
    }
}

bool firesFor(const TriggerRecord& t, const Statement& s)
{
    if (!t.enabled) return false;
    if (s.event == 'I') return t.onInsert;
    if (s.event == 'D') return t.onDelete;
    if (!t.onUpdate) return false;
    if (t.updateColumns.empty()) return true;
    for (const sql::SetClause& set : s.update->sets)
        for (const std::string& c : t.updateColumns)
            if (set.columns[0] == c) return true;
    return false;
}

// The statements that read the rows and write them one at a time.
struct Plan
{
    const CatObject* table = nullptr;
    std::string select; // INSERT: the new rows; UPDATE, DELETE: key, old row, new values of SET
    std::vector<std::string> binds;
    std::vector<SqlType> selectTypes;
    std::vector<int> setColumns; // UPDATE: the column each SET value goes to
    std::string write;           // one row: INSERT ?1..?n; UPDATE ?1..?n WHERE key ?n+1; DELETE WHERE key ?1
    std::string returning;       // the RETURNING values of the row with key ?1
    std::vector<sql::ReturnTarget> returnTargets;
    std::vector<std::string> returnBinds;
};

std::string columnList(const CatObject& table)
{
    std::string s;
    for (const CatColumn& c : table.columns)
        s += (s.empty() ? "" : ",") + sqlIdent(c.name);
    return s;
}

sql::TExpr parameter(int index, SqlType type)
{
    sql::TExpr v;
    v.sql = "?" + std::to_string(index);
    v.type = type;
    v.isBind = true;
    return v;
}

Plan makePlan(Session& session, const Statement& st, const sql::OuterResolver& resolver)
{
    sql::Translator t(session);
    if (resolver) t.setOuterResolver(resolver);
    std::vector<std::string> names;
    if (!st.table->schema.empty()) names.push_back(st.table->schema);
    names.push_back(st.table->name);
    const char* privilege = st.event == 'I' ? "INSERT" : st.event == 'U' ? "UPDATE" : "DELETE";
    const sql::Translator::ResolvedTable rt = t.resolveTable(names, st.table->link, st.table->pos, privilege);
    const CatObject& table = *rt.object;
    Plan p;
    p.table = &table;
    const std::string storage = sqlIdent(table.storageName());
    sql::Scope scope;
    sql::Source src = t.makeSource(rt, st.alias, table.name, st.table->pos);
    const std::string alias = sqlIdent(src.sqlAlias);
    scope.sources.push_back(src);

    if (st.event == 'I') {
        const sql::InsertStmt& ins = *st.insert;
        std::vector<const CatColumn*> given;
        if (ins.columns.empty())
            for (const CatColumn& c : table.columns)
                given.push_back(&c);
        else
            for (const std::string& n : ins.columns) {
                const CatColumn* c = table.column(n);
                if (!c) throw oraError(904, {n}, ins.table.pos);
                given.push_back(c);
            }
        std::vector<std::string> values(given.size());
        std::string from;
        sql::Scope none;
        if (ins.query) {
            const sql::QueryResult q = t.translateQuery(*ins.query, nullptr);
            if (q.columns.size() != given.size()) throw oraError(q.columns.size() > given.size() ? 913 : 947);
            for (size_t i = 0; i < given.size(); ++i)
                values[i] = "\"$s\"." + sqlIdent("c" + std::to_string(i + 1));
            from = " FROM (" + q.sql + ") AS \"$s\"";
        } else {
            if (ins.values.size() != given.size()) throw oraError(ins.values.size() > given.size() ? 913 : 947);
            for (size_t i = 0; i < given.size(); ++i)
                values[i] = ins.values[i]->kind == sql::ExprKind::Default ? t.defaultValue(table, *given[i]).sql
                                                                          : t.expr(*ins.values[i], none).sql;
        }
        std::string items;
        for (const CatColumn& c : table.columns) {
            const auto it = std::find(given.begin(), given.end(), &c);
            const std::string v = it != given.end() ? values[size_t(it - given.begin())] : t.defaultValue(table, c).sql;
            items += (items.empty() ? "" : ",") + v;
            p.selectTypes.push_back(c.type.sqlType());
        }
        p.select = "SELECT " + items + from;
        std::string params;
        int i = 0;
        for (const CatColumn& c : table.columns)
            params += (params.empty() ? "" : ",") + t.storeValue(table, c, parameter(++i, c.type.sqlType()), true);
        p.write = "INSERT INTO " + storage + "(" + columnList(table) + ") VALUES (" + params + ")";
    } else {
        std::string items = alias + "." + sqlIdent(sql::kRid);
        p.selectTypes.push_back(SqlType::Number);
        for (const CatColumn& c : table.columns) {
            items += "," + alias + "." + sqlIdent(c.name);
            p.selectTypes.push_back(c.type.sqlType());
        }
        if (st.update)
            for (const sql::SetClause& set : st.update->sets) {
                const CatColumn* c = table.column(set.columns[0]);
                if (!c) throw oraError(904, {set.columns[0]}, set.pos);
                p.setColumns.push_back(int(c - table.columns.data()));
                const sql::TExpr v = set.value->kind == sql::ExprKind::Default ? t.defaultValue(table, *c)
                                                                               : t.expr(*set.value, scope);
                items += "," + v.sql;
                p.selectTypes.push_back(v.type == SqlType::Unknown ? c->type.sqlType() : v.type);
            }
        const std::string where = t.dmlWhere(st.where, st.currentOf, scope, rt, st.alias);
        p.select = "SELECT " + items + " FROM " + src.fromSql + " AS " + alias + (where.empty() ? "" : " WHERE " + where);
        if (st.event == 'U') {
            std::string sets;
            int i = 0;
            for (const CatColumn& c : table.columns)
                sets += (sets.empty() ? "" : ",") + sqlIdent(c.name) + "=" +
                        t.storeValue(table, c, parameter(++i, c.type.sqlType()), false);
            p.write = "UPDATE " + storage + " SET " + sets + " WHERE " + sqlIdent(sql::kRid) + "=?" +
                      std::to_string(i + 1);
        } else {
            p.write = "DELETE FROM " + storage + " WHERE " + sqlIdent(sql::kRid) + "=?1";
        }
    }
    p.binds = t.binds();
    if (st.returning && !st.returning->empty()) {
        sql::Translator rtr(session);
        if (resolver) rtr.setOuterResolver(resolver);
        const sql::Translator::ResolvedTable again = rtr.resolveTable(names, st.table->link, st.table->pos, "");
        sql::Scope rs;
        sql::Source rsrc = rtr.makeSource(again, st.alias, table.name, st.table->pos);
        rs.sources.push_back(rsrc);
        std::string items;
        for (size_t i = 0; i < st.returning->exprs.size(); ++i) {
            const sql::TExpr v = rtr.expr(*st.returning->exprs[i], rs);
            items += (items.empty() ? "" : ",") + v.sql;
            sql::ReturnTarget target;
            target.bind = rtr.intoBind(*st.returning->into[i]);
            target.type = v.type;
            p.returnTargets.push_back(target);
        }
        const int key = int(rtr.binds().size()) + 1;
        p.returning = "SELECT " + items + " FROM " + rsrc.fromSql + " AS " + sqlIdent(rsrc.sqlAlias) + " WHERE " +
                      sqlIdent(rsrc.sqlAlias) + "." + sqlIdent(sql::kRid) + "=?" + std::to_string(key);
        p.returnBinds = rtr.binds();
    }
    return p;
}

// The plan as the statement's queries read: the tables it reads that other
// transactions changed through their before-images, the rows it writes chosen
// as a query would choose them. Inside the statement's write transaction.
Plan consistentPlan(Session& session, Compiled& c, const Statement& st, const sql::OuterResolver& resolver)
{
    std::optional<Plan> consistent;
    const std::shared_ptr<Compiled> plain(std::shared_ptr<Compiled>{}, &c);
    std::shared_ptr<void> snapshot;
    transactionModel().readConsistent(session, plain, snapshot, [&] {
        consistent = makePlan(session, st, resolver);
        return plain;
    });
    return consistent ? std::move(*consistent) : makePlan(session, st, resolver);
}

void bindNamed(sqlite3_stmt* st, const std::vector<std::string>& names, const ora::BindSet& binds)
{
    for (size_t i = 0; i < names.size(); ++i) {
        auto it = binds.find(QString::fromStdString(names[i]));
        if (it == binds.end()) throw oraError(1008);
        bindSqlite(st, int(i) + 1, fromOra(it->second.value));
    }
}

// Runs one trigger; its failure comes back as the server words it.
void fire(Runtime& rt, const TriggerRecord& t, TriggerRow& row)
{
    std::shared_ptr<CompiledUnit> unit = rt.units().trigger(t.id);
    const std::string name = t.owner + "." + t.name;
    if (!unit || !unit->ok())
        throw OraError(4098, "ORA-04098: trigger '" + name + "' is invalid and failed re-validation");
    const CatObject* owner = rt.session().catalog().find(t.owner, t.name, namespaceOf(kTrigger));
    RightsScope rights(rt, owner ? owner->ownerId : -1);
    try {
        if (unit->when && t.rowLevel) {
            Frame whenFrame(rt, 0);
            whenFrame.row = &row;
            const std::optional<bool> go = truthOf(unit->when->eval(whenFrame));
            if (!go || !*go) return;
        }
        Frame frame(rt, unit->main->frameSize);
        frame.code = unit->main.get();
        frame.row = &row;
        runBody(*unit->main, frame);
    } catch (const PlException& e) {
        OraError err = e.toOraError();
        throw OraError(err.code(), err.text() + "\nORA-04088: error during execution of trigger '" + name + "'");
    } catch (const OraError& e) {
        throw OraError(e.code(), e.text() + "\nORA-04088: error during execution of trigger '" + name + "'");
    }
}

} // namespace

const std::vector<TriggerRecord>& TriggerSet::of(Runtime& rt, ObjId table)
{
    if (version_ != rt.catalogVersion()) {
        byTable_.clear();
        for (TriggerRecord& t : readTriggers(rt.db(), 0))
            byTable_[t.table].push_back(std::move(t));
        version_ = rt.catalogVersion();
    }
    auto it = byTable_.find(table);
    return it == byTable_.end() ? emptyList() : it->second;
}

void checkNotMutating(Runtime& rt, const std::set<ObjId>& tables)
{
    for (ObjId id : rt.mutating()) {
        if (!tables.count(id)) continue;
        const CatObject* t = rt.session().catalog().object(id);
        raiseOra(4091, {t ? t->owner : std::string(), t ? t->name : std::string()});
    }
}

std::optional<std::int64_t> runWithTriggers(Runtime& rt, inst::Compiled& c, ora::BindSet& binds,
                                            const sql::OuterResolver& resolver)
{
    if (!c.tr.target || (c.tr.targetDb && c.tr.targetDb->remote)) return std::nullopt;
    const std::optional<Statement> st = describe(*c.ast);
    if (!st) return std::nullopt;
    // Copies: a trigger's own DDL would reload the trigger set under us.
    std::vector<TriggerRecord> statementBefore, rowBefore, rowAfter, statementAfter;
    for (const TriggerRecord& t : rt.triggers().of(rt, c.tr.target->id)) {
        if (!firesFor(t, *st)) continue;
        const bool before = t.timing == "BEFORE";
        (t.rowLevel ? (before ? rowBefore : rowAfter) : (before ? statementBefore : statementAfter)).push_back(t);
    }
    if (statementBefore.empty() && rowBefore.empty() && rowAfter.empty() && statementAfter.empty()) return std::nullopt;

    Session& s = rt.session();
    rt.retainCatalog(s.catalogPtr());
    std::set<std::string> updated;
    if (st->update)
        for (const sql::SetClause& set : st->update->sets)
            updated.insert(set.columns[0]);

    std::int64_t rows = 0;
    std::vector<ora::Row> returned;
    Plan plan;
    withLockRetry(s, [&] {
        rows = 0;
        returned.clear();
        StatementTransaction tx(s.db(), true);
        plan = consistentPlan(s, c, *st, resolver);
        const CatObject& table = *plan.table;
        std::vector<std::string> columnNames;
        for (const CatColumn& col : table.columns)
            columnNames.push_back(col.name);
        const size_t n = table.columns.size();
        TriggerRow statementRow;
        statementRow.event = st->event;
        statementRow.updatedColumns = updated;
        statementRow.columnNames = &columnNames;
        for (const TriggerRecord& t : statementBefore)
            fire(rt, t, statementRow);

        std::vector<std::vector<Value>> selected;
        {
            SqliteStmt sel(s.db(), plan.select);
            bindNamed(sel.handle(), plan.binds, binds);
            while (sel.step()) {
                std::vector<Value> r;
                for (size_t i = 0; i < plan.selectTypes.size(); ++i)
                    r.push_back(fromSqlite(sel.handle(), int(i), plan.selectTypes[i]));
                selected.push_back(std::move(r));
            }
        }
        WriteInfo info;
        info.op = st->event == 'I' ? WriteInfo::Insert : st->event == 'U' ? WriteInfo::Update : WriteInfo::Delete;
        info.table = &table;
        info.db = c.tr.targetDb;
        info.sql = plan.write;
        SqliteStmt write(s.db(), plan.write);
        // The row triggers of a single-row INSERT ... VALUES may read their table.
        const bool singleRow = st->insert && !st->insert->query;
        if (!singleRow) rt.mutating().insert(table.id);
        struct Leave
        {
            Runtime& rt;
            ObjId id;
            bool entered;
            ~Leave()
            {
                if (entered) rt.mutating().erase(rt.mutating().find(id));
            }
        } leave{rt, table.id, !singleRow};
        for (std::vector<Value>& r : selected) {
            TriggerRow row;
            row.event = st->event;
            row.updatedColumns = updated;
            row.columnNames = &columnNames;
            Value key;
            if (st->event == 'I') {
                row.oldValues.assign(n, Value());
                for (size_t i = 0; i < n; ++i)
                    row.newValues.push_back(convertTo(r[i], *columnPlType(table.columns[i].type), rt.nls()));
            } else {
                key = r[0];
                row.oldValues.assign(r.begin() + 1, r.begin() + 1 + long(n));
                row.newValues = st->event == 'U' ? row.oldValues : std::vector<Value>(n, Value());
                for (size_t k = 0; k < plan.setColumns.size(); ++k) {
                    const size_t col = size_t(plan.setColumns[k]);
                    row.newValues[col] = convertTo(r[1 + n + k], *columnPlType(table.columns[col].type), rt.nls());
                }
            }
            for (const TriggerRecord& t : rowBefore)
                fire(rt, t, row);
            transactionModel().beforeWrite(s, info);
            if (st->event == 'D') {
                bindSqlite(write.handle(), 1, key);
            } else {
                for (size_t i = 0; i < n; ++i)
                    bindSqlite(write.handle(), int(i) + 1, row.newValues[i]);
                if (st->event == 'U') bindSqlite(write.handle(), int(n) + 1, key);
            }
            try {
                write.run();
            } catch (const UniqueViolation& u) {
                raiseUniqueViolation(s, u.detail());
            }
            transactionModel().afterWrite(s, info, 1);
            if (st->event == 'I') key = Value::integer(sqlite3_last_insert_rowid(s.db()));
            ++rows;
            if (!plan.returning.empty() && st->event != 'D') {
                SqliteStmt ret(s.db(), plan.returning);
                bindNamed(ret.handle(), plan.returnBinds, binds);
                bindSqlite(ret.handle(), int(plan.returnBinds.size()) + 1, key);
                if (ret.step()) {
                    ora::Row values;
                    for (size_t i = 0; i < plan.returnTargets.size(); ++i)
                        values.push_back(toOra(fromSqlite(ret.handle(), int(i), plan.returnTargets[i].type)));
                    returned.push_back(std::move(values));
                }
            }
            for (const TriggerRecord& t : rowAfter)
                fire(rt, t, row);
        }
        for (const TriggerRecord& t : statementAfter)
            fire(rt, t, statementRow);
        tx.commit();
        return rows;
    });
    s.setInTransaction(true);
    if (!plan.returnTargets.empty()) {
        if (returned.size() > 1) throw oraError(1422);
        for (size_t k = 0; k < plan.returnTargets.size(); ++k) {
            ora::BindVariable& v = binds[QString::fromStdString(plan.returnTargets[k].bind)];
            v.name = QString::fromStdString(plan.returnTargets[k].bind);
            v.value = returned.empty() ? ora::Value() : returned[0][k];
        }
    }
    return rows;
}

} // namespace inst::plsql
