#include "NumberMath.h"
#include "NumberStore.h"
#include "OraError.h"
#include "OracleFunctions.h"
#include "Parser.h"
#include "StackDepth.h"
#include "Translator.h"
#include "security/PrivilegeSet.h"
#include "storage/Sqlite.h"

#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <utility>

namespace inst::sql {

namespace {

FunctionResolver& functionResolver()
{
    static FunctionResolver r;
    return r;
}

bool isNumeric(SqlType t)
{
    return t == SqlType::Number;
}

bool isTextLike(SqlType t)
{
    return isCharacter(t);
}

// Two sides of a comparison that compare as NUMBERs once made comparable.
bool comparesAsNumbers(const TExpr& l, const TExpr& r)
{
    if (l.isNull || r.isNull) return false;
    const auto convertible = [](SqlType t) {
        return t == SqlType::Number || t == SqlType::Unknown || isCharacter(t);
    };
    return (l.type == SqlType::Number && convertible(r.type) && r.type != SqlType::RowId) ||
           (r.type == SqlType::Number && convertible(l.type) && l.type != SqlType::RowId);
}

bool isOrdering(const std::string& op)
{
    return op == "<" || op == ">" || op == "<=" || op == ">=";
}

[[noreturn]] void invalidIdentifier(const std::vector<std::string>& names, int pos)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? "\".\"" : "") + names[i];
    throw oraError(904, {text}, pos);
}

void mergeFlags(TExpr& into, const TExpr& from)
{
    into.aggregate = into.aggregate || from.aggregate;
    into.hasColumns = into.hasColumns || from.hasColumns;
    if (into.ungroupedPos < 0 && from.ungroupedPos >= 0) {
        into.ungroupedPos = from.ungroupedPos;
        into.ungrouped = from.ungrouped;
    }
}

const char* const kAggregates[] = {"COUNT",      "SUM",        "MIN",       "MAX",     "AVG",      "STDDEV",
                                   "VARIANCE",   "LISTAGG",    "MEDIAN",    "STDDEV_POP", "STDDEV_SAMP",
                                   "VAR_POP",    "VAR_SAMP",   "WM_CONCAT", "GROUP_CONCAT"};

} // namespace

void setFunctionResolver(FunctionResolver resolver)
{
    functionResolver() = std::move(resolver);
}

bool isAggregateName(const std::string& name)
{
    return std::any_of(std::begin(kAggregates), std::end(kAggregates), [&](const char* a) { return name == a; });
}

bool containsAggregate(const Expr& e)
{
    if (e.kind == ExprKind::Call && !e.over && e.names.size() == 1 && isAggregateName(e.names[0])) return true;
    for (const ExprPtr& a : e.args)
        if (a && containsAggregate(*a)) return true;
    return false;
}

std::vector<const Expr*> selectList(const QueryBlock& b)
{
    std::vector<const Expr*> out;
    for (const SelectItem& it : b.items)
        out.push_back(it.expr.get());
    return out;
}

bool containsNestedAggregate(const Expr& e)
{
    const bool aggregate = e.kind == ExprKind::Call && !e.over && e.names.size() == 1 && isAggregateName(e.names[0]);
    for (const ExprPtr& a : e.args)
        if (a && (aggregate ? containsAggregate(*a) : containsNestedAggregate(*a))) return true;
    return false;
}

std::string Translator::intoBind(const Expr& target)
{
    if (target.kind == ExprKind::Bind) return target.text;
    if (target.kind == ExprKind::Name && outer_)
        if (auto o = outer_(target.names, target.pos)) return o->bindName;
    throw oraError(target.kind == ExprKind::Name ? 904 : 936,
                   target.kind == ExprKind::Name ? std::vector<std::string>{target.names.back()} : std::vector<std::string>{},
                   target.pos);
}

std::string Translator::currentOfBind(const std::string& cursor)
{
    if (outer_)
        if (auto o = outer_({"$CURRENT_OF", cursor}, -1)) return o->bindName;
    throw oraError(1001);
}

std::string Translator::convert(const TExpr& v, SqlType target) const
{
    if (v.isNull) return v.sql;
    switch (target) {
    case SqlType::Number:
        if (v.type == SqlType::Number) return v.sql;
        return "eng_num(" + v.sql + ")";
    case SqlType::Date:
    case SqlType::Timestamp:
        if (isDatetime(v.type)) return v.sql;
        return "eng_date(" + v.sql + ")";
    case SqlType::Text:
    case SqlType::Long:
    case SqlType::Clob:
        if (isTextLike(v.type)) return v.sql;
        if (isDatetime(v.type)) return "eng_dtext(" + v.sql + ")";
        return "eng_text(" + v.sql + ")";
    default:
        return v.sql;
    }
}

// ------------------------------------------------------------------ expressions

struct ExprTranslator
{
    Translator& t;
    Scope& scope;

    TExpr run(const Expr& e);
    TExpr node(const Expr& e);

    TExpr literalNumber(const Expr& e, bool negative = false);
    std::string comparison(const TExpr& l, const std::string& ls, const std::string& op, const TExpr& r,
                           const std::string& rs);
    TExpr name(const Expr& e);
    TExpr call(const Expr& e);
    TExpr arith(const Expr& e);
    TExpr compare(const Expr& e);
    TExpr likeExpr(const Expr& e);
    TExpr between(const Expr& e);
    TExpr inList(const Expr& e);
    TExpr inQuery(const Expr& e);
    TExpr caseExpr(const Expr& e);
    TExpr cast(const Expr& e);
    TExpr scalarSubquery(const Expr& e);
    std::string frame(const Over& over, TExpr& r);
    std::string frameBound(const FrameBound& b, TExpr& r);
    TExpr pseudo(const std::string& n, int pos, bool* found);
    TExpr columnRef(Scope& owner, Source& src, const SourceColumn& col);
    TExpr rowidRef(Scope& owner, Source& src, int pos);
    TExpr sequenceRef(const std::vector<std::string>& names, int pos, bool* found);
    TExpr functionCall(const Expr& e, const std::vector<std::string>& names, bool* found);
    TExpr callWith(const Expr& e, const std::vector<std::string>& names, std::vector<TExpr> args, bool* found);
    TExpr overGroups(const Expr& e);
    std::pair<std::string, std::string> comparable(TExpr& l, TExpr& r);
    std::string innerRef(Scope& owner, const std::string& innerSql);
};

TExpr Translator::starColumn(Scope& scope, Source& src, const SourceColumn& col, int pos)
{
    ExprTranslator x{*this, scope};
    TExpr r = x.columnRef(scope, src, col);
    if (r.ungroupedPos == 0) r.ungroupedPos = pos;
    return r;
}

namespace {

std::string balancedRange(const std::vector<std::string>& terms, size_t from, size_t to, const char* op)
{
    if (to - from == 1) return terms[from];
    const size_t middle = from + (to - from) / 2;
    return "(" + balancedRange(terms, from, middle, op) + op + balancedRange(terms, middle, to, op) + ")";
}

} // namespace

std::string balancedChain(const std::vector<std::string>& terms, const char* op)
{
    return terms.empty() ? std::string() : balancedRange(terms, 0, terms.size(), op);
}

