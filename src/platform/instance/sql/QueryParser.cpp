#include "IntegerText.h"
#include "OraError.h"
#include "Parser.h"

#include <limits>

namespace inst::sql {

namespace {

bool isTableAliasStop(const TokenStream& ts)
{
    static const char* const stops[] = {"JOIN",   "INNER",  "LEFT",   "RIGHT",   "FULL",  "CROSS",    "NATURAL",
                                        "USING",  "PARTITION", "SAMPLE", "RETURNING", "RETURN", "MODEL", "PIVOT",
                                        "UNPIVOT", "FETCH", "OFFSET", "WINDOW",  "OUTER", "VERSIONS"};
    const Token& t = ts.peek();
    if (t.kind != Tok::Ident) return false;
    for (const char* s : stops)
        if (t.text == s) return true;
    // LOG ERRORS is a clause; a table aliased LOG is common.
    return t.text == "LOG" && ts.isWord("ERRORS", 1);
}

// The column name the server reports for an expression without alias: its text
// without blanks, names upper case.
std::string headingOf(const TokenStream& ts, size_t from, size_t to)
{
    std::string h;
    for (size_t i = from; i < to; ++i) {
        const Token& t = ts.at(i);
        switch (t.kind) {
        case Tok::String:
            h += std::string(ts.text().substr(size_t(t.offset), size_t(t.length)));
            break;
        case Tok::Bind:
            h += ":" + t.text;
            break;
        case Tok::QuotedIdent:
            h += t.text;
            break;
        default:
            h += t.text;
        }
    }
    return upperIdent(h);
}

} // namespace

QueryPtr SqlParser::parseQuery()
{
    const int pos = ts_.peek().offset;
    if (subqueries_ >= kMaxSubqueries) ts_.fail(1778);
    struct Count
    {
        int& n;
        ~Count() { --n; }
    } count{++subqueries_};
    Nesting nesting(*this);
    nesting.deeper();
    std::vector<CommonTable> with;
    if (ts_.isWord("WITH")) {
        auto holder = std::make_unique<Query>();
        parseWith(*holder);
        with = std::move(holder->with);
    }
    QueryPtr q = parseQueryExpression();
    q->with = std::move(with);
    if (ts_.isWord("ORDER")) {
        ts_.next();
        if (ts_.acceptWord("SIBLINGS")) q->orderSiblings = true;
        ts_.expectWord("BY");
        // A query already ordered inside parentheses gets wrapped so that both orders hold.
        if (!q->orderBy.empty()) {
            auto outer = std::make_unique<Query>();
            outer->kind = Query::Block;
            outer->block = std::make_unique<QueryBlock>();
            SelectItem star;
            star.expr = std::make_unique<Expr>();
            star.expr->kind = ExprKind::Star;
            outer->block->items.push_back(std::move(star));
            auto from = std::make_unique<TableRef>();
            from->kind = TableRef::Derived;
            from->query = std::move(q);
            outer->block->from.push_back(std::move(from));
            q = std::move(outer);
        }
        q->orderBy = parseOrderList();
    }
    if (ts_.acceptWord("OFFSET")) {
        q->offset = parseExpression();
        if (!ts_.acceptWord("ROWS")) ts_.expectWord("ROW");
    }
    if (ts_.acceptWord("FETCH")) {
        if (!ts_.acceptWord("FIRST")) ts_.expectWord("NEXT");
        q->fetchFirst = parseExpression();
        if (!ts_.acceptWord("ROWS")) ts_.expectWord("ROW");
        ts_.expectWord("ONLY");
    }
    if (ts_.isWord("FOR") && ts_.isWord("UPDATE", 1)) parseForUpdate(*q);
    q->pos = pos;
    q->endPos = ts_.lastEnd();
    return q;
}

void SqlParser::parseWith(Query& q)
{
    ts_.expectWord("WITH");
    do {
        CommonTable ct;
        ct.name = parseIdentifier();
        if (ts_.acceptOp("(")) {
            do {
                ct.columns.push_back(parseIdentifier());
            } while (ts_.acceptOp(","));
            ts_.expectOp(")", 907);
        }
        ts_.expectWord("AS");
        ts_.expectOp("(", 906);
        ct.query = parseQuery();
        ts_.expectOp(")", 907);
        q.with.push_back(std::move(ct));
    } while (ts_.acceptOp(","));
}

void SqlParser::parseForUpdate(Query& q)
{
    ts_.next();
    ts_.next();
    q.forUpdate = std::make_unique<ForUpdate>();
    if (ts_.acceptWord("OF")) {
        do {
            q.forUpdate->of.push_back(parseExpression());
        } while (ts_.acceptOp(","));
    }
    if (ts_.acceptWord("NOWAIT")) {
        q.forUpdate->wait.nowait = true;
    } else if (ts_.acceptWord("WAIT")) {
        q.forUpdate->wait.seconds = parseWaitSeconds();
    } else if (ts_.acceptWords({"SKIP", "LOCKED"})) {
        q.forUpdate->skipLocked = true;
    }
}

int SqlParser::parseWaitSeconds()
{
    const Token& t = ts_.peek();
    const std::optional<std::int64_t> seconds = t.kind == Tok::Number ? integerOfText(t.text) : std::nullopt;
    if (!seconds || *seconds > std::numeric_limits<int>::max()) ts_.fail(30005);
    ts_.next();
    return int(*seconds);
}

QueryPtr SqlParser::parseQueryExpression()
{
    QueryPtr left = parseQueryTerm();
    Nesting nesting(*this);
    while (true) {
        SetOp op;
        if (ts_.isWord("UNION")) {
            ts_.next();
            op = ts_.acceptWord("ALL") ? SetOp::UnionAll : SetOp::Union;
        } else if (ts_.acceptWord("MINUS") || ts_.acceptWord("EXCEPT")) {
            op = SetOp::Minus;
        } else if (ts_.acceptWord("INTERSECT")) {
            op = SetOp::Intersect;
        } else {
            return left;
        }
        auto c = std::make_unique<Query>();
        c->kind = Query::Compound;
        c->op = op;
        c->pos = left->pos;
        c->left = std::move(left);
        nesting.deeper();
        c->right = parseQueryTerm();
        c->endPos = ts_.lastEnd();
        left = std::move(c);
    }
}

QueryPtr SqlParser::parseQueryTerm()
{
    const int pos = ts_.peek().offset;
    if (ts_.acceptOp("(")) {
        QueryPtr inner = parseQuery();
        ts_.expectOp(")", 907);
        return inner;
    }
    if (!ts_.isWord("SELECT")) ts_.fail(928);
    auto q = std::make_unique<Query>();
    q->kind = Query::Block;
    q->pos = pos;
    q->block = parseBlock();
    q->endPos = ts_.lastEnd();
    return q;
}

std::unique_ptr<QueryBlock> SqlParser::parseBlock()
{
    ts_.expectWord("SELECT", 928);
    auto b = std::make_unique<QueryBlock>();
    if (ts_.acceptWord("DISTINCT") || ts_.acceptWord("UNIQUE"))
        b->distinct = true;
    else
        ts_.acceptWord("ALL");
    do {
        b->items.push_back(parseSelectItem());
    } while (ts_.acceptOp(","));
    if (allowInto_ && (ts_.isWord("INTO") || ts_.isWord("BULK"))) {
        if (ts_.acceptWord("BULK")) {
            ts_.expectWord("COLLECT");
            b->bulkCollect = true;
        }
        ts_.expectWord("INTO", 925);
        do {
            b->into.push_back(parseExpression());
        } while (ts_.acceptOp(","));
    }
    if (!ts_.acceptWord("FROM")) ts_.fail(923);
    do {
        b->from.push_back(parseTableRef());
    } while (ts_.acceptOp(","));
    if (ts_.acceptWord("WHERE")) b->where = parseExpression();
    auto hierarchy = [&] {
        while (true) {
            if (ts_.isWord("START") && ts_.isWord("WITH", 1)) {
                ts_.next();
                ts_.next();
                b->startWith = parseExpression();
            } else if (ts_.isWord("CONNECT") && ts_.isWord("BY", 1)) {
                ts_.next();
                ts_.next();
                if (ts_.acceptWord("NOCYCLE")) b->nocycle = true;
                b->connectBy = parseExpression();
            } else {
                return;
            }
        }
    };
    hierarchy();
    if (ts_.isWord("GROUP") && ts_.isWord("BY", 1)) {
        ts_.next();
        ts_.next();
        do {
            b->groupBy.push_back(parseExpression());
        } while (ts_.acceptOp(","));
    }
    if (ts_.acceptWord("HAVING")) b->having = parseExpression();
    if (b->startWith && !b->connectBy) ts_.fail(905);
    return b;
}

SelectItem SqlParser::parseSelectItem()
{
    SelectItem item;
    item.pos = ts_.peek().offset;
    if (ts_.isOp("*")) {
        ts_.next();
        item.expr = std::make_unique<Expr>();
        item.expr->kind = ExprKind::Star;
        item.expr->pos = item.pos;
        return item;
    }
    const size_t from = ts_.position();
    item.expr = parseExpression();
    if (item.expr->kind == ExprKind::Star) return item;
    // A column reports its own name; other expressions their text.
    item.heading = item.expr->kind == ExprKind::Name ? item.expr->names.back() : headingOf(ts_, from, ts_.position());
    if (ts_.acceptWord("AS")) {
        item.alias = parseIdentifier();
        return item;
    }
    const Token& t = ts_.peek();
    if (t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !isReserved(t.text) && t.text != "BULK"))
        item.alias = ts_.next().text;
    return item;
}

