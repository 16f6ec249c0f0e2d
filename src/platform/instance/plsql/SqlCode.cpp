#include "SqlCode.h"

#include "CompileExpr.h"
#include "CursorNodes.h"
#include "ExprNodes.h"
#include "SqlEval.h"
#include "SqlFunctions.h"
#include "SqlTreeWalk.h"
#include "engine/Compiled.h"

namespace inst::plsql {

using sql::ExprKind;

SqlCode::SqlCode() = default;
SqlCode::~SqlCode() = default;

const sql::Statement& SqlCode::statement() const
{
    return *compiled->ast;
}

SqlBind* SqlCode::bind(const std::string& name)
{
    for (SqlBind& b : binds)
        if (b.name == name) return &b;
    return nullptr;
}

TypeRef rowTypeOf(const std::vector<sql::ResultColumn>& columns, const std::string& name)
{
    auto t = std::make_shared<PlType>();
    t->kind = PlType::Record;
    t->name = name;
    for (const sql::ResultColumn& c : columns) {
        TypeRef ft = c.ora.name.empty() ? sqlPlType(c.type) : columnPlType(c.ora);
        t->fields.push_back({c.name, ft, nullptr});
    }
    return t;
}

void translateStatement(const sql::Statement& statement, inst::Compiled& c, sql::TranslateEnv& env,
                        sql::DbContext& db, const sql::OuterResolver& resolver)
{
    sql::Translator t(env);
    t.setCurrentDb(&db);
    t.setOuterResolver(resolver);
    switch (statement.kind) {
    case sql::StmtKind::Select:
        c.tr = t.translateSelect(*static_cast<const sql::SelectStmt&>(statement).query);
        c.kind = ora::StatementKind::Query;
        break;
    case sql::StmtKind::Insert:
        c.tr = t.translateInsert(static_cast<const sql::InsertStmt&>(statement));
        c.kind = ora::StatementKind::Dml;
        break;
    case sql::StmtKind::Update:
        c.tr = t.translateUpdate(static_cast<const sql::UpdateStmt&>(statement));
        c.kind = ora::StatementKind::Dml;
        break;
    case sql::StmtKind::Delete:
        c.tr = t.translateDelete(static_cast<const sql::DeleteStmt&>(statement));
        c.kind = ora::StatementKind::Dml;
        break;
    case sql::StmtKind::Merge:
        c.tr = t.translateMerge(static_cast<const sql::MergeStmt&>(statement));
        c.kind = ora::StatementKind::Dml;
        break;
    default:
        c.kind = ora::StatementKind::Other;
        break;
    }
}

void translateSql(SqlCode& code, sql::TranslateEnv& env, sql::DbContext& db, const sql::OuterResolver& resolver)
{
    inst::Compiled& c = *code.compiled;
    translateStatement(*c.ast, c, env, db, resolver);
    if (c.kind == ora::StatementKind::Other) return;
    code.columns = c.tr.columns;
    if (code.rowKey && !code.columns.empty()) code.columns.pop_back();
}

namespace {

// One node of bindPlsqlCallNodes.
void bindCallNode(Compiler& c, sql::ExprPtr& e, Scope& scope, std::vector<SqlBind>& binds, bool routinesToo)
{
    if (e->kind != ExprKind::Call) return;
    NameRef ref;
    try {
        ref = findName(c, e->names, scope);
    } catch (const SemanticError&) {
        return;
    }
    if (!ref.symbol || ref.next != e->names.size()) return;
    const bool element = ref.symbol->kind == Symbol::Variable && e->args.size() == 1 &&
                         ref.symbol->type->kind == PlType::Collection;
    const bool routine = routinesToo && ref.symbol->kind == Symbol::Routines;
    if (!element && !routine) return;
    EvPtr value = compileExpr(c, *e, scope);
    const std::string name = "$" + std::to_string(binds.size() + 1);
    const SqlType type = value->type ? value->type->sqlType() : SqlType::Unknown;
    auto bind = std::make_unique<sql::Expr>();
    bind->kind = ExprKind::Bind;
    bind->text = name;
    bind->pos = e->pos;
    bind->endPos = e->endPos;
    std::swap(e, bind);
    binds.push_back({name, std::move(value), type, std::move(bind)});
}

// The hidden row key a cursor for WHERE CURRENT OF reads with every row.
void addRowKey(sql::Statement& stmt)
{
    auto& q = *static_cast<sql::SelectStmt&>(stmt).query;
    if (!q.block) return;
    sql::SelectItem item;
    item.expr = std::make_unique<sql::Expr>();
    item.expr->kind = ExprKind::Name;
    item.expr->names = {sql::kRidName};
    item.alias = sql::kRidName;
    q.block->items.push_back(std::move(item));
}

} // namespace

void bindPlsqlCallNodes(Compiler& c, sql::ExprPtr& root, Scope& scope, std::vector<SqlBind>& binds,
                        bool routinesToo)
{
    walkExpr(root, [&](sql::ExprPtr& e) { bindCallNode(c, e, scope, binds, routinesToo); });
}

std::shared_ptr<SqlCode> compileSql(Compiler& c, sql::StatementPtr statement, Scope& scope, int pos,
                                    int endPos, bool withRowKey)
{
    auto code = std::make_shared<SqlCode>();
    if (pos >= 0 && endPos > pos && size_t(endPos) <= c.text().size())
        code->text = c.text().substr(size_t(pos), size_t(endPos - pos));
    code->compiled = std::make_shared<inst::Compiled>();
    walkStatement(*statement, [&](sql::ExprPtr& e) { bindCallNode(c, e, scope, code->binds, false); });
    if (withRowKey && statement->kind == sql::StmtKind::Select &&
        static_cast<sql::SelectStmt&>(*statement).query->block) {
        addRowKey(*statement);
        code->rowKey = true;
    }
    code->compiled->ast = std::move(statement);
    SqlCode& sc = *code;
    const sql::OuterResolver resolver = [&](const std::vector<std::string>& names,
                                            int at) -> std::optional<sql::OuterName> {
        EvPtr value;
        if (names.size() == 2 && names[0] == "$CURRENT_OF") {
            NameRef ref = findName(c, {names[1]}, scope);
            if (!ref.symbol || ref.symbol->kind != Symbol::Cursor) return std::nullopt;
            value = cursorRowKey(ref.symbol->cursor, pos);
        } else {
            refuseErrorFunctionInSql(c, names, at, scope);
            value = compileSqlName(c, names, at, scope);
        }
        if (!value) return std::nullopt;
        const std::string key = resolvedKey(names, at);
        if (auto it = sc.resolved.find(key); it != sc.resolved.end())
            return sql::OuterName{it->second, sc.bind(it->second)->type};
        const std::string bind = "$" + std::to_string(sc.binds.size() + 1);
        const SqlType type = value->type ? value->type->sqlType() : SqlType::Unknown;
        sc.resolved[key] = bind;
        sc.binds.push_back({bind, std::move(value), type, nullptr});
        return sql::OuterName{bind, type};
    };
    // Functions of the unit's own package, unqualified, are the unit's to name.
    UnitFunctionScope functions([&](const std::vector<std::string>& names, int at, size_t argc) -> RoutinePtr {
        refuseErrorFunctionInSql(c, names, at, scope);
        NameRef ref;
        try {
            ref = findName(c, names, scope);
        } catch (const SemanticError&) {
            return nullptr;
        }
        if (!ref.symbol || ref.unit || ref.symbol->kind != Symbol::Routines || ref.next != names.size())
            return nullptr;
        RoutinePtr r = functionFor(*ref.symbol, argc);
        if (!r || r->unitId == 0) return nullptr;
        sc.functions[resolvedKey(names, at)] = r;
        return r;
    });
    try {
        translateSql(sc, c.env().translateEnv(), c.env().db(), resolver);
    } catch (const OraError& e) {
        semanticError(e.offset() >= 0 ? e.offset() : pos, "PL/SQL: " + e.text());
    }
    for (ObjId id : sc.compiled->tr.tables)
        if (const CatObject* o = c.env().db().catalog->object(id)) c.addDependency(*o);
    // Client binds of an anonymous block read the block's bind variables.
    for (const std::string& name : sc.compiled->tr.binds) {
        if (sc.bind(name)) continue;
        if (c.unit().kind != Unit::AnonymousBlock) semanticError(pos, "PLS-00049: bad bind variable '" + name + "'");
        auto bv = std::make_unique<BindVar>(c.bindIndex(name));
        bv->type = anyType();
        sc.binds.push_back({name, std::move(bv), SqlType::Unknown, nullptr});
    }
    sc.rowType = rowTypeOf(sc.columns, "");
    return code;
}

} // namespace inst::plsql