namespace {

// SQLite takes at most 127 arguments in one call.
constexpr size_t kMaxCallArgs = 127;

std::string joined(const std::vector<std::string>& args, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to; ++i)
        out += (i > from ? "," : "") + args[i];
    return out;
}

// A function whose arguments may be grouped (concatenation, COALESCE, GREATEST): a longer
// list goes as nested calls, each within SQLite's limit.
std::string chainedCall(const std::string& fn, const std::vector<std::string>& args)
{
    constexpr size_t group = 100;
    if (args.size() <= group) return fn + "(" + joined(args, 0, args.size()) + ")";
    std::vector<std::string> groups;
    for (size_t i = 0; i < args.size(); i += group) {
        const size_t end = std::min(args.size(), i + group);
        groups.push_back(end - i == 1 ? args[i] : fn + "(" + joined(args, i, end) + ")");
    }
    return chainedCall(fn, groups);
}

bool isChainable(const std::string& sqliteName)
{
    return sqliteName == "ora_greatest" || sqliteName == "ora_least" || sqliteName.rfind("ora_coalesce", 0) == 0;
}

} // namespace

TExpr Translator::expr(const Expr& e, Scope& scope)
{
    ExprTranslator x{*this, scope};
    return x.run(e);
}

void requireCondition(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Compare:
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists:
        return;
    case ExprKind::Call:
        // The conditions written as calls.
        if (e.names.size() == 1 && (e.names[0] == "REGEXP_LIKE" || e.names[0] == "LNNVL")) return;
        break;
    default:
        break;
    }
    throw oraError(920, {}, e.endPos >= 0 ? e.endPos : e.pos);
}

std::string Translator::condition(const Expr& e, Scope& scope)
{
    requireCondition(e);
    return expr(e, scope).sql;
}

std::string ExprTranslator::innerRef(Scope& owner, const std::string& innerSql)
{
    if (!owner.wrap) return innerSql;
    const std::string name = owner.wrap->need(innerSql);
    if (owner.wrap->readingPrior) return owner.wrap->alias + "." + sqlIdent(owner.wrap->carry(name));
    return owner.wrap->alias + "." + sqlIdent(name);
}

TExpr ExprTranslator::columnRef(Scope& owner, Source& src, const SourceColumn& col)
{
    if (col.remoteLob) throw oraError(22992);
    TExpr r = col.info;
    r.sql = src.sqlAlias.empty() ? col.sqlRef : innerRef(owner, sqlIdent(src.sqlAlias) + "." + col.sqlRef);
    r.isBind = r.isLiteral = r.isNull = r.aggregate = false;
    r.isColumn = true;
    r.hasColumns = &owner == &scope;
    if (src.optional) r.nullable = true;
    if (owner.grouped && owner.aggregateDepth == 0 && &owner == &scope) {
        r.ungrouped = col.name;
        r.ungroupedPos = 0;
    }
    return r;
}

TExpr ExprTranslator::rowidRef(Scope& owner, Source& src, int pos)
{
    if (!src.hasRowid) throw OraError(1446, "ORA-01446: cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc.", pos);
    TExpr r;
    r.ridSql = src.sqlAlias.empty() ? sqlIdent(kRid) : innerRef(owner, sqlIdent(src.sqlAlias) + "." + sqlIdent(kRid));
    r.sql = "eng_rowid(" + std::to_string(src.rowidObject) + "," + r.ridSql + ")";
    r.type = SqlType::RowId;
    r.ora = columnTypeFor(SqlType::RowId);
    r.nullable = src.optional;
    r.rowidObject = src.rowidObject;
    r.baseTable = src.table;
    r.baseColumn = "ROWID";
    r.hasColumns = &owner == &scope;
    if (owner.grouped && owner.aggregateDepth == 0 && &owner == &scope) {
        r.ungrouped = "ROWID";
        r.ungroupedPos = pos;
    }
    return r;
}

// An expression of a grouped block that is a GROUP BY expression is grouped,
// whatever columns it reads.
TExpr ExprTranslator::run(const Expr& e)
{
    // The parser limits nesting; this holds where frames are larger than it counts on.
    if (stackRunningLow()) throw oraError(3095, {std::to_string(SqlParser::kMaxNesting)}, e.pos);
    TExpr r = node(e);
    if (r.ungroupedPos >= 0 && scope.grouped && scope.aggregateDepth == 0) {
        for (const std::string& g : scope.groupSql)
            if (g == r.sql) {
                r.ungroupedPos = -1;
                r.ungrouped.clear();
                break;
            }
    }
    return r;
}

TExpr ExprTranslator::node(const Expr& e)
{
    TExpr r;
    switch (e.kind) {
    case ExprKind::Null:
        r.sql = "NULL";
        r.isNull = r.isLiteral = true;
        return r;
    case ExprKind::Number:
        return literalNumber(e);
    case ExprKind::String:
        if (e.text.empty()) {
            r.sql = "NULL";
            r.isNull = r.isLiteral = true;
            r.type = SqlType::Text;
            return r;
        }
        r.sql = sqlText(e.text);
        r.type = SqlType::Text;
        r.isLiteral = true;
        r.literalText = e.text;
        r.nullable = false;
        r.ora.name = "CHAR";
        r.ora.length = int(QString::fromStdString(e.text).size());
        return r;
    case ExprKind::Bind:
        r.sql = t.bindRef(e.text);
        r.isBind = true;
        return r;
    case ExprKind::Name:
        return name(e);
    case ExprKind::Star:
        throw oraError(936, {}, e.pos);
    case ExprKind::Call:
        return call(e);
    case ExprKind::Negate: {
        if (e.args[0]->kind == ExprKind::Number) return literalNumber(*e.args[0], true);
        TExpr a = run(*e.args[0]);
        r.sql = "ora_neg(" + t.convert(a, SqlType::Number) + ")";
        r.type = SqlType::Number;
        r.nullable = a.nullable;
        mergeFlags(r, a);
        return r;
    }
    case ExprKind::Arith:
        return arith(e);
    case ExprKind::Concat: {
        std::vector<std::string> parts;
        bool allNotNull = false;
        for (size_t i = 0; i < e.args.size(); ++i) {
            TExpr a = run(*e.args[i]);
            if (!a.nullable) allNotNull = true;
            parts.push_back(isDatetime(a.type) ? t.convert(a, SqlType::Text) : a.sql);
            mergeFlags(r, a);
        }
        r.sql = chainedCall("eng_concat", parts);
        r.type = SqlType::Text;
        r.nullable = !allNotNull;
        r.ora.name = "VARCHAR2";
        r.ora.length = 4000;
        return r;
    }
    case ExprKind::Compare:
        return compare(e);
    case ExprKind::And:
    case ExprKind::Or: {
        std::vector<std::string> terms;
        for (const ExprPtr& arg : e.args) {
            requireCondition(*arg);
            TExpr a = run(*arg);
            terms.push_back(std::move(a.sql));
            mergeFlags(r, a);
        }
        r.sql = "(" + balancedChain(terms, e.kind == ExprKind::And ? " AND " : " OR ") + ")";
        r.type = SqlType::Number;
        return r;
    }
    case ExprKind::Not: {
        requireCondition(*e.args[0]);
        TExpr a = run(*e.args[0]);
        r.sql = "(NOT " + a.sql + ")";
        r.type = SqlType::Number;
        mergeFlags(r, a);
        return r;
    }
    case ExprKind::IsNull: {
        TExpr a = run(*e.args[0]);
        r.sql = "(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        r.type = SqlType::Number;
        r.nullable = false;
        mergeFlags(r, a);
        return r;
    }
    case ExprKind::Like:
        return likeExpr(e);
    case ExprKind::Between:
        return between(e);
    case ExprKind::InList:
        return inList(e);
    case ExprKind::InQuery:
        return inQuery(e);
    case ExprKind::Exists: {
        QueryResult q = t.translateQuery(*e.query, &scope);
        r.sql = "(EXISTS (" + q.sql + "))";
        r.type = SqlType::Number;
        r.nullable = false;
        return r;
    }
    case ExprKind::Subquery:
        return scalarSubquery(e);
    case ExprKind::Case:
        return caseExpr(e);
    case ExprKind::Prior: {
        if (!scope.hierarchical || !scope.wrap) throw OraError(976, "ORA-00976: Specified pseudocolumn or operator not allowed here.", e.pos);
        // In CONNECT BY the parent is a row of the join; elsewhere its values
        // are carried by the child row.
        WrapState& w = *scope.wrap;
        if (w.priorAlias.empty()) throw OraError(976, "ORA-00976: Specified pseudocolumn or operator not allowed here.", e.pos);
        const std::string saved = w.alias;
        if (w.outerPhase)
            w.readingPrior = true;
        else
            w.alias = w.priorAlias;
        scope.inPrior = true;
        TExpr a = run(*e.args[0]);
        scope.inPrior = false;
        w.alias = saved;
        w.readingPrior = false;
        return a;
    }
    case ExprKind::Cast:
        return cast(e);
    case ExprKind::RowList: {
        r.sql = "(";
        for (size_t i = 0; i < e.args.size(); ++i) {
            TExpr a = run(*e.args[i]);
            r.sql += (i ? "," : "") + a.sql;
            mergeFlags(r, a);
        }
        r.sql += ")";
        return r;
    }
    case ExprKind::Default:
        throw oraError(936, {}, e.pos);
    }
    throw oraError(936, {}, e.pos);
}