std::string SqlParser::parseOptionalAlias(bool tableAlias)
{
    const Token& t = ts_.peek();
    if (t.kind == Tok::QuotedIdent) return ts_.next().text;
    if (t.kind != Tok::Ident || isReserved(t.text)) return {};
    if (tableAlias && isTableAliasStop(ts_)) return {};
    return ts_.next().text;
}

TableRefPtr SqlParser::parseTableRef()
{
    TableRefPtr left = parseTablePrimary();
    while (true) {
        const int pos = ts_.peek().offset;
        auto join = std::make_unique<TableRef>();
        join->kind = TableRef::Join;
        join->pos = pos;
        if (ts_.acceptWord("NATURAL")) join->natural = true;
        if (ts_.acceptWord("JOIN") || ts_.acceptWords({"INNER", "JOIN"})) {
            join->joinType = JoinType::Inner;
        } else if (ts_.acceptWords({"LEFT", "OUTER", "JOIN"}) || ts_.acceptWords({"LEFT", "JOIN"})) {
            join->joinType = JoinType::Left;
        } else if (ts_.acceptWords({"RIGHT", "OUTER", "JOIN"}) || ts_.acceptWords({"RIGHT", "JOIN"})) {
            join->joinType = JoinType::Right;
        } else if (ts_.acceptWords({"FULL", "OUTER", "JOIN"}) || ts_.acceptWords({"FULL", "JOIN"})) {
            join->joinType = JoinType::Full;
        } else if (ts_.acceptWords({"CROSS", "JOIN"})) {
            join->joinType = JoinType::Cross;
        } else {
            if (join->natural) ts_.fail(905);
            return left;
        }
        join->left = std::move(left);
        join->right = parseTablePrimary();
        if (join->joinType != JoinType::Cross && !join->natural) {
            if (ts_.acceptWord("ON")) {
                join->on = parseExpression();
            } else if (ts_.acceptWord("USING")) {
                ts_.expectOp("(", 906);
                do {
                    join->usingColumns.push_back(parseIdentifier());
                } while (ts_.acceptOp(","));
                ts_.expectOp(")", 907);
            } else {
                ts_.fail(905);
            }
        }
        left = std::move(join);
    }
}

TableRefPtr SqlParser::parseTablePrimary()
{
    auto ref = std::make_unique<TableRef>();
    ref->pos = ts_.peek().offset;
    if (ts_.acceptOp("(")) {
        if (ts_.isWord("SELECT") || ts_.isWord("WITH") || ts_.isOp("(")) {
            // "((select ...))" and "(select ...) union ..." are both queries here.
            ref->kind = TableRef::Derived;
            ref->query = parseQuery();
            ts_.expectOp(")", 907);
        } else {
            TableRefPtr inner = parseTableRef();
            ts_.expectOp(")", 907);
            inner->pos = ref->pos;
            return inner;
        }
    } else {
        ObjectName n = parseObjectName(true);
        ref->kind = TableRef::Named;
        if (!n.schema.empty()) ref->names.push_back(n.schema);
        ref->names.push_back(n.name);
        ref->link = n.link;
    }
    ref->alias = parseOptionalAlias(true);
    return ref;
}

} // namespace inst::sql
