#include "SqlRun.h"

#include "Runtime.h"
#include "SqlEval.h"
#include "SqlFunctions.h"
#include "Triggers.h"
#include "engine/Compiled.h"
#include "engine/DmlPath.h"
#include "engine/Session.h"
#include "engine/SqlTrace.h"
#include "engine/TransactionModel.h"
#include "storage/Sqlite.h"

#include <optional>

namespace inst::plsql {

sql::OuterResolver recordedResolver(SqlCode& code)
{
    // The same names give the same binds: a later translation reads the record.
    return [&code](const std::vector<std::string>& names, int pos) -> std::optional<sql::OuterName> {
        auto it = code.resolved.find(resolvedKey(names, pos));
        if (it == code.resolved.end()) return std::nullopt;
        return sql::OuterName{it->second, code.bind(it->second)->type};
    };
}

namespace {

// The routines the code's first translation found, by the names it found them by.
UnitFunctionLookup recordedFunctions(SqlCode& code)
{
    return [&code](const std::vector<std::string>& names, int pos, size_t) -> RoutinePtr {
        auto it = code.functions.find(resolvedKey(names, pos));
        return it == code.functions.end() ? nullptr : it->second;
    };
}

// The code's statement translated again into a translation of its own, as the
// session now sees its tables (some read through before-images).
std::shared_ptr<inst::Compiled> translatedAgain(Frame& f, SqlCode& code)
{
    UnitFunctionScope functions(recordedFunctions(code));
    auto fresh = std::make_shared<inst::Compiled>();
    translateStatement(*code.compiled->ast, *fresh, f.rt.translateEnv(),
                       f.rt.dbContext(f.code ? f.code->ownerId : -1), recordedResolver(code));
    return fresh;
}

} // namespace

void refreshTranslation(Frame& f, SqlCode& code)
{
    Runtime& rt = f.rt;
    const std::int64_t version = rt.catalogVersion();
    if (code.catalogVersion == version) return;
    if (code.catalogVersion >= 0) {
        const sql::OuterResolver resolver = recordedResolver(code);
        UnitFunctionScope functions(recordedFunctions(code));
        auto fresh = std::make_shared<inst::Compiled>();
        fresh->ast = std::move(code.compiled->ast);
        code.compiled = fresh;
        translateSql(code, rt.translateEnv(), rt.dbContext(f.code ? f.code->ownerId : -1), resolver);
    }
    code.catalogVersion = version;
}

namespace {

std::vector<Value> bindValues(Frame& f, SqlCode& code)
{
    std::vector<Value> values;
    const std::vector<std::string>& names = code.compiled->tr.binds;
    values.reserve(names.size());
    for (const std::string& n : names) {
        SqlBind* b = code.bind(n);
        values.push_back(b ? b->value->eval(f) : Value());
    }
    return values;
}

} // namespace

QueryRows queryRows(Session& s, const std::shared_ptr<inst::Compiled>& plain, const std::vector<Value>& binds,
                    const std::vector<SqlType>& types, bool keys, size_t maxRows,
                    const TransactionModel::Retranslate& retranslate)
{
    if (binds.size() < plain->tr.binds.size()) throw oraError(1008);
    TransactionModel& model = transactionModel();
    QueryRows out;
    withLockRetry(s, [&] {
        out = QueryRows();
        // NEXTVAL writes the sequence and FOR UPDATE locks what it reads: one write transaction.
        std::optional<StatementTransaction> tx;
        if (plain->tr.usesSequence || plain->tr.forUpdate) tx.emplace(s.db(), true);
        std::shared_ptr<void> snapshot;
        const std::shared_ptr<inst::Compiled> c = model.readConsistent(s, plain, snapshot, retranslate);
        {
            PreparedUse use(s.db(), *c, 0, c->tr.sql);
            sqlite3_stmt* st = use.get();
            for (size_t i = 0; i < c->tr.binds.size(); ++i)
                bindSqlite(st, int(i) + 1, binds[i]);
            while (out.rows.size() < maxRows) {
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_DONE) break;
                if (rc != SQLITE_ROW) throwStepError(st, rc);
                std::vector<Value> row;
                row.reserve(types.size());
                for (size_t i = 0; i < types.size(); ++i)
                    row.push_back(fromSqlite(st, int(i), types[i]));
                out.rows.push_back(std::move(row));
                if (keys) out.keys.push_back(fromSqlite(st, int(types.size()), SqlType::Number));
            }
        }
        snapshot.reset();
        if (c->tr.forUpdate) model.forUpdate(s, c->tr.sql, c->tr.lockWait);
        if (tx) tx->commit();
    });
    if (plain->tr.forUpdate) s.setInTransaction(true);
    return out;
}

QueryRows executeQuery(Frame& f, SqlCode& code, size_t maxRows)
{
    TraceCall trace(f.rt.session());
    refreshTranslation(f, code);
    checkNotMutating(f.rt, code.compiled->tr.tables);
    trace.parsed(*code.compiled, false, code.text);
    std::vector<SqlType> types;
    for (const sql::ResultColumn& col : code.columns)
        types.push_back(col.type);
    QueryRows rows = queryRows(f.rt.session(), code.compiled, bindValues(f, code), types, code.rowKey, maxRows,
                               [&f, &code] { return translatedAgain(f, code); });
    trace.executed(0);
    trace.fetched(std::int64_t(rows.rows.size()));
    return rows;
}

std::int64_t executeDml(Frame& f, SqlCode& code, const std::vector<ReturningTarget>& returning)
{
    TraceCall trace(f.rt.session());
    refreshTranslation(f, code);
    inst::Compiled& c = *code.compiled;
    trace.parsed(c, false, code.text);
    ora::BindSet set;
    const std::vector<Value> values = bindValues(f, code);
    for (size_t i = 0; i < values.size(); ++i) {
        const QString name = QString::fromStdString(c.tr.binds[i]);
        ora::BindVariable& v = set[name];
        v.name = name;
        v.direction = ora::BindDirection::In;
        v.value = toOra(values[i]);
    }
    checkNotMutating(f.rt, c.tr.tables);
    const std::optional<std::int64_t> triggered = runWithTriggers(f.rt, c, set, recordedResolver(code));
    const std::int64_t rows =
        triggered ? *triggered
                  : inst::runDml(f.rt.session(), c, set, [&f, &code] { return translatedAgain(f, code); });
    trace.executed(rows);
    for (const ReturningTarget& r : returning) {
        auto it = set.find(QString::fromStdString(r.bind));
        r.target->assign(f, it == set.end() ? Value() : fromOra(it->second.value));
    }
    ImplicitCursor& sc = f.rt.sqlCursor();
    sc.executed = true;
    sc.rowCount = rows;
    return rows;
}

} // namespace inst::plsql