TExpr ExprTranslator::literalNumber(const Expr& e, bool negative)
{
    TExpr r;
    fn::Number n;
    if (!fn::parseNumberText(e.text, n)) throw oraError(1722, {}, e.pos);
    if (negative) n = fn::negateNumber(n);
    r.sql = fn::numberLiteralSql(n);
    r.type = SqlType::Number;
    r.isLiteral = true;
    r.shortNumber = !n.isWide;
    r.numberText = negative ? "-" + e.text : e.text;
    r.nullable = false;
    r.ora.name = "NUMBER";
    r.ora.length = 22;
    return r;
}

TExpr ExprTranslator::pseudo(const std::string& n, int pos, bool* found)
{
    TExpr r;
    *found = true;
    if (n == "ROWNUM") {
        if (scope.rownumSql.empty()) throw OraError(976, "ORA-00976: Specified pseudocolumn or operator not allowed here.", pos);
        r.sql = scope.rownumSql;
        r.type = SqlType::Number;
        r.shortNumber = true;
        r.isRowNum = true;
        r.nullable = false;
        r.hasColumns = true;
        return r;
    }
    if (n == "LEVEL") {
        if (scope.levelSql.empty()) throw OraError(976, "ORA-00976: Specified pseudocolumn or operator not allowed here.", pos);
        r.sql = scope.levelSql;
        r.type = SqlType::Number;
        r.shortNumber = true;
        r.nullable = false;
        r.hasColumns = true;
        return r;
    }
    DbContext& db = t.currentDb();
    if (db.remote && (n == "USER" || n == "UID")) {
        // The remote session is the link's user.
        r.sql = n == "USER" ? sqlText(db.userName) : std::to_string(db.userId);
        r.type = n == "USER" ? SqlType::Text : SqlType::Number;
        r.nullable = false;
        return r;
    }
    if (n == "USER" || n == "UID" || n == "SYSDATE" || n == "SYSTIMESTAMP" || n == "CURRENT_DATE" ||
        n == "CURRENT_TIMESTAMP" || n == "LOCALTIMESTAMP" || n == "SESSIONTIMEZONE" || n == "DBTIMEZONE") {
        auto fn = fn::resolveFunction(n, {});
        if (fn) {
            r.sql = fn->sqliteName + "()";
            r.type = fn->result;
            r.nullable = false;
            if (r.type == SqlType::Text) {
                r.ora.name = "VARCHAR2";
                r.ora.length = 128;
            }
            return r;
        }
    }
    *found = false;
    return r;
}

std::string Translator::nextvalSql(ObjId sequence)
{
    static std::atomic<std::uint64_t> statements{0};
    if (!sequenceRows_) {
        sequenceRows_ = ++statements;
        nextvalReferences_ = 0;
    }
    out_.usesSequence = true;
    return "eng_nextval(" + std::to_string(sequence) + "," + std::to_string(sequenceRows_) + "," +
           std::to_string(nextvalReferences_++) + ")";
}

void Translator::noteNextvals(const std::vector<const Expr*>& expressions)
{
    std::function<void(const Expr&)> visit = [&](const Expr& e) {
        if (e.kind == ExprKind::Name && e.names.size() > 1 && e.names.back() == "NEXTVAL") {
            try {
                const CatObject* obj = resolveTable({e.names.begin(), e.names.end() - 1}, "", e.pos, "").object;
                if (obj && obj->type == kSequence) nextvalSequences_.insert(obj->id);
            } catch (const OraError&) {
                // No sequence: the translation reports it where it stands.
            }
        }
        for (const ExprPtr& a : e.args)
            if (a) visit(*a);
    };
    for (const Expr* e : expressions)
        if (e) visit(*e);
}

TExpr ExprTranslator::sequenceRef(const std::vector<std::string>& names, int pos, bool* found)
{
    *found = false;
    TExpr r;
    const std::string& what = names.back();
    if (what != "NEXTVAL" && what != "CURRVAL") return r;
    std::vector<std::string> seqName(names.begin(), names.end() - 1);
    DbContext& db = t.currentDb();
    const CatObject* obj = nullptr;
    try {
        obj = t.resolveTable(seqName, "", pos, "").object;
    } catch (const OraError&) {
        return r;
    }
    if (!obj || obj->type != kSequence) return r;
    if (!db.privileges->may(*obj, "SELECT")) throw oraError(1031, {}, pos);
    *found = true;
    const bool rowNumber = what == "NEXTVAL" || t.takesNextval(obj->id);
    r.sql = rowNumber ? t.nextvalSql(obj->id) : "eng_currval(" + std::to_string(obj->id) + ")";
    r.type = SqlType::Number;
    r.nullable = false;
    r.ora.name = "NUMBER";
    r.ora.length = 22;
    return r;
}

