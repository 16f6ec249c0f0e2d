#include "SqlEval.h"

#include "CompileExpr.h"
#include "ExprNodes.h"
#include "Runtime.h"
#include "SqlTreeWalk.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

namespace inst::plsql {

std::string resolvedKey(const std::vector<std::string>& names, int pos)
{
    std::string key = std::to_string(pos) + "|";
    for (const std::string& n : names)
        key += n + ".";
    return key;
}

namespace {

// Translates the expression; `resolver` names PL/SQL values.
std::string translateExpr(const sql::Expr& e, sql::TranslateEnv& env, sql::DbContext& db,
                          const sql::OuterResolver& resolver, SqlType& type, std::vector<std::string>& binds)
{
    sql::Translator t(env);
    t.setCurrentDb(&db);
    t.setOuterResolver(resolver);
    sql::Scope scope;
    const sql::TExpr te = t.expr(e, scope);
    type = te.type;
    binds = t.binds();
    return te.sql;
}

sql::OuterResolver recordedResolver(const std::map<std::string, std::string>& resolved, const std::vector<SqlBind>& binds)
{
    return [&resolved, &binds](const std::vector<std::string>& names, int pos) -> std::optional<sql::OuterName> {
        auto it = resolved.find(resolvedKey(names, pos));
        if (it == resolved.end()) return std::nullopt;
        for (const SqlBind& b : binds)
            if (b.name == it->second) return sql::OuterName{b.name, b.type};
        return std::nullopt;
    };
}

} // namespace

SqlExprEv::~SqlExprEv()
{
    if (st_) sqlite3_finalize(st_);
}

void SqlExprEv::prepare(Frame& f) const
{
    Runtime& rt = f.rt;
    const std::int64_t version = rt.catalogVersion();
    if (st_ && version_ == version) return;
    if (st_) sqlite3_finalize(st_);
    st_ = nullptr;
    std::vector<std::string> names;
    sql_ = translateExpr(*expr, rt.translateEnv(), rt.dbContext(f.code ? f.code->ownerId : -1),
                         recordedResolver(resolved, binds), result_, names);
    const std::string text = "SELECT " + sql_;
    const int rc = sqlite3_prepare_v3(rt.db(), text.data(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
    if (rc != SQLITE_OK) throwSqliteError(rt.db(), rc, text);
    version_ = version;
}

Value SqlExprEv::eval(Frame& f) const
{
    prepare(f);
    std::vector<Value> values;
    values.reserve(binds.size());
    for (const SqlBind& b : binds)
        values.push_back(b.value->eval(f));
    sqlite3_stmt* st = st_;
    SqliteStmt* temporary = nullptr;
    std::unique_ptr<SqliteStmt> own;
    if (busy_) {
        // A PL/SQL function that this expression calls evaluates it again.
        own = std::make_unique<SqliteStmt>(f.rt.db(), "SELECT " + sql_);
        temporary = own.get();
        st = temporary->handle();
    }
    struct Guard
    {
        sqlite3_stmt* st;
        bool& busy;
        bool owned;
        ~Guard()
        {
            if (!owned) {
                sqlite3_reset(st);
                busy = false;
            }
        }
    } guard{st, busy_, temporary != nullptr};
    if (!temporary) busy_ = true;
    for (size_t i = 0; i < values.size(); ++i)
        bindSqlite(st, int(i) + 1, values[i]);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        try {
            throwStepError(st, rc);
        } catch (const OraError& e) {
            // PL/SQL's own expressions report a bad number as VALUE_ERROR.
            if (e.code() == 1722) valueError("character to number conversion error");
            throw;
        }
    }
    return fromSqlite(st, 0, result_);
}

EvPtr compileSqlExpr(Compiler& c, sql::Expr& e, Scope& scope, const std::string& unresolved)
{
    auto node = std::make_unique<SqlExprEv>();
    node->expr = &e;
    node->pos = e.pos;
    SqlExprEv& n = *node;
    // PL/SQL calls and collection elements inside (SUBSTR(f(x), 1, 2)) run first.
    for (sql::ExprPtr& arg : e.args)
        bindPlsqlCallNodes(c, arg, scope, n.binds, true);
    const sql::OuterResolver resolver = [&](const std::vector<std::string>& names,
                                            int pos) -> std::optional<sql::OuterName> {
        EvPtr value = compileSqlName(c, names, pos, scope);
        if (!value) return std::nullopt;
        const std::string bind = "$" + std::to_string(n.binds.size() + 1);
        const SqlType type = value->type ? value->type->sqlType() : SqlType::Unknown;
        n.resolved[resolvedKey(names, pos)] = bind;
        n.binds.push_back({bind, std::move(value), type, nullptr});
        return sql::OuterName{bind, type};
    };
    SqlType type = SqlType::Unknown;
    std::vector<std::string> names;
    try {
        translateExpr(e, c.env().translateEnv(), c.env().db(), resolver, type, names);
    } catch (const OraError& err) {
        const int at = err.offset() >= 0 ? err.offset() : e.pos;
        if (err.code() == 904) {
            // ORA-00904: "PCK"."F": invalid identifier names what PL/SQL does not know.
            const std::string& t = err.text();
            const size_t open = t.find('"'), close = t.find("\": invalid");
            if (open != std::string::npos && close != std::string::npos && close > open) {
                std::string name = t.substr(open + 1, close - open - 1);
                for (size_t at2 = name.find("\".\""); at2 != std::string::npos; at2 = name.find("\".\""))
                    name.replace(at2, 3, ".");
                semanticError(at, plsMessage(201, {name}));
            }
        }
        if (err.code() == 904 || err.code() == 942 || err.code() == 2289) semanticError(e.pos, unresolved);
        semanticError(at, "PL/SQL: " + err.text());
    }
    // Client binds in the expression read the block's bind variables.
    std::vector<SqlBind> ordered;
    for (const std::string& name : names) {
        bool found = false;
        for (SqlBind& b : n.binds)
            if (b.name == name) {
                ordered.push_back(std::move(b));
                found = true;
            }
        if (found) continue;
        if (c.unit().kind != Unit::AnonymousBlock) semanticError(e.pos, "PLS-00049: bad bind variable '" + name + "'");
        auto bv = std::make_unique<BindVar>(c.bindIndex(name));
        bv->type = anyType();
        ordered.push_back({name, std::move(bv), SqlType::Unknown, nullptr});
    }
    n.binds = std::move(ordered);
    node->type = sqlPlType(type);
    return node;
}

} // namespace inst::plsql
