#include "Dynamic.h"

#include "CursorNodes.h"
#include "PlsqlEngine.h"
#include "Runtime.h"
#include "SqlRun.h"
#include "engine/Compiled.h"
#include "engine/DmlPath.h"
#include "engine/Executor.h"
#include "engine/Session.h"
#include "engine/SqlTrace.h"
#include "engine/TransactionModel.h"
#include "engine/ddl/Ddl.h"
#include "sql/Lexer.h"
#include "storage/Sqlite.h"

namespace inst::plsql {

namespace {

bool isBlock(const std::string& text)
{
    const std::vector<sql::Token> toks = sql::tokenize(text);
    return !toks.empty() && (toks[0].isWord("BEGIN") || toks[0].isWord("DECLARE"));
}

// The distinct bind names of a text in order of first appearance.
std::vector<std::string> bindNamesOf(const std::string& text)
{
    std::vector<std::string> names;
    for (const sql::Token& t : sql::tokenize(text))
        if (t.kind == sql::Tok::Bind && std::find(names.begin(), names.end(), t.text) == names.end())
            names.push_back(t.text);
    return names;
}

ora::BindSet bindSetOf(const std::vector<std::string>& names, const std::vector<Value>& values)
{
    if (values.size() < names.size()) throw oraError(1008);
    ora::BindSet set;
    for (size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        ora::BindVariable& v = set[name];
        v.name = name;
        v.value = toOra(values[i]);
    }
    return set;
}

std::vector<std::vector<Value>> runQueryRows(Session& s, const std::shared_ptr<inst::Compiled>& c,
                                            const std::vector<Value>& values, size_t maxRows)
{
    std::vector<SqlType> types;
    for (const sql::ResultColumn& col : c->tr.columns)
        types.push_back(col.type);
    return queryRows(s, c, values, types, false, maxRows).rows;
}

} // namespace

std::vector<std::string> dynamicBindNames(Frame& f, const std::string& text)
{
    if (isBlock(text)) return bindNamesOf(text);
    RightsScope rights(f.rt, f.code ? f.code->ownerId : -1);
    return f.rt.session().compile(text)->tr.binds;
}

DynamicResult runDynamic(Frame& f, const std::string& text, std::vector<Value>& binds, size_t maxRows)
{
    Session& s = f.rt.session();
    RightsScope rights(f.rt, f.code ? f.code->ownerId : -1);
    DynamicResult r;
    if (isBlock(text)) {
        const std::vector<std::string> names = bindNamesOf(text);
        ora::BindSet set = bindSetOf(names, binds);
        runBlockText(f.rt, text, set);
        for (size_t i = 0; i < names.size(); ++i)
            binds[i] = fromOra(set[QString::fromStdString(names[i])].value);
        return r;
    }
    TraceCall trace(s);
    const std::uint64_t misses = s.compileMisses();
    std::shared_ptr<inst::Compiled> c = s.compile(text);
    trace.parsed(*c, s.compileMisses() != misses);
    switch (c->kind) {
    case ora::StatementKind::Query:
        r.isQuery = true;
        r.rows = runQueryRows(s, c, binds, maxRows);
        r.rowsProcessed = std::int64_t(r.rows.size());
        break;
    case ora::StatementKind::Dml: {
        if (c->ast->kind == sql::StmtKind::LockTable) {
            runLockTable(s, static_cast<const sql::LockTableStmt&>(*c->ast));
            break;
        }
        ora::BindSet set = bindSetOf(c->tr.binds, binds);
        r.rowsProcessed = inst::runDml(s, *c, set);
        for (const sql::ReturnTarget& rt : c->tr.returning)
            r.returning.push_back(fromOra(set[QString::fromStdString(rt.bind)].value));
        break;
    }
    case ora::StatementKind::PlSql: {
        // CREATE TRIGGER texts hold :NEW and :OLD, which are no binds.
        const auto& unit = static_cast<const sql::PlsqlStmt&>(*c->ast);
        const bool takesBinds = unit.unit == sql::PlsqlStmt::Block || unit.unit == sql::PlsqlStmt::Call;
        ora::BindSet set = takesBinds ? bindSetOf(bindNamesOf(text), binds) : ora::BindSet();
        executePlsql(s, *c, set);
        break;
    }
    default:
        runDdl(s, *c->ast);
        break;
    }
    trace.executed(r.isQuery ? 0 : r.rowsProcessed);
    if (r.isQuery) trace.fetched(r.rowsProcessed);
    ImplicitCursor& sc = f.rt.sqlCursor();
    sc.executed = true;
    sc.rowCount = r.rowsProcessed;
    return r;
}

std::shared_ptr<CursorState> openDynamicCursor(Frame& f, const std::string& text, const std::vector<Value>& binds)
{
    Session& s = f.rt.session();
    RightsScope rights(f.rt, f.code ? f.code->ownerId : -1);
    std::shared_ptr<inst::Compiled> c = s.compile(text);
    if (c->kind != ora::StatementKind::Query) throw PlException(6504, "ORA-06504: PL/SQL: Return types of Result Set "
                                                                      "variables or query do not match");
    auto cursor = std::make_shared<CursorState>();
    cursor->rows = runQueryRows(s, c, binds, SIZE_MAX);
    for (const sql::ResultColumn& col : c->tr.columns) {
        cursor->columnNames.push_back(col.name);
        cursor->columnTypes.push_back(col.type);
    }
    cursor->open = true;
    return cursor;
}

Flow ExecuteImmediateEx::run(Frame& f) const
{
    const Value t = text->eval(f);
    std::vector<Value> values;
    for (size_t i = 0; i < usingValues.size(); ++i)
        values.push_back(usingValues[i] ? usingValues[i]->eval(f) : Value());
    DynamicResult r = runDynamic(f, textOf(t, f.rt.nls()), values, into.empty() ? 0 : 2);
    if (!into.empty()) {
        if (!r.isQuery) throw PlException(1007, "ORA-01007: variable not in select list");
        if (r.rows.empty()) throw PlException(1403, "ORA-01403: no data found");
        if (r.rows.size() > 1)
            throw PlException(1422, "ORA-01422: exact fetch returns more than requested number of rows");
        storeRow(f, r.rows[0], into);
    }
    for (size_t i = 0; i < returningInto.size() && i < r.returning.size(); ++i)
        returningInto[i]->assign(f, r.returning[i]);
    for (size_t i = 0; i < usingOut.size(); ++i)
        if (usingOut[i]) usingOut[i]->assign(f, values[i]);
    return {};
}

} // namespace inst::plsql
