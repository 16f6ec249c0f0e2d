#include "IntegerText.h"
#include "OraError.h"
#include "Parser.h"
#include "StackDepth.h"

#include <limits>

namespace inst::sql {

Expr::~Expr() = default;
TableRef::~TableRef() = default;
Query::~Query() = default;

namespace {

ExprPtr makeExpr(ExprKind kind, int pos)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = pos;
    return e;
}

ExprPtr binary(ExprKind kind, std::string op, ExprPtr a, ExprPtr b)
{
    auto e = makeExpr(kind, a->pos);
    e->op = std::move(op);
    e->endPos = b->endPos;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

// Appends b to a flattened AND / OR / || node.
ExprPtr flatten(ExprKind kind, ExprPtr a, ExprPtr b)
{
    if (a->kind != kind) {
        auto e = makeExpr(kind, a->pos);
        e->args.push_back(std::move(a));
        a = std::move(e);
    }
    a->endPos = b->endPos;
    a->args.push_back(std::move(b));
    return a;
}

// A length, precision or scale as written. Text that is no whole number within range
// becomes a value no type accepts, so that the type's own check refuses it.
int typeSpecifier(const Token& t)
{
    const std::optional<std::int64_t> v = integerOfText(t.text);
    return v && *v <= std::numeric_limits<int>::max() ? int(*v) : std::numeric_limits<int>::max();
}

bool isPseudoColumn(std::string_view w)
{
    return w == "LEVEL" || w == "ROWID" || w == "ROWNUM" || w == "SYSDATE" || w == "UID" || w == "USER";
}

} // namespace

ExprPtr SqlParser::finish(ExprPtr e, int pos)
{
    e->pos = pos;
    e->endPos = ts_.lastEnd();
    return e;
}

void SqlParser::Nesting::deeper()
{
    if (++p_.depth_ > kMaxNesting || stackRunningLow()) p_.ts_.fail(3095, {std::to_string(kMaxNesting)});
}

ExprPtr SqlParser::parseExpression()
{
    Nesting nesting(*this);
    nesting.deeper();
    return parseOr();
}

ExprPtr SqlParser::parseOr()
{
    ExprPtr left = parseAnd();
    while (ts_.acceptWord("OR"))
        left = flatten(ExprKind::Or, std::move(left), parseAnd());
    return left;
}

ExprPtr SqlParser::parseAnd()
{
    ExprPtr left = parseNot();
    while (ts_.acceptWord("AND"))
        left = flatten(ExprKind::And, std::move(left), parseNot());
    return left;
}

ExprPtr SqlParser::parseNot()
{
    const int pos = ts_.peek().offset;
    if (ts_.acceptWord("NOT")) {
        Nesting nesting(*this);
        nesting.deeper();
        auto e = makeExpr(ExprKind::Not, pos);
        e->args.push_back(parseNot());
        return finish(std::move(e), pos);
    }
    return parseComparison();
}

ExprPtr SqlParser::parseComparison()
{
    const int pos = ts_.peek().offset;
    if (ts_.isWord("EXISTS") && ts_.isOp("(", 1)) {
        ts_.next();
        ts_.next();
        auto e = makeExpr(ExprKind::Exists, pos);
        e->query = parseQuery();
        ts_.expectOp(")", 907);
        return finish(std::move(e), pos);
    }
    ExprPtr left = parseAdditive();
    Nesting nesting(*this);
    while (true) {
        const Token& t = ts_.peek();
        if (t.kind == Tok::Op && (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "^=" ||
                                  t.text == "~=" || t.text == "<" || t.text == ">" || t.text == "<=" ||
                                  t.text == ">=")) {
            std::string op = t.text;
            if (op == "!=" || op == "^=" || op == "~=") op = "<>";
            ts_.next();
            nesting.deeper();
            std::string quantifier;
            if (ts_.acceptWord("ANY") || ts_.acceptWord("SOME"))
                quantifier = "ANY";
            else if (ts_.acceptWord("ALL"))
                quantifier = "ALL";
            ExprPtr right;
            if (!quantifier.empty()) {
                const int rpos = ts_.peek().offset;
                ts_.expectOp("(", 906);
                if (ts_.isWord("SELECT") || ts_.isWord("WITH")) {
                    right = makeExpr(ExprKind::Subquery, rpos);
                    right->query = parseQuery();
                } else {
                    right = makeExpr(ExprKind::RowList, rpos);
                    do {
                        right->args.push_back(parseExpression());
                    } while (ts_.acceptOp(","));
                }
                ts_.expectOp(")", 907);
                right = finish(std::move(right), rpos);
            } else {
                right = parseAdditive();
            }
            left = binary(ExprKind::Compare, op, std::move(left), std::move(right));
            left->quantifier = quantifier;
            continue;
        }
        if (ts_.isWord("IS")) {
            ts_.next();
            auto e = makeExpr(ExprKind::IsNull, left->pos);
            e->negated = ts_.acceptWord("NOT");
            ts_.expectWord("NULL", 908);
            e->args.push_back(std::move(left));
            left = finish(std::move(e), pos);
            continue;
        }
        bool negated = false;
        if (ts_.isWord("NOT") &&
            (ts_.isWord("LIKE", 1) || ts_.isWord("BETWEEN", 1) || ts_.isWord("IN", 1) || ts_.isWord("LIKEC", 1))) {
            ts_.next();
            negated = true;
        }
        if (ts_.acceptWord("LIKE") || ts_.acceptWord("LIKEC")) {
            auto e = makeExpr(ExprKind::Like, left->pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(parseAdditive());
            if (ts_.acceptWord("ESCAPE")) e->args.push_back(parseAdditive());
            left = finish(std::move(e), pos);
            continue;
        }
        if (ts_.acceptWord("BETWEEN")) {
            auto e = makeExpr(ExprKind::Between, left->pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(parseAdditive());
            ts_.expectWord("AND");
            e->args.push_back(parseAdditive());
            left = finish(std::move(e), pos);
            continue;
        }
        if (ts_.acceptWord("IN")) {
            ts_.expectOp("(", 906);
            ExprPtr e;
            if (ts_.isWord("SELECT") || ts_.isWord("WITH")) {
                e = makeExpr(ExprKind::InQuery, left->pos);
                e->query = parseQuery();
                e->args.push_back(std::move(left));
            } else {
                e = makeExpr(ExprKind::InList, left->pos);
                e->args.push_back(std::move(left));
                do {
                    e->args.push_back(parseExpression());
                } while (ts_.acceptOp(","));
            }
            ts_.expectOp(")", 907);
            e->negated = negated;
            left = finish(std::move(e), pos);
            continue;
        }
        if (negated) ts_.fail(905);
        return left;
    }
}

ExprPtr SqlParser::parseAdditive()
{
    ExprPtr left = parseMultiplicative();
    // Each operator of a chain nests the chain so far one level deeper.
    Nesting nesting(*this);
    while (true) {
        if (ts_.isOp("+") || ts_.isOp("-")) {
            const std::string op = ts_.next().text;
            nesting.deeper();
            left = binary(ExprKind::Arith, op, std::move(left), parseMultiplicative());
        } else if (ts_.acceptOp("||")) {
            left = flatten(ExprKind::Concat, std::move(left), parseMultiplicative());
        } else {
            return left;
        }
    }
}

ExprPtr SqlParser::parseMultiplicative()
{
    ExprPtr left = parseUnary();
    Nesting nesting(*this);
    while (ts_.isOp("*") || ts_.isOp("/")) {
        const std::string op = ts_.next().text;
        nesting.deeper();
        left = binary(ExprKind::Arith, op, std::move(left), parseUnary());
    }
    return left;
}

ExprPtr SqlParser::parseUnary()
{
    const int pos = ts_.peek().offset;
    Nesting nesting(*this);
    if (ts_.isOp("-") || ts_.isOp("+") || ts_.isWord("PRIOR")) nesting.deeper();
    if (ts_.acceptOp("-")) {
        auto e = makeExpr(ExprKind::Negate, pos);
        e->args.push_back(parseUnary());
        return finish(std::move(e), pos);
    }
    if (ts_.acceptOp("+")) return parseUnary();
    if (ts_.isWord("PRIOR")) {
        ts_.next();
        auto e = makeExpr(ExprKind::Prior, pos);
        e->args.push_back(parseUnary());
        return finish(std::move(e), pos);
    }
    return parsePrimary();
}

ExprPtr SqlParser::parsePrimary()
{
    const Token& t = ts_.peek();
    const int pos = t.offset;
    switch (t.kind) {
    case Tok::Number: {
        auto e = makeExpr(ExprKind::Number, pos);
        e->text = ts_.next().text;
        return finish(std::move(e), pos);
    }
    case Tok::String: {
        auto e = makeExpr(ExprKind::String, pos);
        e->text = ts_.next().text;
        return finish(std::move(e), pos);
    }
    case Tok::Bind: {
        auto e = makeExpr(ExprKind::Bind, pos);
        e->text = ts_.next().text;
        return finish(std::move(e), pos);
    }
    case Tok::Op:
        if (t.text == "(") {
            ts_.next();
            return parseParenthesized(pos);
        }
        ts_.fail(936);
    case Tok::End:
        ts_.fail(936);
    case Tok::QuotedIdent:
        return parseNameOrCall();
    case Tok::Ident:
        break;
    }
    const std::string& w = t.text;
    if (w == "NULL") {
        ts_.next();
        return finish(makeExpr(ExprKind::Null, pos), pos);
    }
    if (w == "CASE") {
        ts_.next();
        return parseCase(pos);
    }
    if ((w == "DATE" || w == "TIMESTAMP") && ts_.peek(1).kind == Tok::String) {
        ts_.next();
        auto e = makeExpr(ExprKind::Call, pos);
        const bool isDate = w == "DATE";
        e->names = {isDate ? "TO_DATE" : "TO_TIMESTAMP"};
        auto value = makeExpr(ExprKind::String, ts_.peek().offset);
        value->text = ts_.next().text;
        auto mask = makeExpr(ExprKind::String, pos);
        mask->text = isDate ? "YYYY-MM-DD" : "YYYY-MM-DD HH24:MI:SS.FF";
        e->args.push_back(std::move(value));
        e->args.push_back(std::move(mask));
        return finish(std::move(e), pos);
    }
    if (w == "EXISTS" && ts_.isOp("(", 1)) return parseComparison();
    if (isReserved(w) && !isPseudoColumn(w)) ts_.fail(936);
    return parseNameOrCall();
}

ExprPtr SqlParser::parseParenthesized(int pos)
{
    if (ts_.isWord("SELECT") || ts_.isWord("WITH")) {
        auto e = makeExpr(ExprKind::Subquery, pos);
        e->query = parseQuery();
        ts_.expectOp(")", 907);
        return finish(std::move(e), pos);
    }
    ExprPtr first = parseExpression();
    if (ts_.acceptOp(")")) {
        // Keep the parentheses' extent for headings; the node itself is unchanged.
        return first;
    }
    if (!ts_.isOp(",")) ts_.fail(907);
    auto row = makeExpr(ExprKind::RowList, pos);
    row->args.push_back(std::move(first));
    while (ts_.acceptOp(","))
        row->args.push_back(parseExpression());
    ts_.expectOp(")", 907);
    return finish(std::move(row), pos);
}

ExprPtr SqlParser::parseNameOrCall()
{
    const int pos = ts_.peek().offset;
    std::vector<std::string> names;
    names.push_back(ts_.next().text);
    while (ts_.isOp(".")) {
        const Token& after = ts_.peek(1);
        if (after.isOp("*")) {
            ts_.next();
            ts_.next();
            auto star = makeExpr(ExprKind::Star, pos);
            star->names = std::move(names);
            return finish(std::move(star), pos);
        }
        if (after.kind != Tok::Ident && after.kind != Tok::QuotedIdent) {
            ts_.next();
            ts_.fail(904, {""});
        }
        ts_.next();
        names.push_back(ts_.next().text);
    }
    if (ts_.isOp("(")) {
        // col(+) marks the optional side of an old-style outer join.
        if (ts_.isOp("+", 1) && ts_.isOp(")", 2)) {
            ts_.next();
            ts_.next();
            ts_.next();
            auto e = makeExpr(ExprKind::Name, pos);
            e->names = std::move(names);
            e->outerJoin = true;
            return finish(std::move(e), pos);
        }
        return parseCall(std::move(names), pos);
    }
    auto e = makeExpr(ExprKind::Name, pos);
    e->names = std::move(names);
    return finish(std::move(e), pos);
}

ExprPtr SqlParser::parseCall(std::vector<std::string> names, int pos)
{
    ts_.expectOp("(", 906);
    auto e = makeExpr(ExprKind::Call, pos);
    e->names = std::move(names);
    const std::string fn = e->names.size() == 1 ? e->names[0] : std::string();
    if (fn == "CAST") {
        auto c = makeExpr(ExprKind::Cast, pos);
        c->args.push_back(parseExpression());
        ts_.expectWord("AS");
        c->type = parseTypeName();
        ts_.expectOp(")", 907);
        return finish(std::move(c), pos);
    }
    if (fn == "EXTRACT") {
        auto field = makeExpr(ExprKind::String, ts_.peek().offset);
        field->text = parseIdentifier(905);
        ts_.expectWord("FROM");
        e->args.push_back(std::move(field));
        e->args.push_back(parseExpression());
        ts_.expectOp(")", 907);
        return finish(std::move(e), pos);
    }
    if (fn == "TRIM") {
        if (ts_.acceptWord("LEADING")) e->op = "LEADING";
        else if (ts_.acceptWord("TRAILING")) e->op = "TRAILING";
        else if (ts_.acceptWord("BOTH")) e->op = "BOTH";
        ExprPtr chars;
        if (!e->op.empty() && ts_.acceptWord("FROM")) {
            e->args.push_back(parseExpression());
        } else {
            ExprPtr first = parseExpression();
            if (ts_.acceptWord("FROM")) {
                e->args.push_back(parseExpression());
                e->args.push_back(std::move(first));
            } else {
                e->args.push_back(std::move(first));
            }
        }
        if (e->op.empty()) e->op = "BOTH";
        ts_.expectOp(")", 907);
        return finish(std::move(e), pos);
    }
    if (ts_.acceptOp(")")) {
        // ROW_NUMBER() OVER (...)
    } else if (ts_.isOp("*") && ts_.isOp(")", 1)) {
        ts_.next();
        ts_.next();
        e->star = true;
    } else {
        if (ts_.acceptWord("DISTINCT") || ts_.acceptWord("UNIQUE"))
            e->distinct = true;
        else
            ts_.acceptWord("ALL");
        do {
            std::string argName;
            if ((ts_.peek().kind == Tok::Ident || ts_.peek().kind == Tok::QuotedIdent) && ts_.isOp("=>", 1)) {
                argName = ts_.next().text;
                ts_.next();
            }
            ExprPtr arg = parseExpression();
            arg->argName = std::move(argName);
            e->args.push_back(std::move(arg));
        } while (ts_.acceptOp(","));
        ts_.expectOp(")", 907);
    }
    if (ts_.isWord("WITHIN") && ts_.isWord("GROUP", 1)) {
        ts_.next();
        ts_.next();
        ts_.expectOp("(", 906);
        ts_.expectWord("ORDER");
        ts_.expectWord("BY");
        e->over = std::make_unique<Over>();
        e->over->order = parseOrderList();
        e->over->withinGroup = true;
        ts_.expectOp(")", 907);
    } else if (ts_.isWord("OVER")) {
        ts_.next();
        parseOver(*e);
    }
    return finish(std::move(e), pos);
}

void SqlParser::parseOver(Expr& call)
{
    ts_.expectOp("(", 906);
    call.over = std::make_unique<Over>();
    if (ts_.acceptWords({"PARTITION", "BY"})) {
        do {
            call.over->partition.push_back(parseExpression());
        } while (ts_.acceptOp(","));
    }
    if (ts_.acceptWords({"ORDER", "BY"})) call.over->order = parseOrderList();
    if (ts_.isWord("ROWS") || ts_.isWord("RANGE")) {
        auto frame = std::make_unique<Frame>();
        frame->range = ts_.next().text == "RANGE";
        if (ts_.acceptWord("BETWEEN")) {
            frame->start = parseFrameBound();
            ts_.expectWord("AND");
            frame->end = parseFrameBound();
        } else {
            frame->start = parseFrameBound();
        }
        call.over->frame = std::move(frame);
    }
    ts_.expectOp(")", 907);
}

FrameBound SqlParser::parseFrameBound()
{
    FrameBound b;
    b.pos = ts_.peek().offset;
    if (ts_.acceptWord("UNBOUNDED")) {
        if (ts_.acceptWord("PRECEDING")) {
            b.kind = FrameBound::UnboundedPreceding;
        } else {
            ts_.expectWord("FOLLOWING");
            b.kind = FrameBound::UnboundedFollowing;
        }
        return b;
    }
    if (ts_.acceptWords({"CURRENT", "ROW"})) return b;
    if (ts_.isWord("INTERVAL") && ts_.peek(1).kind == Tok::String) {
        ts_.next();
        b.intervalValue = ts_.next().text;
        if (ts_.peek().kind != Tok::Ident) ts_.fail(905);
        b.intervalUnit = ts_.next().text;
    } else {
        b.offset = parseExpression();
    }
    if (ts_.acceptWord("PRECEDING")) {
        b.kind = FrameBound::Preceding;
    } else {
        ts_.expectWord("FOLLOWING");
        b.kind = FrameBound::Following;
    }
    return b;
}

std::vector<OrderItem> SqlParser::parseOrderList()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpression();
        if (ts_.acceptWord("DESC"))
            item.desc = true;
        else
            ts_.acceptWord("ASC");
        if (ts_.acceptWords({"NULLS", "FIRST"}))
            item.nulls = 1;
        else if (ts_.acceptWords({"NULLS", "LAST"}))
            item.nulls = 2;
        items.push_back(std::move(item));
    } while (ts_.acceptOp(","));
    return items;
}

ExprPtr SqlParser::parseCase(int pos)
{
    auto e = makeExpr(ExprKind::Case, pos);
    if (!ts_.isWord("WHEN")) {
        e->hasOperand = true;
        e->args.push_back(parseExpression());
    }
    if (!ts_.isWord("WHEN")) ts_.fail(905);
    while (ts_.acceptWord("WHEN")) {
        e->args.push_back(parseExpression());
        ts_.expectWord("THEN");
        e->args.push_back(parseExpression());
    }
    if (ts_.acceptWord("ELSE")) {
        e->hasElse = true;
        e->args.push_back(parseExpression());
    }
    ts_.expectWord("END");
    return finish(std::move(e), pos);
}

std::string SqlParser::parseIdentifier(int code)
{
    const Token& t = ts_.peek();
    if (t.kind == Tok::QuotedIdent) return ts_.next().text;
    if (t.kind != Tok::Ident || isReserved(t.text)) {
        if (code == 904) ts_.fail(904, {t.kind == Tok::End ? std::string() : std::string(t.text)});
        ts_.fail(code);
    }
    if (t.text.size() > 128) ts_.fail(972);
    return ts_.next().text;
}

ObjectName SqlParser::parseObjectName(bool allowLink)
{
    ObjectName n;
    n.pos = ts_.peek().offset;
    const Token& t = ts_.peek();
    if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) ts_.fail(903);
    if (t.kind == Tok::Ident && isReserved(t.text)) ts_.fail(903);
    n.name = ts_.next().text;
    if (ts_.isOp(".") && (ts_.peek(1).kind == Tok::Ident || ts_.peek(1).kind == Tok::QuotedIdent)) {
        ts_.next();
        n.schema = std::move(n.name);
        n.name = ts_.next().text;
    }
    if (allowLink && ts_.acceptOp("@")) {
        const Token& link = ts_.peek();
        if (link.kind != Tok::QuotedIdent && (link.kind != Tok::Ident || isReserved(link.text)))
            ts_.failText(1729, "database link name expected");
        n.link = ts_.next().text;
        while (ts_.isOp(".") && ts_.peek(1).kind == Tok::Ident) {
            ts_.next();
            n.link += "." + ts_.next().text;
        }
    }
    return n;
}