TExpr ExprTranslator::name(const Expr& e)
{
    const std::vector<std::string>& n = e.names;
    // Columns of the sources of this block, then of the enclosing blocks.
    for (Scope* s = &scope; s; s = s->parent) {
        if (n.size() == 1) {
            Source* hit = nullptr;
            const SourceColumn* hitCol = nullptr;
            for (Source& src : s->sources) {
                for (const SourceColumn& c : src.columns) {
                    if (c.name != n[0] || c.hiddenUnqualified) continue;
                    if (hit) throw oraError(918, {}, e.pos);
                    hit = &src;
                    hitCol = &c;
                }
            }
            if (hit) {
                TExpr r = columnRef(*s, *hit, *hitCol);
                if (r.ungroupedPos == 0) r.ungroupedPos = e.pos;
                return r;
            }
            if (n[0] == kRidName && s == &scope) {
                for (Source& src : s->sources)
                    if (src.hasRowid) {
                        TExpr r = rowidRef(*s, src, e.pos);
                        r.sql = r.ridSql;
                        r.type = SqlType::Number;
                        r.rowidObject = 0;
                        return r;
                    }
            }
            if (n[0] == "ROWID") {
                Source* withRowid = nullptr;
                int count = 0;
                for (Source& src : s->sources)
                    if (src.hasRowid && !src.isDual) {
                        withRowid = &src;
                        ++count;
                    }
                if (count == 1) return rowidRef(*s, *withRowid, e.pos);
                if (count > 1) throw oraError(918, {}, e.pos);
            }
        } else {
            const std::string& colName = n.back();
            const std::string& qual = n[n.size() - 2];
            const std::string owner = n.size() >= 3 ? n[n.size() - 3] : std::string();
            if (n.size() <= 3) {
                for (Source& src : s->sources) {
                    if (src.alias != qual) continue;
                    if (!owner.empty() && src.owner != owner) continue;
                    if (colName == "ROWID") return rowidRef(*s, src, e.pos);
                    for (const SourceColumn& c : src.columns)
                        if (c.name == colName) {
                            TExpr r = columnRef(*s, src, c);
                            if (r.ungroupedPos == 0) r.ungroupedPos = e.pos;
                            return r;
                        }
                    invalidIdentifier(n, e.pos);
                }
            }
        }
    }
    bool found = false;
    if (n.size() == 1) {
        TExpr r = pseudo(n[0], e.pos, &found);
        if (found) return r;
    } else {
        TExpr r = sequenceRef(n, e.pos, &found);
        if (found) return r;
    }
    if (t.outer_) {
        if (auto o = t.outer_(n, e.pos)) {
            TExpr r;
            r.sql = t.bindRef(o->bindName);
            r.type = o->type;
            r.isBind = true;
            return r;
        }
    }
    TExpr r = functionCall(e, n, &found);
    if (found) return r;
    // A qualified NEXTVAL or CURRVAL that names no column is a sequence the server cannot find.
    if (n.size() > 1 && (n.back() == "NEXTVAL" || n.back() == "CURRVAL")) throw oraError(2289, {}, e.pos);
    invalidIdentifier(n, e.pos);
}

TExpr ExprTranslator::functionCall(const Expr& e, const std::vector<std::string>& names, bool* found)
{
    std::vector<TExpr> args;
    for (const ExprPtr& a : e.args)
        args.push_back(run(*a));
    return callWith(e, names, std::move(args), found);
}

TExpr ExprTranslator::callWith(const Expr& e, const std::vector<std::string>& names, std::vector<TExpr> args,
                               bool* found)
{
    *found = false;
    TExpr r;
    std::vector<SqlType> types;
    for (const TExpr& a : args)
        types.push_back(a.type);
    std::string fnName;
    if (names.size() == 1) {
        if (auto fn = fn::resolveFunction(names[0], types)) {
            if (fn->aggregate) {
                if (!scope.allowAggregates && !e.over) throw oraError(934, {}, e.pos);
                r.aggregate = !e.over;
            }
            fnName = fn->sqliteName;
            r.type = fn->result;
            for (size_t i = 0; i < args.size(); ++i)
                if ((fn->characterArgs >> i & 1) && isDatetime(args[i].type))
                    args[i].sql = t.convert(args[i], SqlType::Text);
        }
    }
    std::string lead;
    if (fnName.empty()) {
        const FunctionResolver& ext = functionResolver();
        if (!ext) return r;
        auto f = ext(t.env(), t.currentDb(), names, types, e.pos);
        if (!f) return r;
        fnName = f->sqliteName;
        r.type = f->result;
        for (const std::string& x : f->extraLeadingArgs)
            lead += x + ",";
    }
    *found = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!r.aggregate || e.over) mergeFlags(r, args[i]);
        else r.hasColumns = r.hasColumns || args[i].hasColumns;
    }
    if (isChainable(fnName) && args.size() > kMaxCallArgs) {
        std::vector<std::string> parts;
        for (const TExpr& a : args)
            parts.push_back(a.sql);
        r.sql = chainedCall(fnName, parts);
    } else {
        const size_t leading = size_t(std::count(lead.begin(), lead.end(), ','));
        if (args.size() + leading > kMaxCallArgs) throw oraError(939, {}, e.pos);
        if (args.empty() && !lead.empty()) lead.pop_back(); // no argument follows the leading ones
        r.sql = fnName + "(" + lead;
        if (e.distinct) r.sql += "DISTINCT ";
        for (size_t i = 0; i < args.size(); ++i)
            r.sql += (i ? "," : "") + args[i].sql;
        r.sql += ")";
    }
    if (r.type == SqlType::Text) {
        r.ora.name = "VARCHAR2";
        r.ora.length = 4000;
    }
    if (fnName == "count") r.shortNumber = true;
    if ((fnName == "min" || fnName == "max") && args.size() == 1 && args[0].type == SqlType::Number) {
        r.sql = numberExtreme(fnName, args[0]);
        r.shortNumber = args[0].shortNumber;
    }
    return r;
}

