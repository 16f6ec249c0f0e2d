#include "CompileExpr.h"

#include "Calls.h"
#include "Cursor.h"
#include "CursorNodes.h"
#include "ExprNodes.h"
#include "SqlEval.h"
#include "Tokens.h"
#include "UnitLookup.h"
#include "security/PrivilegeSet.h"

#include <algorithm>

namespace inst::plsql {

using sql::Expr;
using sql::ExprKind;

namespace {

std::string joined(const std::vector<std::string>& names, size_t upTo = std::string::npos)
{
    std::string s;
    for (size_t i = 0; i < names.size() && i < upTo; ++i)
        s += (i ? "." : "") + names[i];
    return s;
}

NameRef findStored(Compiler& c, const std::vector<std::string>& names)
{
    sql::DbContext& db = c.env().db();
    size_t used = 0;
    const CatObject* obj = lookupUnit(*db.catalog, db.schemaId, names, used);
    if (!obj) return {};
    if (obj->ownerId != db.userId && obj->ownerId != db.schemaId && !db.privileges->may(*obj, "EXECUTE")) return {};
    c.addDependency(*obj);
    std::shared_ptr<UnitInterface> iface = c.env().storedInterface(*obj);
    if (!iface) semanticError(-1, plsMessage(905, {obj->owner + "." + obj->name}));
    NameRef r;
    r.unit = iface;
    r.next = used;
    if (obj->type != kPackage) {
        r.symbol = iface->scope->find(obj->name);
        return r;
    }
    if (names.size() > used) {
        r.symbol = iface->scope->find(names[used]);
        if (r.symbol) r.next = used + 1;
    }
    return r;
}

bool isBoolean(const TypeRef& t)
{
    return t && t->kind == PlType::Boolean;
}

// How well an actual of type `a` fits a formal of type `f`: 0 no, 1 by conversion, 2 exactly.
int fit(const TypeRef& f, const TypeRef& a)
{
    if (!f || !a || f->kind == PlType::Any || a->kind == PlType::Any) return 2;
    auto family = [](const PlType& t) {
        switch (t.kind) {
        case PlType::Number:
        case PlType::Integer:
            return 1;
        case PlType::Varchar:
        case PlType::Char:
        case PlType::Long:
        case PlType::Clob:
        case PlType::RowId:
            return 2;
        case PlType::Date:
        case PlType::Timestamp:
            return 3;
        case PlType::Boolean:
            return 4;
        case PlType::Raw:
        case PlType::Blob:
            return 5;
        case PlType::Record:
            return 6;
        case PlType::Collection:
            return 7;
        case PlType::RefCursor:
            return 8;
        default:
            return 9;
        }
    };
    const int ff = family(*f), fa = family(*a);
    if (ff == fa) {
        if (ff == 6 || ff == 7) return f->fields.size() == a->fields.size() || f->name == a->name ? 2 : 0;
        return 2;
    }
    if ((ff <= 3 || ff == 5) && (fa <= 3 || fa == 5)) return 1;
    return 0;
}

// Compiles the actuals of a call for one routine; false when they do not fit it.
bool bindArguments(Compiler& c, const Routine& r, std::vector<sql::ExprPtr>& actuals, Scope& scope,
                   std::vector<CallArg>& out, int& score)
{
    std::vector<sql::Expr*> byFormal(r.params.size(), nullptr);
    size_t positional = 0;
    for (sql::ExprPtr& a : actuals) {
        if (a->argName.empty()) {
            if (positional >= r.params.size()) return false;
            byFormal[positional++] = a.get();
            continue;
        }
        auto it = std::find_if(r.params.begin(), r.params.end(),
                               [&](const ParamInfo& p) { return p.name == a->argName; });
        if (it == r.params.end()) return false;
        const size_t i = size_t(it - r.params.begin());
        if (byFormal[i]) semanticError(a->pos, plsMessage(703));
        byFormal[i] = a.get();
    }
    score = 0;
    for (size_t i = 0; i < r.params.size(); ++i)
        if (!byFormal[i] && !r.params[i].defaultValue) return false;
    out.clear();
    for (size_t i = 0; i < r.params.size(); ++i) {
        const ParamInfo& p = r.params[i];
        CallArg arg;
        if (byFormal[i]) {
            if (p.mode == ParamMode::In) {
                arg.value = compileExpr(c, *byFormal[i], scope);
                const int f = fit(p.type, arg.value->type);
                if (!f) return false;
                score += f;
            } else {
                arg.target = compileTarget(c, *byFormal[i], scope);
                const int f = fit(p.type, arg.target->type);
                if (!f) return false;
                score += f;
            }
        }
        out.push_back(std::move(arg));
    }
    return true;
}

// The routine of a set of overloads that the actuals fit best.
EvPtr compileRoutineCall(Compiler& c, const Symbol& sym, std::vector<sql::ExprPtr>& actuals, Scope& scope,
                         bool asFunction, int pos, const std::string& name)
{
    RoutinePtr best;
    std::vector<CallArg> bestArgs;
    int bestScore = -1;
    bool kindMismatch = false;
    for (const RoutinePtr& r : sym.routines) {
        if (r->isFunction != asFunction) {
            kindMismatch = true;
            continue;
        }
        std::vector<CallArg> args;
        int score = 0;
        if (!bindArguments(c, *r, actuals, scope, args, score)) continue;
        if (score > bestScore) {
            best = r;
            bestArgs = std::move(args);
            bestScore = score;
        }
    }
    if (!best) {
        if (kindMismatch && std::none_of(sym.routines.begin(), sym.routines.end(),
                                         [&](const RoutinePtr& r) { return r->isFunction == asFunction; }))
            semanticError(pos, plsMessage(asFunction ? 222 : 221, {name}));
        semanticError(pos, plsMessage(306, {name}));
    }
    auto call = std::make_unique<CallEv>();
    call->pos = pos;
    call->routine = best;
    call->args = std::move(bestArgs);
    call->type = best->returnType;
    return call;
}

TargetPtr fieldOf(TargetPtr base, const std::string& field, int pos)
{
    const TypeRef t = base->type;
    if (!t || t->kind != PlType::Record) semanticError(pos, "PLS-00487: Invalid reference to variable '" + field + "'");
    const int index = t->fieldIndex(field);
    if (index < 0) semanticError(pos, plsMessage(302, {field}));
    auto r = std::make_unique<FieldTarget>(std::move(base), index);
    r->type = t->fields[size_t(index)].type;
    r->pos = pos;
    return r;
}

bool isCollectionMethod(const std::string& m)
{
    return m == "COUNT" || m == "FIRST" || m == "LAST" || m == "EXISTS" || m == "NEXT" || m == "PRIOR" ||
           m == "DELETE" || m == "EXTEND" || m == "TRIM" || m == "LIMIT";
}

EvPtr collectionMethod(TargetPtr base, const std::string& method, EvPtr arg, int pos)
{
    auto m = std::make_unique<CollectionMethod>();
    m->pos = pos;
    m->base = std::move(base);
    m->method = method;
    m->arg = std::move(arg);
    m->type = method == "EXISTS" ? booleanType() : (m->base->type->indexByText && method != "COUNT" ? varcharType()
                                                                                                       : integerType());
    return m;
}

// The variable of a symbol with the rest of the name applied: fields, :NEW columns.
EvPtr variablePath(Compiler& c, const Symbol& sym, const std::vector<std::string>& names, size_t next, int pos,
                   bool wantTarget)
{
    TargetPtr t;
    if (sym.loc.kind == VarLoc::Row) {
        if (next >= names.size()) semanticError(pos, plsMessage(382));
        const int col = sym.type->fieldIndex(names[next]);
        if (col < 0) semanticError(pos, "PLS-00049: bad bind variable '" + sym.name.substr(sym.name[0] == ':' ? 1 : 0) +
                                            "." + names[next] + "'");
        auto rv = std::make_unique<RowVar>(sym.loc.newRow, col);
        rv->type = sym.type->fields[size_t(col)].type;
        rv->readOnly = sym.constant;
        rv->pos = pos;
        t = std::move(rv);
        ++next;
    } else {
        t = c.targetFor(sym);
        t->pos = pos;
    }
    for (; next < names.size(); ++next) {
        if (t->type && t->type->kind == PlType::Collection && next + 1 == names.size() &&
            isCollectionMethod(names[next]) && !wantTarget)
            return collectionMethod(std::move(t), names[next], nullptr, pos);
        const bool readOnly = t->readOnly;
        t = fieldOf(std::move(t), names[next], pos);
        t->readOnly = readOnly;
    }
    return t;
}

EvPtr cursorAttributeOf(Compiler& c, const std::vector<std::string>& names, Scope& scope, int pos)
{
    const std::string attr(cursorAttribute(names.back()));
    std::vector<std::string> base = names;
    base.back() = std::string(cursorOfAttribute(names.back()));
    if (base.size() == 1 && base[0] == "SQL") return implicitCursorAttribute(attr, pos);
    NameRef ref = findName(c, base, scope);
    if (!ref.symbol || ref.next != base.size()) semanticError(pos, plsMessage(201, {joined(base)}));
    if (ref.symbol->kind == Symbol::Cursor) return cursorAttribute(attr, nullptr, ref.symbol->cursor, pos);
    if (ref.symbol->kind == Symbol::Variable && ref.symbol->type->kind == PlType::RefCursor)
        return cursorAttribute(attr, c.targetFor(*ref.symbol), nullptr, pos);
    semanticError(pos, plsMessage(456, {joined(base)}));
}

EvPtr constant(Value v, TypeRef t, int pos)
{
    auto e = std::make_unique<ConstEv>(std::move(v));
    e->type = std::move(t);
    e->pos = pos;
    return e;
}

EvPtr compileName(Compiler& c, Expr& e, Scope& scope, bool wantTarget)
{
    const std::vector<std::string>& names = e.names;
    if (e.op == "." && !e.args.empty()) {
        TargetPtr base = compileTarget(c, *e.args[0], scope);
        return fieldOf(std::move(base), names[0], e.pos);
    }
    if (!cursorAttribute(names.back()).empty()) return cursorAttributeOf(c, names, scope, e.pos);
    NameRef ref = findName(c, names, scope);
    if (ref.symbol) {
        const Symbol& sym = *ref.symbol;
        switch (sym.kind) {
        case Symbol::Variable:
            return variablePath(c, sym, names, ref.next, e.pos, wantTarget);
        case Symbol::Routines: {
            std::vector<sql::ExprPtr> none;
            EvPtr call = compileRoutineCall(c, sym, none, scope, true, e.pos, joined(names, ref.next));
            if (ref.next < names.size()) semanticError(e.pos, plsMessage(302, {names[ref.next]}));
            return call;
        }
        default:
            semanticError(e.pos, plsMessage(382));
        }
    }
    if (ref.unit && ref.next < names.size()) semanticError(e.pos, plsMessage(302, {names[ref.next]}));
    if (names.size() == 1) {
        const std::string& n = names[0];
        if (n == "TRUE" || n == "FALSE") return constant(Value::boolean(n == "TRUE"), booleanType(), e.pos);
        if (n == "SQLCODE") {
            auto s = std::make_unique<SqlcodeEv>();
            s->type = integerType();
            return s;
        }
        if (n == "SQLERRM") {
            auto s = std::make_unique<SqlerrmEv>();
            s->type = varcharType(512);
            return s;
        }
        if (n == "INSERTING" || n == "UPDATING" || n == "DELETING") {
            auto t = std::make_unique<TriggerEventEv>();
            t->event = n[0];
            t->type = booleanType();
            return t;
        }
    }
    return compileSqlExpr(c, e, scope, plsMessage(201, {joined(names)}));
}

EvPtr compileCall(Compiler& c, Expr& e, Scope& scope, bool asFunction)
{
    const std::vector<std::string>& names = e.names;
    NameRef ref = findName(c, names, scope);
    if (ref.symbol) {
        Symbol& sym = *ref.symbol;
        if (sym.kind == Symbol::Routines && ref.next == names.size())
            return compileRoutineCall(c, sym, e.args, scope, asFunction, e.pos, joined(names));
        if (sym.kind == Symbol::Variable && sym.type->kind == PlType::Collection) {
            TargetPtr base = c.targetFor(sym);
            std::vector<std::string> path(names.begin(), names.begin() + long(ref.next));
            if (ref.next == names.size() && e.args.size() == 1) {
                auto el = std::make_unique<ElementTarget>(std::move(base), compileExpr(c, *e.args[0], scope));
                el->type = sym.type->element;
                el->pos = e.pos;
                return el;
            }
            if (ref.next + 1 == names.size() && isCollectionMethod(names.back()) && e.args.size() <= 1)
                return collectionMethod(std::move(base), names.back(),
                                        e.args.empty() ? nullptr : compileExpr(c, *e.args[0], scope), e.pos);
        }
        if (sym.kind == Symbol::Variable && sym.type->kind == PlType::Record) {
            // A collection inside a record: rec.tab(i)
            EvPtr path = variablePath(c, sym, names, ref.next, e.pos, true);
            auto* t = dynamic_cast<Target*>(path.get());
            if (t && t->type && t->type->kind == PlType::Collection && e.args.size() == 1) {
                TargetPtr base(static_cast<Target*>(path.release()));
                const TypeRef element = base->type->element;
                auto el = std::make_unique<ElementTarget>(std::move(base), compileExpr(c, *e.args[0], scope));
                el->type = element;
                el->pos = e.pos;
                return el;
            }
        }
        if (sym.kind == Symbol::Routines) semanticError(e.pos, plsMessage(302, {names[ref.next]}));
        semanticError(e.pos, plsMessage(asFunction ? 222 : 221, {joined(names)}));
    }
    if (ref.unit && ref.next < names.size()) semanticError(e.pos, plsMessage(302, {names[ref.next]}));
    if (names.size() == 1 && names[0] == "SQLERRM" && e.args.size() == 1) {
        auto s = std::make_unique<SqlerrmEv>();
        s->code = compileExpr(c, *e.args[0], scope);
        s->type = varcharType(512);
        return s;
    }
    if (names.size() == 1 && names[0] == "UPDATING" && e.args.size() == 1 && e.args[0]->kind == ExprKind::String) {
        auto t = std::make_unique<TriggerEventEv>();
        t->event = 'U';
        t->column = sql::upperIdent(e.args[0]->text);
        t->type = booleanType();
        return t;
    }
    if (!asFunction) semanticError(e.pos, plsMessage(201, {joined(names)}));
    return compileSqlExpr(c, e, scope, plsMessage(201, {joined(names)}));
}

template <typename Node> EvPtr binaryNode(Compiler& c, Expr& e, Scope& scope, TypeRef type)
{
    auto n = std::make_unique<Node>();
    n->pos = e.pos;
    n->a = compileExpr(c, *e.args[0], scope);
    n->b = compileExpr(c, *e.args[1], scope);
    n->type = std::move(type);
    return n;
}

TypeRef arithmeticType(const Ev& a, const Ev& b, const std::string& op)
{
    const bool da = a.type && (a.type->kind == PlType::Date || a.type->kind == PlType::Timestamp);
    const bool db = b.type && (b.type->kind == PlType::Date || b.type->kind == PlType::Timestamp);
    if (da && db) return numberType();
    if ((da || db) && (op == "+" || op == "-")) return da ? a.type : b.type;
    return numberType();
}

void requireScalar(const Ev& e)
{
    if (e.type && (!e.type->isScalar() || e.type->kind == PlType::Boolean)) semanticError(e.pos, plsMessage(382));
}

void requireBoolean(const Ev& e)
{
    if (e.type && e.type->kind != PlType::Boolean && e.type->kind != PlType::Any) semanticError(e.pos, plsMessage(382));
}

} // namespace

std::string sourceText(const Compiler& c, const Expr& e)
{
    if (e.pos < 0 || e.endPos <= e.pos || size_t(e.endPos) > c.text().size()) return {};
    return c.text().substr(size_t(e.pos), size_t(e.endPos - e.pos));
}

void checkAssignable(const PlType& target, const Ev& value)
{
    const TypeRef& v = value.type;
    if (!v || v->kind == PlType::Any || target.kind == PlType::Any) return;
    if (!fit(std::make_shared<PlType>(target), v)) semanticError(value.pos, plsMessage(382));
}

NameRef findName(Compiler& c, const std::vector<std::string>& names, Scope& scope)
{
    if (names.empty()) return {};
    if (Symbol* s = scope.lookup(names[0])) return {s, nullptr, 1};
    if (names.size() >= 2) {
        for (const Scope* sc = &scope; sc; sc = sc->parent())
            if (!sc->qualifier.empty() && sc->qualifier == names[0])
                if (Symbol* s = sc->find(names[1])) return {s, nullptr, 2};
    }
    NameRef stored = findStored(c, names);
    if (stored.unit) return stored;
    // Supplied packages are SYS objects of the catalog (found above, with the
    // EXECUTE privilege checked); an instance made before they were has none.
    const size_t at = names.size() >= 2 && names[0] == "SYS" ? 1 : 0;
    std::shared_ptr<UnitInterface> pkg;
    if (!c.env().db().catalog->find(kSysUserId, names[at], 1)) pkg = c.env().suppliedPackage(names[at]);
    if (pkg) {
        NameRef r;
        r.unit = pkg;
        r.next = at + 1;
        if (names.size() > at + 1) {
            r.symbol = pkg->scope->find(names[at + 1]);
            if (r.symbol) r.next = at + 2;
        }
        return r;
    }
    if (names.size() == 1 || (names.size() == 2 && (names[0] == "STANDARD" || names[0] == "DBMS_STANDARD"))) {
        if (Symbol* s = c.standardSymbol(names.back())) return {s, nullptr, names.size()};
    }
    return {};
}

EvPtr compileExpr(Compiler& c, Expr& e, Scope& scope)
{
    switch (e.kind) {
    case ExprKind::Null:
        return constant(Value(), nullptr, e.pos);
    case ExprKind::Number: {
        fn::Number n;
        if (!fn::parseNumberText(e.text, n)) semanticError(e.pos, plsMessage(382));
        return constant(Value::number(n), numberType(), e.pos);
    }
    case ExprKind::String:
        return constant(Value::text(e.text), varcharType(int(e.text.size())), e.pos);
    case ExprKind::Bind: {
        if (c.unit().kind != Unit::AnonymousBlock)
            semanticError(e.pos, "PLS-00049: bad bind variable '" + e.text + "'");
        auto b = std::make_unique<BindVar>(c.bindIndex(e.text));
        b->type = anyType();
        b->pos = e.pos;
        return b;
    }
    case ExprKind::Name:
        return compileName(c, e, scope, false);
    case ExprKind::Call:
        return compileCall(c, e, scope, true);
    case ExprKind::Negate: {
        auto n = std::make_unique<NegateEv>();
        n->pos = e.pos;
        n->a = compileExpr(c, *e.args[0], scope);
        requireScalar(*n->a);
        n->type = numberType();
        return n;
    }
    case ExprKind::Arith: {
        auto n = std::make_unique<ArithEv>();
        n->pos = e.pos;
        n->op = e.op[0];
        n->a = compileExpr(c, *e.args[0], scope);
        n->b = compileExpr(c, *e.args[1], scope);
        requireScalar(*n->a);
        requireScalar(*n->b);
        n->type = arithmeticType(*n->a, *n->b, e.op);
        return n;
    }
    case ExprKind::Concat: {
        auto n = std::make_unique<ConcatEv>();
        n->pos = e.pos;
        for (sql::ExprPtr& a : e.args) {
            n->parts.push_back(compileExpr(c, *a, scope));
            requireScalar(*n->parts.back());
        }
        n->type = varcharType();
        return n;
    }
    case ExprKind::Compare: {
        if (!e.quantifier.empty() || e.args[0]->kind == ExprKind::RowList)
            return compileSqlExpr(c, e, scope, plsMessage(382));
        auto n = std::make_unique<CompareEv>();
        n->pos = e.pos;
        n->op = e.op;
        n->a = compileExpr(c, *e.args[0], scope);
        n->b = compileExpr(c, *e.args[1], scope);
        if (isBoolean(n->a->type) != isBoolean(n->b->type) && n->a->type && n->b->type)
            semanticError(e.pos, plsMessage(382));
        n->type = booleanType();
        return n;
    }
    case ExprKind::And:
    case ExprKind::Or: {
        auto n = std::make_unique<LogicEv>();
        n->pos = e.pos;
        n->isAnd = e.kind == ExprKind::And;
        for (sql::ExprPtr& a : e.args) {
            n->parts.push_back(compileExpr(c, *a, scope));
            requireBoolean(*n->parts.back());
        }
        n->type = booleanType();
        return n;
    }
    case ExprKind::Not: {
        auto n = std::make_unique<NotEv>();
        n->pos = e.pos;
        n->a = compileExpr(c, *e.args[0], scope);
        requireBoolean(*n->a);
        n->type = booleanType();
        return n;
    }
    case ExprKind::IsNull: {
        auto n = std::make_unique<IsNullEv>();
        n->pos = e.pos;
        n->negated = e.negated;
        n->a = compileExpr(c, *e.args[0], scope);
        n->type = booleanType();
        return n;
    }
    case ExprKind::Like: {
        auto n = std::make_unique<LikeEv>();
        n->pos = e.pos;
        n->negated = e.negated;
        n->value = compileExpr(c, *e.args[0], scope);
        n->pattern = compileExpr(c, *e.args[1], scope);
        if (e.args.size() > 2) n->escape = compileExpr(c, *e.args[2], scope);
        n->type = booleanType();
        return n;
    }
    case ExprKind::Between: {
        auto n = std::make_unique<BetweenEv>();
        n->pos = e.pos;
        n->negated = e.negated;
        n->value = compileExpr(c, *e.args[0], scope);
        n->low = compileExpr(c, *e.args[1], scope);
        n->high = compileExpr(c, *e.args[2], scope);
        n->type = booleanType();
        return n;
    }
    case ExprKind::InList: {
        if (e.args[0]->kind == ExprKind::RowList) return compileSqlExpr(c, e, scope, plsMessage(382));
        auto n = std::make_unique<InListEv>();
        n->pos = e.pos;
        n->negated = e.negated;
        n->value = compileExpr(c, *e.args[0], scope);
        for (size_t i = 1; i < e.args.size(); ++i)
            n->list.push_back(compileExpr(c, *e.args[i], scope));
        n->type = booleanType();
        return n;
    }
    case ExprKind::Case: {
        auto n = std::make_unique<CaseEv>();
        n->pos = e.pos;
        size_t i = 0;
        if (e.hasOperand) n->operand = compileExpr(c, *e.args[i++], scope);
        const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < end + 1 && i < end; i += 2) {
            n->whens.push_back(compileExpr(c, *e.args[i], scope));
            n->thens.push_back(compileExpr(c, *e.args[i + 1], scope));
            if (!n->type) n->type = n->thens.back()->type;
        }
        if (e.hasElse) {
            n->otherwise = compileExpr(c, *e.args.back(), scope);
            if (!n->type) n->type = n->otherwise->type;
        }
        return n;
    }
    default:
        return compileSqlExpr(c, e, scope, plsMessage(382));
    }
}