TypeName SqlParser::parseTypeName()
{
    TypeName t;
    t.pos = ts_.peek().offset;
    const Token& first = ts_.peek();
    if (first.kind != Tok::Ident) ts_.fail(902);
    t.name = ts_.next().text;
    if (t.name == "LONG" && ts_.acceptWord("RAW")) t.name = "LONG RAW";
    if (t.name == "DOUBLE" && ts_.acceptWord("PRECISION")) t.name = "DOUBLE PRECISION";
    if ((t.name == "CHARACTER" || t.name == "CHAR" || t.name == "NATIONAL") && ts_.acceptWord("VARYING"))
        t.name = "VARCHAR2";
    if (ts_.acceptOp("(")) {
        if (ts_.acceptOp("*")) {
            t.precision = 0;
        } else {
            const Token& n = ts_.peek();
            if (n.kind != Tok::Number) ts_.fail(910);
            t.length = t.precision = typeSpecifier(ts_.next());
        }
        if (ts_.acceptOp(",")) {
            bool negative = ts_.acceptOp("-");
            if (ts_.peek().kind != Tok::Number) ts_.fail(910);
            t.scale = typeSpecifier(ts_.next()) * (negative ? -1 : 1);
        }
        if (ts_.acceptWord("CHAR"))
            t.charUnits = true;
        else
            ts_.acceptWord("BYTE");
        ts_.expectOp(")", 907);
    }
    if (t.name == "TIMESTAMP") {
        if (ts_.acceptWords({"WITH", "LOCAL", "TIME", "ZONE"}) || ts_.acceptWords({"WITH", "TIME", "ZONE"})) {
        }
    }
    return t;
}

} // namespace inst::sql