TExpr ExprTranslator::call(const Expr& e)
{
    const std::vector<std::string>& names = e.names;
    const std::string fn = names.size() == 1 ? names[0] : std::string();
    TExpr r;
    const bool aggregateCall = fn.size() && isAggregateName(fn) && !e.over;
    if (aggregateCall && scope.nested && scope.aggregateDepth == 0 &&
        std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return containsAggregate(*a); }))
        return overGroups(e);
    if (aggregateCall) {
        if (!scope.allowAggregates) throw oraError(934, {}, e.pos);
        if (scope.aggregateDepth > 0) throw OraError(935, "ORA-00935: group function is nested too deeply", e.pos);
        ++scope.aggregateDepth;
    }
    struct DepthGuard
    {
        Scope& s;
        bool on;
        ~DepthGuard()
        {
            if (on) --s.aggregateDepth;
        }
    } guard{scope, aggregateCall};

    if (fn == "COUNT" && e.star && !e.over) {
        r.sql = "count(*)";
        r.type = SqlType::Number;
        r.shortNumber = true;
        r.aggregate = true;
        r.nullable = false;
    } else if (fn == "DECODE") {
        if (e.args.size() < 3) throw oraError(938, {}, e.pos);
        TExpr x = run(*e.args[0]);
        mergeFlags(r, x);
        const size_t pairs = (e.args.size() - 1) / 2;
        std::vector<TExpr> results;
        r.sql = "CASE";
        SqlType resultType = SqlType::Unknown;
        std::vector<std::pair<std::string, const Expr*>> branches;
        for (size_t i = 0; i < pairs; ++i) {
            TExpr s = run(*e.args[1 + 2 * i]);
            TExpr xc = x;
            auto [ls, rs] = comparable(xc, s);
            mergeFlags(r, s);
            TExpr v = run(*e.args[2 + 2 * i]);
            if (resultType == SqlType::Unknown && !v.isNull) resultType = v.type;
            results.push_back(v);
            branches.emplace_back(" WHEN " + ls + " IS " + rs + " THEN ", nullptr);
        }
        bool hasDefault = e.args.size() % 2 == 0;
        TExpr def;
        if (hasDefault) {
            def = run(*e.args.back());
            if (resultType == SqlType::Unknown && !def.isNull) resultType = def.type;
        }
        for (size_t i = 0; i < branches.size(); ++i) {
            r.sql += branches[i].first + t.convert(results[i], resultType);
            mergeFlags(r, results[i]);
        }
        if (hasDefault) {
            r.sql += " ELSE " + t.convert(def, resultType);
            mergeFlags(r, def);
        }
        r.sql += " END";
        r.type = resultType;
        if (!results.empty()) r.ora = results[0].ora;
        if (resultType == SqlType::Text) {
            r.ora.name = "VARCHAR2";
            int len = 0;
            for (const TExpr& v : results)
                len = std::max(len, v.ora.length);
            if (hasDefault) len = std::max(len, def.ora.length);
            r.ora.length = len > 0 ? len : 4000;
        }
    } else if (fn == "NVL" || fn == "IFNULL") {
        if (e.args.size() != 2) throw oraError(909, {}, e.pos);
        TExpr a = run(*e.args[0]);
        TExpr b = run(*e.args[1]);
        const SqlType type = a.isNull || a.type == SqlType::Unknown ? b.type : a.type;
        r.sql = "coalesce(" + t.convert(a, type) + "," + t.convert(b, type) + ")";
        r.type = type;
        r.ora = a.isNull ? b.ora : a.ora;
        r.nullable = a.nullable && b.nullable;
        mergeFlags(r, a);
        mergeFlags(r, b);
    } else if (fn == "NVL2") {
        if (e.args.size() != 3) throw oraError(909, {}, e.pos);
        TExpr a = run(*e.args[0]);
        TExpr b = run(*e.args[1]);
        TExpr c = run(*e.args[2]);
        const SqlType type = b.isNull ? c.type : b.type;
        r.sql = "CASE WHEN " + a.sql + " IS NOT NULL THEN " + t.convert(b, type) + " ELSE " + t.convert(c, type) +
                " END";
        r.type = type;
        r.ora = b.ora;
        mergeFlags(r, a);
        mergeFlags(r, b);
        mergeFlags(r, c);
    } else if (fn == "COALESCE") {
        if (e.args.size() < 2) throw oraError(938, {}, e.pos);
        std::vector<TExpr> a;
        SqlType type = SqlType::Unknown;
        for (const ExprPtr& x : e.args) {
            a.push_back(run(*x));
            if (type == SqlType::Unknown && !a.back().isNull) type = a.back().type;
        }
        std::vector<std::string> parts;
        for (size_t i = 0; i < a.size(); ++i) {
            parts.push_back(t.convert(a[i], type));
            mergeFlags(r, a[i]);
        }
        r.sql = chainedCall("coalesce", parts);
        r.type = type;
        r.ora = a[0].ora;
    } else if (fn == "NULLIF") {
        if (e.args.size() != 2) throw oraError(909, {}, e.pos);
        TExpr a = run(*e.args[0]);
        TExpr b = run(*e.args[1]);
        auto [ls, rs] = comparable(a, b);
        r.sql = "nullif(" + ls + "," + rs + ")";
        r.type = a.type;
        r.ora = a.ora;
        mergeFlags(r, a);
        mergeFlags(r, b);
    } else if (fn == "TRIM" && !e.op.empty()) {
        // TRIM([LEADING|TRAILING|BOTH] [c] FROM s) as TRIM(s, c, mode)
        TExpr src = run(*e.args[0]);
        TExpr chars;
        if (e.args.size() > 1) {
            chars = run(*e.args[1]);
        } else {
            chars.sql = "' '";
            chars.type = SqlType::Text;
        }
        auto f = fn::resolveFunction("TRIM", {src.type, chars.type, SqlType::Text});
        if (!f) invalidIdentifier({"TRIM"}, e.pos);
        const std::string text = isDatetime(src.type) ? t.convert(src, SqlType::Text) : src.sql;
        r.sql = f->sqliteName + "(" + text + "," + chars.sql + "," + sqlText(e.op) + ")";
        mergeFlags(r, src);
        mergeFlags(r, chars);
        r.type = f->result;
        r.ora.name = "VARCHAR2";
        r.ora.length = src.ora.length > 0 ? src.ora.length : 4000;
    } else if (fn == "SYS_CAN_SEE" && e.args.size() == 3) {
        // Visibility of an object for the ALL_ views: the session user of the
        // database the view is read from.
        DbContext& db = t.currentDb();
        r.sql = "eng_can_see(" + std::to_string(db.dbIndex) + "," + std::to_string(db.userId);
        for (const ExprPtr& x : e.args) {
            TExpr a = run(*x);
            r.sql += "," + a.sql;
            mergeFlags(r, a);
        }
        r.sql += ")";
        r.type = SqlType::Number;
    } else if (fn == "SYS_FILE_PATH" && e.args.size() == 1) {
        // A file the catalog names relative to the instance's folder (DBA_DATA_FILES).
        TExpr a = run(*e.args[0]);
        r.sql = "eng_file_path(" + a.sql + ")";
        r.type = SqlType::Text;
        r.ora = a.ora;
        mergeFlags(r, a);
    } else if (fn == "SYS_HAS_ROLE" && e.args.size() == 1) {
        DbContext& db = t.currentDb();
        TExpr a = run(*e.args[0]);
        r.sql = "eng_has_role(" + std::to_string(db.dbIndex) + "," + std::to_string(db.userId) + "," + a.sql + ")";
        r.type = SqlType::Number;
        mergeFlags(r, a);
    } else if (e.over) {
        if (!scope.allowAnalytics || scope.aggregateDepth > 0) throw oraError(30483, {}, e.pos);
        // Its arguments and window hold no analytic function of their own.
        scope.allowAnalytics = false;
        const auto allowAgain = qScopeGuard([&] { scope.allowAnalytics = true; });
        // Analytic functions run as SQLite window functions.
        static const char* const windowFns[] = {"ROW_NUMBER", "RANK", "DENSE_RANK", "PERCENT_RANK", "CUME_DIST",
                                                "NTILE",      "LAG",  "LEAD",       "FIRST_VALUE",  "LAST_VALUE",
                                                "NTH_VALUE",  "SUM",  "COUNT",      "AVG",          "MIN",
                                                "MAX"};
        if (!std::any_of(std::begin(windowFns), std::end(windowFns), [&](const char* w) { return fn == w; }))
            invalidIdentifier(names, e.pos);
        if (e.over->withinGroup) throw oraError(904, {fn}, e.pos);
        std::string lower = fn;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // Sums of NUMBERs are decimal.
        if (fn == "SUM" || fn == "AVG") lower = "ora_" + lower;
        r.sql = lower + "(";
        if (e.star) r.sql += "*";
        // MIN and MAX of NUMBERs that may be exact decimals take them in one order.
        bool keyed = false;
        for (size_t i = 0; i < e.args.size(); ++i) {
            TExpr a = run(*e.args[i]);
            keyed = keyed ||
                    (i == 0 && (fn == "MIN" || fn == "MAX") && a.type == SqlType::Number && !a.shortNumber);
            r.sql += (i ? "," : "") + (keyed ? "ora_num_key(" + a.sql + ")" : a.sql);
            mergeFlags(r, a);
            if (i == 0 && (fn == "LAG" || fn == "LEAD" || fn == "FIRST_VALUE" || fn == "LAST_VALUE" ||
                           fn == "NTH_VALUE" || fn == "MIN" || fn == "MAX")) {
                r.type = a.type;
                r.ora = a.ora;
            }
        }
        r.sql += ") OVER (";
        if (!e.over->partition.empty()) {
            r.sql += "PARTITION BY ";
            for (size_t i = 0; i < e.over->partition.size(); ++i) {
                TExpr a = run(*e.over->partition[i]);
                r.sql += (i ? "," : "") + a.sql;
                mergeFlags(r, a);
            }
        }
        if (!e.over->order.empty()) {
            r.sql += " ORDER BY ";
            // A RANGE frame measures its offsets on a single key.
            const bool singleKey = e.over->frame && e.over->frame->range;
            for (size_t i = 0; i < e.over->order.size(); ++i) {
                const OrderItem& o = e.over->order[i];
                TExpr a = run(*o.expr);
                const bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.desc);
                const std::string direction =
                    std::string(o.desc ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
                r.sql += (i ? "," : "") +
                         numberOrderTerms(a.sql, singleKey || a.type != SqlType::Number || a.shortNumber,
                                          direction);
                mergeFlags(r, a);
            }
        }
        if (e.over->frame) r.sql += frame(*e.over, r);
        r.sql += ")";
        if (keyed) r.sql = "ora_num_unkey(" + r.sql + ")";
        if (r.type == SqlType::Unknown) r.type = SqlType::Number;
    } else {
        bool found = false;
        r = functionCall(e, names, &found);
        if (!found) invalidIdentifier(names, e.pos);
    }
    if (aggregateCall) {
        r.aggregate = true;
        r.ungroupedPos = -1;
        r.ungrouped.clear();
    }
    return r;
}