EvPtr compileCondition(Compiler& c, Expr& e, Scope& scope)
{
    EvPtr r = compileExpr(c, e, scope);
    requireBoolean(*r);
    return r;
}

TargetPtr compileTarget(Compiler& c, Expr& e, Scope& scope)
{
    EvPtr r;
    if (e.kind == ExprKind::Bind) {
        r = compileExpr(c, e, scope);
        c.result().bindsWritten[size_t(static_cast<BindVar&>(*r).index)] = true;
    } else if (e.kind == ExprKind::Name) {
        r = compileName(c, e, scope, true);
    } else if (e.kind == ExprKind::Call) {
        r = compileCall(c, e, scope, true);
    }
    auto* t = dynamic_cast<Target*>(r.get());
    if (!t || t->readOnly) {
        if (auto* row = dynamic_cast<RowVar*>(t)) {
            if (!row->newRow) semanticError(e.pos, "ORA-04085: cannot change the value of an OLD reference variable");
            semanticError(e.pos, "ORA-04084: cannot change NEW values for this trigger type");
        }
        semanticError(e.pos, plsMessage(363, {e.kind == ExprKind::Name ? joined(e.names) : sourceText(c, e)}));
    }
    r.release();
    return TargetPtr(t);
}

EvPtr compileProcedureCall(Compiler& c, Expr& e, Scope& scope)
{
    if (e.kind == ExprKind::Call) return compileCall(c, e, scope, false);
    if (e.kind != ExprKind::Name) semanticError(e.pos, plsMessage(221, {sourceText(c, e)}));
    const std::vector<std::string>& names = e.names;
    NameRef ref = findName(c, names, scope);
    if (ref.symbol && ref.symbol->kind == Symbol::Routines && ref.next == names.size()) {
        std::vector<sql::ExprPtr> none;
        return compileRoutineCall(c, *ref.symbol, none, scope, false, e.pos, joined(names));
    }
    if (ref.symbol && ref.symbol->kind == Symbol::Variable && ref.symbol->type->kind == PlType::Collection &&
        ref.next + 1 == names.size() && isCollectionMethod(names.back()))
        return collectionMethod(c.targetFor(*ref.symbol), names.back(), nullptr, e.pos);
    if (ref.unit && ref.next < names.size()) semanticError(e.pos, plsMessage(302, {names[ref.next]}));
    if (ref.symbol) semanticError(e.pos, plsMessage(221, {joined(names)}));
    semanticError(e.pos, plsMessage(201, {joined(names)}));
}

void refuseErrorFunctionInSql(Compiler& c, const std::vector<std::string>& names, int pos, Scope& scope)
{
    // PL/SQL's error functions have no value a SQL statement could take.
    if (names.size() != 1 || (names[0] != "SQLCODE" && names[0] != "SQLERRM")) return;
    try {
        if (findName(c, names, scope).symbol) return; // a name of the unit's own
    } catch (const SemanticError&) {
        return;
    }
    semanticError(pos, plsMessage(231, {names[0]}));
}

EvPtr compileSqlName(Compiler& c, const std::vector<std::string>& names, int pos, Scope& scope)
{
    if (!cursorAttribute(names.back()).empty()) return cursorAttributeOf(c, names, scope, pos);
    NameRef ref;
    try {
        ref = findName(c, names, scope);
    } catch (const SemanticError&) {
        return nullptr;
    }
    if (!ref.symbol) {
        if (names.size() == 1 && (names[0] == "SQLCODE" || names[0] == "SQLERRM")) {
            Expr e;
            e.kind = ExprKind::Name;
            e.names = names;
            e.pos = pos;
            return compileName(c, e, scope, false);
        }
        return nullptr;
    }
    const Symbol& sym = *ref.symbol;
    if (sym.kind == Symbol::Variable) return variablePath(c, sym, names, ref.next, pos, false);
    if (sym.kind == Symbol::Routines && ref.next == names.size()) {
        // A function without arguments gives its value to the statement.
        for (const RoutinePtr& r : sym.routines)
            if (r->isFunction && !r->native) {
                std::vector<sql::ExprPtr> none;
                return compileRoutineCall(c, sym, none, scope, true, pos, joined(names));
            }
    }
    return nullptr;
}

} // namespace inst::plsql