// An aggregate of aggregates: its arguments are values of each group, columns of the
// grouped rows; the call aggregates those columns into the block's one row.
TExpr ExprTranslator::overGroups(const Expr& e)
{
    NestedAggregates* nested = std::exchange(scope.nested, nullptr); // a third level is too deep
    const auto restore = qScopeGuard([&] { scope.nested = nested; });
    std::vector<TExpr> columns;
    for (const ExprPtr& arg : e.args) {
        TExpr a = run(*arg);
        if (a.ungroupedPos >= 0) throw oraError(979, {}, a.ungroupedPos);
        TExpr c = a;
        c.sql = nested->column(a.sql);
        c.aggregate = c.hasColumns = c.isBind = c.isLiteral = false;
        c.baseTable = nullptr;
        columns.push_back(std::move(c));
    }
    bool found = false;
    TExpr r = callWith(e, e.names, std::move(columns), &found);
    if (!found) invalidIdentifier(e.names, e.pos);
    // A value of the outer row: neither an aggregate of the groups nor a column of theirs.
    r.aggregate = r.hasColumns = false;
    return r;
}

TExpr ExprTranslator::arith(const Expr& e)
{
    TExpr l = run(*e.args[0]);
    TExpr rr = run(*e.args[1]);
    TExpr r;
    mergeFlags(r, l);
    mergeFlags(r, rr);
    r.nullable = l.nullable || rr.nullable;
    const std::string& op = e.op;
    const bool ld = isDatetime(l.type), rd = isDatetime(rr.type);
    if (op == "+" || op == "-") {
        if (ld && rd) {
            if (op == "+") throw oraError(932, {"NUMBER", "DATE"}, e.args[1]->pos);
            r.sql = "ora_date_sub(" + l.sql + "," + rr.sql + ")";
            r.type = SqlType::Number;
            return r;
        }
        if (ld || rd) {
            if (rd && op == "-") throw oraError(932, {"NUMBER", "DATE"}, e.args[1]->pos);
            const TExpr& num = ld ? rr : l;
            const std::string numSql = t.convert(num, SqlType::Number);
            const std::string& dateSql = ld ? l.sql : rr.sql;
            // SQLite's own + reads an exact decimal (a TEXT) as 0.
            if (!num.shortNumber)
                r.sql =
                    "ora_date_add(" + dateSql + "," + (op == "-" ? "ora_neg(" + numSql + ")" : numSql) + ")";
            else
                r.sql = ld ? "eng_dround(" + l.sql + op + numSql + ")"
                           : "eng_dround(" + numSql + op + rr.sql + ")";
            r.type = SqlType::Date;
            r.ora.name = "DATE";
            r.ora.length = 7;
            return r;
        }
    }
    // NUMBER arithmetic is decimal: the library's operators, never SQLite's binary ones.
    const char* fnName = op == "+" ? "ora_add(" : op == "-" ? "ora_sub(" : op == "*" ? "ora_mul(" : "ora_div(";
    r.sql = fnName + t.convert(l, SqlType::Number) + "," + t.convert(rr, SqlType::Number) + ")";
    r.type = SqlType::Number;
    r.ora.name = "NUMBER";
    r.ora.length = 22;
    return r;
}

// Brings both sides of a comparison to one type as the server does: text next
// to a number becomes a number, text next to a date becomes a date.
std::pair<std::string, std::string> ExprTranslator::comparable(TExpr& l, TExpr& r)
{
    auto side = [&](TExpr& a, const TExpr& other) -> std::string {
        if (a.isNull || other.isNull) return a.sql;
        // A date and a number do not compare (the left side names what was expected).
        if (isDatetime(a.type) && other.type == SqlType::Number) throw oraError(932, {"DATE", "NUMBER"});
        if (a.type == SqlType::Number && isDatetime(other.type)) throw oraError(932, {"NUMBER", "DATE"});
        if (isNumeric(other.type) && !isNumeric(a.type) && a.type != SqlType::RowId)
            return t.convert(a, SqlType::Number);
        if (isDatetime(other.type) && !isDatetime(a.type)) return t.convert(a, SqlType::Date);
        // Text next to RAW is read as hexadecimal digits.
        if (other.type == SqlType::Raw && isCharacter(a.type)) return "ora_hextoraw(" + a.sql + ")";
        // CHAR values compare blank-padded: trailing blanks of a literal do not count.
        if (a.isLiteral && a.type == SqlType::Text && other.ora.isFixedChar()) {
            QString v = QString::fromStdString(a.literalText);
            while (v.endsWith(' '))
                v.chop(1);
            if (other.isLiteral) return sqlText(v.toStdString());
            if (other.baseTable && v.size() < other.ora.length)
                return sqlText(v.leftJustified(other.ora.length, ' ').toStdString());
            if (other.baseTable) return sqlText(v.toStdString());
        }
        return a.sql;
    };
    std::string ls = side(l, r);
    std::string rs = side(r, l);
    return {ls, rs};
}

TExpr ExprTranslator::compare(const Expr& e)
{
    TExpr r;
    r.type = SqlType::Number;
    TExpr l = run(*e.args[0]);
    mergeFlags(r, l);
    const std::string& op = e.op;
    if (!e.quantifier.empty()) {
        const Expr& rhs = *e.args[1];
        if (rhs.kind == ExprKind::Subquery) {
            QueryResult q = t.translateQuery(*rhs.query, &scope);
            if (q.columns.size() != 1 && l.sql[0] != '(') throw oraError(913, {}, rhs.pos);
            if (op == "=" && e.quantifier == "ANY") {
                r.sql = "(" + l.sql + " IN (" + q.sql + "))";
            } else if (op == "<>" && e.quantifier == "ALL") {
                r.sql = "(" + l.sql + " NOT IN (" + q.sql + "))";
            } else {
                // Each row of the subquery against the left side, as numbers when either is one.
                TExpr row;
                row.sql = "\"$q\".\"c1\"";
                row.type = q.columns.empty() ? SqlType::Unknown : q.columns[0].type;
                row.shortNumber = !q.columns.empty() && q.columns[0].shortNumber;
                row.isColumn = row.hasColumns = true;
                const std::string test = comparison(l, l.sql, op, row, row.sql);
                if (e.quantifier == "ANY")
                    r.sql = "(EXISTS (SELECT 1 FROM (" + q.sql + ") AS \"$q\" WHERE " + test + "))";
                else
                    r.sql = "(NOT EXISTS (SELECT 1 FROM (" + q.sql + ") AS \"$q\" WHERE NOT coalesce(" +
                            test + ",0)))";
            }
            return r;
        }
        const char* join = e.quantifier == "ANY" ? " OR " : " AND ";
        r.sql = "(";
        for (size_t i = 0; i < rhs.args.size(); ++i) {
            TExpr lc = l;
            TExpr v = run(*rhs.args[i]);
            auto [ls, rs] = comparable(lc, v);
            r.sql += (i ? join : "") + comparison(lc, ls, op, v, rs);
            mergeFlags(r, v);
        }
        r.sql += ")";
        return r;
    }
    TExpr rr = run(*e.args[1]);
    mergeFlags(r, rr);
    // ROWID of a base table compares through its integer key, so lookups use it.
    if ((op == "=" || op == "<>") && (l.rowidObject || rr.rowidObject) && !(l.rowidObject && rr.rowidObject)) {
        const TExpr& rowid = l.rowidObject ? l : rr;
        const TExpr& value = l.rowidObject ? rr : l;
        r.sql = "(" + rowid.ridSql + op + "eng_rowid_rid(" + value.sql + "," + std::to_string(rowid.rowidObject) + "))";
        return r;
    }
    auto [ls, rs] = comparable(l, rr);
    r.sql = comparison(l, ls, op, rr, rs);
    r.nullable = l.nullable || rr.nullable;
    return r;
}

std::string ExprTranslator::comparison(const TExpr& l, const std::string& ls, const std::string& op,
                                       const TExpr& r, const std::string& rs)
{
    if (isOrdering(op) && comparesAsNumbers(l, r)) return numberComparison(l, ls, op, r, rs);
    return "(" + ls + op + rs + ")";
}

TExpr ExprTranslator::likeExpr(const Expr& e)
{
    TExpr r;
    r.type = SqlType::Number;
    TExpr v = run(*e.args[0]);
    TExpr p = run(*e.args[1]);
    mergeFlags(r, v);
    mergeFlags(r, p);
    const std::string value = isDatetime(v.type) || v.type == SqlType::Number ? t.convert(v, SqlType::Text) : v.sql;
    r.sql = "(" + value + (e.negated ? " NOT LIKE " : " LIKE ") + p.sql;
    if (e.args.size() > 2) {
        TExpr esc = run(*e.args[2]);
        mergeFlags(r, esc);
        r.sql += " ESCAPE " + esc.sql;
    }
    r.sql += ")";
    return r;
}

TExpr ExprTranslator::between(const Expr& e)
{
    TExpr r;
    r.type = SqlType::Number;
    TExpr v = run(*e.args[0]);
    TExpr lo = run(*e.args[1]);
    TExpr hi = run(*e.args[2]);
    mergeFlags(r, v);
    mergeFlags(r, lo);
    mergeFlags(r, hi);
    TExpr v2 = v;
    auto [a, b] = comparable(v, lo);
    auto [a2, c] = comparable(v2, hi);
    if (comparesAsNumbers(v, lo) && comparesAsNumbers(v2, hi) &&
        !(v.shortNumber && lo.shortNumber && hi.shortNumber)) {
        r.sql = std::string(e.negated ? "(NOT " : "(") + "(" + numberComparison(v, a, ">=", lo, b) + " AND " +
                numberComparison(v2, a2, "<=", hi, c) + "))";
        return r;
    }
    r.sql = "(" + a + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + b + " AND " + c + ")";
    return r;
}

TExpr ExprTranslator::inList(const Expr& e)
{
    TExpr r;
    r.type = SqlType::Number;
    TExpr v = run(*e.args[0]);
    mergeFlags(r, v);
    std::string lhs = v.sql;
    std::string list;
    for (size_t i = 1; i < e.args.size(); ++i) {
        TExpr item = run(*e.args[i]);
        mergeFlags(r, item);
        TExpr vc = v;
        auto [ls, rs] = comparable(vc, item);
        if (i == 1) lhs = ls;
        list += (i > 1 ? "," : "") + rs;
    }
    if (v.rowidObject) {
        std::string keys;
        for (size_t i = 1; i < e.args.size(); ++i)
            keys += (i > 1 ? "," : "") + std::string("eng_rowid_rid(") + run(*e.args[i]).sql + "," +
                    std::to_string(v.rowidObject) + ")";
        r.sql = "(" + v.ridSql + (e.negated ? " NOT IN (" : " IN (") + keys + "))";
        return r;
    }
    r.sql = "(" + lhs + (e.negated ? " NOT IN (" : " IN (") + list + "))";
    return r;
}

TExpr ExprTranslator::inQuery(const Expr& e)
{
    TExpr r;
    r.type = SqlType::Number;
    TExpr v = run(*e.args[0]);
    mergeFlags(r, v);
    QueryResult q = t.translateQuery(*e.query, &scope);
    const size_t width = e.args[0]->kind == ExprKind::RowList ? e.args[0]->args.size() : 1;
    if (q.columns.size() > width) throw oraError(913, {}, e.query->pos);
    if (q.columns.size() < width) throw oraError(947, {}, e.query->pos);
    std::string lhs = v.sql;
    if (width == 1 && !q.columns.empty()) {
        TExpr col;
        col.type = q.columns[0].type;
        col.sql = "x";
        if (isNumeric(col.type) && !isNumeric(v.type) && v.type != SqlType::Unknown) lhs = t.convert(v, SqlType::Number);
        if (isDatetime(col.type) && !isDatetime(v.type)) lhs = t.convert(v, SqlType::Date);
        if (isNumeric(col.type) && v.isBind) lhs = t.convert(v, SqlType::Number);
    }
    r.sql = "(" + lhs + (e.negated ? " NOT IN (" : " IN (") + q.sql + "))";
    return r;
}

// A window frame. A date range counts in days, so an INTERVAL offset of days,
// hours, minutes or seconds becomes a number of days.
std::string ExprTranslator::frame(const Over& over, TExpr& r)
{
    const Frame& f = *over.frame;
    auto hasOffset = [](const FrameBound& b) { return b.kind == FrameBound::Preceding || b.kind == FrameBound::Following; };
    if (f.range && (hasOffset(f.start) || hasOffset(f.end)) && over.order.size() != 1)
        throw oraError(30486, {}, f.start.pos);
    if (f.start.kind == FrameBound::UnboundedFollowing || f.end.kind == FrameBound::UnboundedPreceding ||
        f.start.kind > f.end.kind)
        throw oraError(30486, {}, f.start.pos);
    return std::string(f.range ? " RANGE" : " ROWS") + " BETWEEN " + frameBound(f.start, r) + " AND " +
           frameBound(f.end, r);
}

std::string ExprTranslator::frameBound(const FrameBound& b, TExpr& r)
{
    switch (b.kind) {
    case FrameBound::UnboundedPreceding:
        return "UNBOUNDED PRECEDING";
    case FrameBound::UnboundedFollowing:
        return "UNBOUNDED FOLLOWING";
    case FrameBound::CurrentRow:
        return "CURRENT ROW";
    default:
        break;
    }
    const char* side = b.kind == FrameBound::Preceding ? " PRECEDING" : " FOLLOWING";
    if (!b.offset) {
        static const std::pair<const char*, double> kUnits[] = {
            {"DAY", 1}, {"HOUR", 24}, {"MINUTE", 24 * 60}, {"SECOND", 24 * 60 * 60}};
        for (const auto& [unit, perDay] : kUnits) {
            if (b.intervalUnit != unit) continue;
            double value = 0;
            try {
                value = std::stod(b.intervalValue);
            } catch (const std::exception&) {
                throw oraError(1867, {}, b.pos);
            }
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, value / perDay).ptr;
            return std::string(text, end) + side;
        }
        // Months and years have no fixed length in days.
        throw oraError(3001, {}, b.pos);
    }
    TExpr x = run(*b.offset);
    mergeFlags(r, x);
    return t.convert(x, SqlType::Number) + side;
}

TExpr ExprTranslator::scalarSubquery(const Expr& e)
{
    QueryResult q = t.translateQuery(*e.query, &scope);
    if (q.columns.size() != 1) throw oraError(913, {}, e.pos);
    TExpr r;
    r.type = q.columns[0].type;
    r.ora = q.columns[0].ora;
    if (q.atMostOneRow)
        r.sql = "(" + q.sql + ")";
    else
        r.sql = "(SELECT eng_single(count(*),max(\"$s\".\"c1\")) FROM (" + q.member() + " LIMIT 2) AS \"$s\")";
    return r;
}

TExpr ExprTranslator::caseExpr(const Expr& e)
{
    TExpr r;
    r.sql = "CASE";
    std::vector<TExpr> results;
    std::vector<std::string> whens;
    SqlType type = SqlType::Unknown;
    // A CASE in the ELSE of a CASE goes on with its WHENs in the same CASE: SQLite's
    // parser takes only some thirty nested ones.
    const Expr* c = &e;
    for (;;) {
        size_t i = 0;
        TExpr operand;
        if (c->hasOperand) {
            operand = run(*c->args[0]);
            mergeFlags(r, operand);
            ++i;
        }
        const size_t end = c->args.size() - (c->hasElse ? 1 : 0);
        for (; i + 1 < end; i += 2) {
            if (!c->hasOperand) requireCondition(*c->args[i]);
            TExpr w = run(*c->args[i]);
            mergeFlags(r, w);
            if (c->hasOperand) {
                TExpr oc = operand;
                auto [ls, rs] = comparable(oc, w);
                whens.push_back(ls + " = " + rs);
            } else {
                whens.push_back(w.sql);
            }
            results.push_back(run(*c->args[i + 1]));
            if (type == SqlType::Unknown && !results.back().isNull) type = results.back().type;
        }
        if (!c->hasElse || c->args.back()->kind != ExprKind::Case) break;
        c = c->args.back().get();
    }
    for (size_t k = 0; k < whens.size(); ++k) {
        r.sql += " WHEN " + whens[k] + " THEN " + t.convert(results[k], type);
        mergeFlags(r, results[k]);
    }
    if (c->hasElse) {
        TExpr el = run(*c->args.back());
        mergeFlags(r, el);
        if (type == SqlType::Unknown) type = el.type;
        r.sql += " ELSE " + t.convert(el, type);
    }
    r.sql += " END";
    r.type = type;
    if (!results.empty()) r.ora = results[0].ora;
    if (type == SqlType::Text) {
        r.ora.name = "VARCHAR2";
        if (r.ora.length <= 0) r.ora.length = 4000;
    }
    return r;
}

TExpr ExprTranslator::cast(const Expr& e)
{
    TExpr a = run(*e.args[0]);
    ColumnType ct = columnTypeOf(e.type);
    TExpr r;
    mergeFlags(r, a);
    r.type = ct.sqlType();
    r.ora = ct;
    r.nullable = a.nullable;
    if (r.type == SqlType::Number) {
        r.sql = t.convert(a, SqlType::Number);
        r.shortNumber = ct.holdsShortNumbers();
        if (ct.isBinaryNumber())
            r.sql = "eng_put_bin(" + r.sql + ",0,NULL)";
        else if (ct.scale != kNoScale || ct.precision > 0)
            r.sql = "eng_put_num(" + r.sql + "," + std::to_string(ct.precision) + "," + std::to_string(ct.scale) +
                    ",0,NULL)";
    } else if (isDatetime(r.type)) {
        r.sql = t.convert(a, SqlType::Date);
    } else if (isCharacter(r.type)) {
        r.sql = t.convert(a, SqlType::Text);
        if (ct.hasLengthLimit()) r.sql = "eng_cast_text(" + r.sql + "," + std::to_string(ct.length) + ")";
    } else {
        r.sql = a.sql;
    }
    return r;
}

} // namespace inst::sql
