/*
 * Turns a parsed query tree into the text of one SQLite SELECT and a description of its result
 * columns. translateSelect is the entry; translateQuery registers the WITH names, gives a single
 * block to a BlockTranslator and joins the members of set operators into a flat compound. Within a
 * block, run builds FROM first, because names can be resolved only once the sources are in the
 * scope, then translates the other clauses and assembles the text last. The scope and its
 * WrapState are changed between these steps and decide what a name or ROWNUM turns into, so the
 * order of translation is part of the result.
 */
#include "IntegerText.h"
#include "OraError.h"
#include "Translator.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace inst::sql {

namespace {

// Appends the conjuncts from left to right without clearing out: a AND (b AND c) gives a, b, c,
// while a AND (b OR c) gives two entries. A null expression, as in a block without WHERE, adds
// nothing. The pointers borrow from the tree, which must outlive them.
void flattenAnd(const Expr* e, std::vector<const Expr*>& out)
{
    if (!e) return;
    if (e->kind == ExprKind::And) {
        for (const ExprPtr& a : e->args)
            flattenAnd(a.get(), out);
        return;
    }
    out.push_back(e);
}

// Visits the expression tree of one block (not the blocks of its subqueries).
bool anyNode(const Expr& e, const std::function<bool(const Expr&)>& pred)
{
    // The node is tested before its children and the walk stops at the first true. A predicate
    // that returns false for each node therefore sees the whole tree; buildFrom and run collect
    // names that way.
    if (pred(e)) return true;
    for (const ExprPtr& a : e.args)
        if (a && anyNode(*a, pred)) return true;
    // The PARTITION BY and ORDER BY expressions of a window are not among the args, so a name used
    // just there would be missed without this step.
    if (e.over) {
        for (const ExprPtr& a : e.over->partition)
            if (anyNode(*a, pred)) return true;
        for (const OrderItem& o : e.over->order)
            if (anyNode(*o.expr, pred)) return true;
    }
    return false;
}

// A qualified name such as T.ROWNUM has two parts and is taken for a column. The comparison is
// exact, so the name has to arrive in upper case.
bool isRownum(const Expr& e)
{
    return e.kind == ExprKind::Name && e.names.size() == 1 && e.names[0] == "ROWNUM";
}

bool mentionsRownum(const Expr& e)
{
    return anyNode(e, isRownum);
}

// A value fixed for the whole statement: literals, binds and functions of them.
bool isStatementConstant(const Expr& e)
{
    // A name counts as varying even if it is no column. The answer leans towards false, which
    // costs little: the ROWNUM condition is then checked against numbered rows instead of becoming
    // a LIMIT.
    return !anyNode(e, [](const Expr& x) {
        return x.kind == ExprKind::Name || x.kind == ExprKind::Subquery || x.kind == ExprKind::Exists ||
               x.kind == ExprKind::InQuery;
    });
}

// "ROWNUM < k" and friends: the operator as seen from ROWNUM and the value.
bool rownumLimit(const Expr& c, std::string& op, const Expr*& value)
{
    // A comparison with a quantifier (ANY, ALL) has a set on its right side and gives no single
    // limit.
    if (c.kind != ExprKind::Compare || !c.quantifier.empty()) return false;
    // The second operator of a pair is the one to use when ROWNUM stands on the right: 5 > ROWNUM
    // comes out as "<" with the value 5. An operator outside the table, such as <>, ends in false,
    // and op and value are then left untouched.
    static const std::pair<const char*, const char*> flips[] = {{"<", ">"}, {"<=", ">="}, {"=", "="},
                                                                {">", "<"}, {">=", "<="}};
    for (const auto& [o, flipped] : flips) {
        if (c.op != o) continue;
        if (isRownum(*c.args[0]) && isStatementConstant(*c.args[1])) {
            op = o;
            value = c.args[1].get();
            return true;
        }
        if (isRownum(*c.args[1]) && isStatementConstant(*c.args[0])) {
            op = flipped;
            value = c.args[0].get();
            return true;
        }
    }
    return false;
}

// Builds what follows a sort key. In o.nulls, 1 asks for nulls first and 0 means nothing was
// written; then nulls come last ascending and first descending, the reverse of SQLite's own
// default, so it has to be spelled out. A nullable key with DESC gives " DESC NULLS FIRST"; a key
// that cannot be null gives just " DESC", unless the query itself placed the nulls.
std::string nullsOrder(const OrderItem& o, bool notNull)
{
    std::string s = o.desc ? " DESC" : "";
    const bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.desc);
    if (!notNull || o.nulls != 0) s += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
    return s;
}

// Decides whether two columns may meet in a set operator or a recursive WITH. Character types mix,
// datetimes mix, and so do RAW and BLOB; Unknown goes with anything. Other pairs must be equal, so
// a number against a character column is refused with error 1790 by the callers.
bool compatible(SqlType a, SqlType b)
{
    if (a == SqlType::Unknown || b == SqlType::Unknown) return true;
    if (isCharacter(a) && isCharacter(b)) return true;
    if (isDatetime(a) && isDatetime(b)) return true;
    if ((a == SqlType::Raw || a == SqlType::Blob) && (b == SqlType::Raw || b == SqlType::Blob)) return true;
    return a == b;
}

} // namespace

// ------------------------------------------------------------------ one block

struct BlockTranslator
{
    Translator& t;
    const Query& q;
    const QueryBlock& b;
    Scope scope;
    std::vector<std::vector<size_t>> itemSources; // FROM item -> its sources
    // WHERE conjuncts without a (+) mark, as buildFrom leaves them; run then takes out the ROWNUM
    // conditions and whatever has to be evaluated in an inner relation.
    std::vector<const Expr*> whereRest;
    // Conjuncts that mention ROWNUM in a form rownumLimit cannot read, for example inside an OR.
    std::vector<const Expr*> rownumComplex;
    // Operator and value of each simple limit, with the operator as seen from ROWNUM.
    std::vector<std::pair<std::string, const Expr*>> rownumLimits;
    std::vector<const Expr*> joinConjuncts; // WHERE joins evaluated before CONNECT BY
    std::string fromSql;
    // Shared with the expression translator through scope.wrap once the block reads an inner
    // relation. This struct sets the alias and the phase; the needed and carried lists are
    // complete only after the last expression has been translated, so they are read during
    // assembly.
    WrapState wrap;
    // Suffix of the aliases c, p, h and g, which keeps those of nested blocks apart.
    int blockNo;

    const Expr* where; // the block's WHERE, or one given from outside

    // The query must hold a block. A WHERE given from outside replaces the block's own one; the
    // two are not combined. The references to the translator and the tree must stay valid as long
    // as this object does.
    BlockTranslator(Translator& tr, const Query& query, Scope* parent, int no, const Expr* extraWhere)
        : t(tr), q(query), b(*query.block), blockNo(no), where(extraWhere ? extraWhere : query.block->where.get())
    {
        scope.parent = parent;
    }

    // To be called once per object, since it appends to the members above.
    QueryResult run();
    std::string fromItem(const TableRef& ref, std::vector<size_t>& added);
    void buildFrom();
    int itemOfName(const Expr& n) const;
    int sourceOfName(const Expr& n) const;
    Source derivedSource(const QueryResult& r, const std::string& alias);
    std::string joinCondition(const TableRef& ref, const std::vector<size_t>& left, const std::vector<size_t>& right);
    std::string lockedRowsItem();
    std::string siblingOrder();
};

// SELECT ... FOR UPDATE: a last, hidden item hands the transaction layer the row
// of every local table that makes up a result row (eng_tx_lockrow(object, key, ...)).
std::string BlockTranslator::lockedRowsItem()
{
    std::string args;
    for (const Source& s : scope.sources) {
        // Derived tables, remote tables and DUAL have no local row to lock.
        if (!s.table || !s.db || s.db->remote || s.isDual) continue;
        // ROWID goes through the expression translator like a written name, so that it is also
        // found when the block reads an inner relation. That may request a further inner column,
        // so this has to happen before the text is assembled.
        Expr rowid;
        rowid.kind = ExprKind::Name;
        rowid.names = {s.alias, "ROWID"};
        const TExpr key = t.expr(rowid, scope);
        if (key.ridSql.empty()) continue;
        args += (args.empty() ? "" : ",") + std::to_string(s.table->id) + "," + key.ridSql;
    }
    // The leading comma lets the caller append the result to its item list as it is; an empty
    // string means there is nothing to lock.
    return args.empty() ? std::string() : ",eng_tx_lockrow(" + args + ")";
}

// ORDER SIBLINGS BY: the rows of the inner relation are numbered in this order,
// so that the depth-first path keeps it among the children of each parent.
std::string BlockTranslator::siblingOrder()
{
    // The keys are evaluated inside the inner relation, whose rows are called c plus the block
    // number there, whereas run has already switched to the outer phase. The alias and the phase
    // are put back at the end, because the ordinary clauses are still translated afterwards.
    const std::string saved = wrap.alias;
    wrap.alias = "c" + std::to_string(blockNo);
    wrap.outerPhase = false;
    std::string sql;
    for (const OrderItem& o : q.orderBy) {
        const Expr* e = o.expr.get();
        // A select-list position or alias orders by that item's expression.
        if (e->kind == ExprKind::Number && e->text.find_first_not_of("0123456789") == std::string::npos) {
            // The position counts the items as written. A star stands for several columns and has
            // no single expression to sort by, so it is refused like a position out of range.
            const size_t pos = std::stoul(e->text);
            if (pos < 1 || pos > b.items.size() || b.items[pos - 1].expr->kind == ExprKind::Star)
                throw OraError(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e->pos);
            e = b.items[pos - 1].expr.get();
        } else if (e->kind == ExprKind::Name && e->names.size() == 1) {
            for (const SelectItem& it : b.items)
                if (!it.alias.empty() && it.alias == e->names[0]) e = it.expr.get();
        }
        const TExpr x = t.expr(*e, scope);
        // Keys of other types are passed as short numbers, which makes numberOrderTerms return a
        // single plain term.
        sql += (sql.empty() ? "" : ",") + numberOrderTerms(x.sql, x.type != SqlType::Number || x.shortNumber,
                                                           nullsOrder(o, !x.nullable));
    }
    wrap.alias = saved;
    wrap.outerPhase = true;
    return sql;
}

// Makes a translated query usable as a FROM source. Its columns are reached by position as c1, c2
// and so on, the aliases run gives to each select item, so names that are duplicated or odd in the
// query cannot clash in the SQL.
Source BlockTranslator::derivedSource(const QueryResult& r, const std::string& alias)
{
    Source s;
    s.alias = alias;
    // The query's names are matched against alias; the generated text uses this fresh one, so the
    // same table or alias can occur in several blocks.
    s.sqlAlias = t.newAlias();
    s.fromSql = "(" + r.sql + ")";
    s.db = &t.currentDb();
    for (size_t i = 0; i < r.columns.size(); ++i) {
        SourceColumn c;
        c.name = r.columns[i].name;
        c.sqlRef = sqlIdent("c" + std::to_string(i + 1));
        c.info.type = r.columns[i].type;
        c.info.ora = r.columns[i].ora;
        c.info.nullable = r.columns[i].nullable;
        c.info.shortNumber = r.columns[i].shortNumber;
        c.info.baseTable = r.columns[i].baseTable;
        c.info.baseColumn = r.columns[i].baseColumn;
        s.columns.push_back(std::move(c));
    }
    return s;
}

// Returns the SQL of one FROM element, pushes its sources into the scope and reports their indexes
// in added. A join recurses into the left side before the right, so the indexes follow the written
// order, which is also the column order of a star.
std::string BlockTranslator::fromItem(const TableRef& ref, std::vector<size_t>& added)
{
    if (ref.kind == TableRef::Join) {
        std::vector<size_t> left, right;
        std::string sql = fromItem(*ref.left, left);
        std::string rightSql = fromItem(*ref.right, right);
        // Joins group to the left in SQL: a JOIN (b JOIN c) would be read as (a JOIN b) JOIN c
        // without the parentheses.
        if (ref.right->kind == TableRef::Join) rightSql = "(" + rightSql + ")";
        const char* kw = "JOIN";
        switch (ref.joinType) {
        // An outer join marks the sources whose row may be missing. This comes before
        // joinCondition, so the ON condition is translated with the marks in place.
        case JoinType::Left:
            kw = "LEFT JOIN";
            for (size_t i : right)
                scope.sources[i].optional = true;
            break;
        case JoinType::Right:
            kw = "RIGHT JOIN";
            for (size_t i : left)
                scope.sources[i].optional = true;
            break;
        case JoinType::Full:
            kw = "FULL JOIN";
            for (size_t i : left)
                scope.sources[i].optional = true;
            for (size_t i : right)
                scope.sources[i].optional = true;
            break;
        case JoinType::Cross:
            kw = "CROSS JOIN";
            break;
        default:
            break;
        }
        sql += std::string(" ") + kw + " " + rightSql;
        if (ref.joinType != JoinType::Cross) sql += " ON " + joinCondition(ref, left, right);
        added.insert(added.end(), left.begin(), left.end());
        added.insert(added.end(), right.begin(), right.end());
        return sql;
    }
    Source s;
    if (ref.kind == TableRef::Derived) {
        // The null parent keeps names of the surrounding query out of a derived table.
        QueryResult r = t.translateQuery(*ref.query, nullptr);
        s = derivedSource(r, ref.alias);
    } else if (const CommonTable* cte = ref.names.size() == 1 && ref.link.empty() ? t.findCte(ref.names[0]) : nullptr) {
        const std::string alias = ref.alias.empty() ? cte->name : ref.alias;
        if (Translator::RecursiveCte* self = t.recursiveCte(cte)) {
            // Set only while the recursive member is translated. A reference to itself from the
            // anchor, or from a WITH query that cannot be recursive, is an error.
            if (!self->ready) throw oraError(32043, {}, ref.pos);
            // Tells translateCte that the query really is recursive.
            self->used = true;
            // SQLite reads the recursive table only directly in FROM, never in a subquery.
            QueryResult r;
            r.columns = self->columns;
            s = derivedSource(r, alias);
            // derivedSource has put parentheses around a query text that is not set here, so the
            // FROM text is replaced by the bare name.
            s.fromSql = sqlIdent(self->sqlName);
        } else {
            // A WITH query is expanded in place: each reference translates its body again and gets
            // a subquery with aliases of its own.
            s = derivedSource(t.translateCte(*cte), alias);
        }
    } else {
        Translator::ResolvedTable rt = t.resolveTable(ref.names, ref.link, ref.pos, "SELECT");
        s = t.makeSource(rt, ref.alias, ref.names.back(), ref.pos);
        // Keeps the schema, so that a star written as S.T.* can be matched by owner in run.
        if (ref.alias.empty() && ref.names.size() >= 2) s.owner = ref.names[ref.names.size() - 2];
    }
    added.push_back(scope.sources.size());
    std::string sql = s.fromSql + " AS " + sqlIdent(s.sqlAlias);
    scope.sources.push_back(std::move(s));
    return sql;
}

// Gives the ON text from an ON condition, a USING list or the shared names of a NATURAL join. Both
// sides must already be in the scope.
std::string BlockTranslator::joinCondition(const TableRef& ref, const std::vector<size_t>& left,
                                           const std::vector<size_t>& right)
{
    if (ref.on) return t.condition(*ref.on, scope);
    std::vector<std::string> cols = ref.usingColumns;
    // Each name found on both sides is added once, in the order of the right side's columns.
    if (ref.natural) {
        for (size_t r : right)
            for (const SourceColumn& rc : scope.sources[r].columns)
                for (size_t l : left)
                    for (const SourceColumn& lc : scope.sources[l].columns)
                        if (lc.name == rc.name && std::find(cols.begin(), cols.end(), rc.name) == cols.end())
                            cols.push_back(rc.name);
    }
    std::string cond;
    for (const std::string& col : cols) {
        // Hidden columns on the left are passed over. In a JOIN b USING (id) JOIN c USING (id),
        // the first join hides b.id, so the second one compares a.id with c.id.
        const SourceColumn* lcol = nullptr;
        const Source* lsrc = nullptr;
        for (size_t l : left)
            for (const SourceColumn& c : scope.sources[l].columns)
                if (c.name == col && !c.hiddenUnqualified) {
                    lcol = &c;
                    lsrc = &scope.sources[l];
                }
        SourceColumn* rcol = nullptr;
        const Source* rsrc = nullptr;
        for (size_t r : right)
            for (SourceColumn& c : scope.sources[r].columns)
                if (c.name == col) {
                    rcol = &c;
                    rsrc = &scope.sources[r];
                }
        if (!lcol || !rcol) throw oraError(904, {col}, ref.pos);
        cond += (cond.empty() ? "(" : " AND (") + sqlIdent(lsrc->sqlAlias) + "." + lcol->sqlRef + "=" +
                sqlIdent(rsrc->sqlAlias) + "." + rcol->sqlRef + ")";
        // From here on the plain name means the left column, and an unqualified star lists the
        // pair once. The qualified name still reaches the right one.
        rcol->hiddenUnqualified = true;
    }
    // No shared column in a NATURAL join leaves a condition that is true for each pair of rows,
    // which makes it a cross join.
    return cond.empty() ? "1" : cond;
}

// Index of the source a name belongs to, or -1 for a name of an outer block, a pseudocolumn or an
// expression of another kind. For a qualified name the part before the column decides: S.T.C is
// looked up by T. A plain name goes to the first source with a visible column of that name.
int BlockTranslator::sourceOfName(const Expr& n) const
{
    if (n.kind != ExprKind::Name) return -1;
    for (size_t i = 0; i < scope.sources.size(); ++i) {
        const Source& s = scope.sources[i];
        if (n.names.size() == 1) {
            for (const SourceColumn& c : s.columns)
                if (c.name == n.names[0] && !c.hiddenUnqualified) return int(i);
        } else if (s.alias == n.names[n.names.size() - 2]) {
            return int(i);
        }
    }
    return -1;
}

// Maps a name to its element of the FROM list, which differs from the source index once an element
// is a join. In FROM a, b JOIN c the elements hold the sources {0} and {1, 2}, so a column of c
// gives 1. Works only after buildFrom has filled itemSources.
int BlockTranslator::itemOfName(const Expr& n) const
{
    const int src = sourceOfName(n);
    if (src < 0) return -1;
    for (size_t i = 0; i < itemSources.size(); ++i)
        if (std::find(itemSources[i].begin(), itemSources[i].end(), size_t(src)) != itemSources[i].end())
            return int(i);
    return -1;
}

// FROM list with old-style outer joins: a conjunct whose columns of one table
// carry (+) joins that table as the optional side of a LEFT JOIN.
void BlockTranslator::buildFrom()
{
    std::vector<std::string> itemSql;
    // All elements are translated first, because the (+) conjuncts below may name tables anywhere
    // in the list.
    for (const TableRefPtr& ref : b.from) {
        std::vector<size_t> added;
        itemSql.push_back(fromItem(*ref, added));
        itemSources.push_back(std::move(added));
    }
    std::vector<const Expr*> conjuncts;
    flattenAnd(where, conjuncts);
    const size_t n = itemSql.size();
    std::vector<std::vector<const Expr*>> on(n);
    // For each element, the others its ON conditions read; those have to be joined before it.
    std::vector<std::set<int>> deps(n);
    std::vector<bool> optional(n, false);
    for (const Expr* c : conjuncts) {
        requireCondition(*c);
        std::set<int> marked, others;
        // For a.id = b.id(+) with FROM a, b this gives marked {1} and others {0}, so b becomes
        // optional and depends on a. Names that belong to none of the elements are ignored.
        anyNode(*c, [&](const Expr& x) {
            if (x.kind == ExprKind::Name) {
                const int item = itemOfName(x);
                if (item >= 0) (x.outerJoin ? marked : others).insert(item);
            }
            return false;
        });
        if (marked.empty()) {
            whereRest.push_back(c);
            continue;
        }
        if (marked.size() > 1) throw OraError(1468, "ORA-01468: a predicate may reference only one outer-joined table", c->pos);
        const int o = *marked.begin();
        if (c->kind == ExprKind::Or || anyNode(*c, [](const Expr& x) { return x.kind == ExprKind::Or; }))
            throw OraError(1719, "ORA-01719: outer join operator (+) not allowed in operand of OR or IN", c->pos);
        optional[size_t(o)] = true;
        // A conjunct such as b.x(+) = 5 goes here too, without any dependency. In WHERE it would
        // throw away the rows that found no partner in b.
        on[size_t(o)].push_back(c);
        for (int d : others)
            if (d != o) deps[size_t(o)].insert(d);
    }
    // The elements that are not optional come first, in their written order; an optional one
    // follows as soon as everything its conditions read is placed.
    std::vector<size_t> order;
    std::vector<bool> placed(n, false);
    for (size_t i = 0; i < n; ++i)
        if (!optional[i]) {
            order.push_back(i);
            placed[i] = true;
        }
    while (order.size() < n) {
        bool progress = false;
        for (size_t i = 0; i < n; ++i) {
            if (placed[i]) continue;
            bool ready = true;
            for (int d : deps[i])
                if (!placed[size_t(d)]) ready = false;
            // A LEFT JOIN needs something on its left, so an optional element cannot open the
            // list, even if it depends on nothing.
            if (ready && !order.empty()) {
                order.push_back(i);
                placed[i] = true;
                progress = true;
            }
        }
        // A round without progress has two causes. If nothing is placed at all, one element
        // without dependencies takes the lead and its conditions become ordinary filters: FROM a
        // WHERE a.x(+) = 5 ends as a plain WHERE. Otherwise the remaining elements wait for each
        // other, which is the error below. An optional element implies a (+) conjunct, so where is
        // not null there.
        if (!progress) {
            if (order.empty()) {
                // Every table is optional: the first one leads.
                for (size_t i = 0; i < n && order.empty(); ++i)
                    if (deps[i].empty()) {
                        order.push_back(i);
                        placed[i] = true;
                        optional[i] = false;
                        for (const Expr* c : on[i])
                            whereRest.push_back(c);
                        on[i].clear();
                    }
                if (!order.empty()) continue;
            }
            throw OraError(1416, "ORA-01416: two tables cannot be outer-joined to each other", where->pos);
        }
    }
    // The marks are set before the ON conditions below and the clauses in run are translated, so
    // those know which sources may have no row.
    for (size_t i = 0; i < n; ++i)
        if (optional[i])
            for (size_t s : itemSources[i])
                scope.sources[s].optional = true;
    // A LEFT JOIN takes everything written before it as its left side. With the required elements
    // in front, joined by commas, each ON condition can read all the tables it depends on.
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        if (k == 0) {
            fromSql = itemSql[i];
        } else if (!optional[i]) {
            fromSql += ", " + itemSql[i];
        } else {
            // An element is optional only if a conjunct was filed under it, so the condition
            // cannot end up empty.
            std::string cond;
            for (const Expr* c : on[i])
                cond += (cond.empty() ? "" : " AND ") + t.expr(*c, scope).sql;
            fromSql += " LEFT JOIN " + (b.from[i]->kind == TableRef::Join ? "(" + itemSql[i] + ")" : itemSql[i]) +
                       " ON " + cond;
        }
    }
}

// Each part is translated under the scope settings valid for its place in the result: the inner
// relation first, straight from the sources, then the clauses that read it through an alias.
// Moving a translation across one of the switches below changes which alias its columns get.
QueryResult BlockTranslator::run()
{
    buildFrom();

    const bool hierarchical = b.connectBy != nullptr;
    // An aggregate in the select list or in HAVING makes one group of the whole result even
    // without GROUP BY. HAVING with neither is refused.
    scope.grouped = !b.groupBy.empty();
    for (const SelectItem& it : b.items)
        if (it.expr && it.expr->kind != ExprKind::Star && containsAggregate(*it.expr)) scope.grouped = true;
    if (b.having && containsAggregate(*b.having)) scope.grouped = true;
    if (b.having && !scope.grouped) throw oraError(979, {}, b.having->pos);

    // ROWNUM conditions: simple limits become LIMIT; the rest numbers the rows.
    std::vector<const Expr*> rest;
    // Only whole conjuncts are looked at: ROWNUM < 5 AND x = 1 gives a limit and a filter, while
    // ROWNUM < 5 OR x = 1 is one complex condition.
    for (const Expr* c : whereRest) {
        std::string op;
        const Expr* value = nullptr;
        if (rownumLimit(*c, op, value))
            rownumLimits.emplace_back(op, value);
        else if (mentionsRownum(*c))
            rownumComplex.push_back(c);
        else
            rest.push_back(c);
    }
    whereRest = rest;
    const bool hasOrder = !q.orderBy.empty();
    // ROWNUM counts rows before grouping, DISTINCT and sorting, but a LIMIT on the same SELECT
    // applies after them, so the limit has to move into an inner query in these cases. Complex
    // conditions need one as well, as they compare a row number that must already exist. A plain
    // WHERE ROWNUM <= 5 remains a LIMIT on the block itself.
    const bool wrapRownum = !hierarchical && ((!rownumLimits.empty() && (scope.grouped || b.distinct || hasOrder)) ||
                                              !rownumComplex.empty());

    // Hierarchical queries: joins of a comma list go before the hierarchy.
    if (hierarchical && b.from.size() > 1) {
        // A conjunct that reads several elements is a join and shapes the rows the tree is built
        // from. One that reads a single element filters the finished tree, so that a parent it
        // removes still keeps its children in the result.
        std::vector<const Expr*> keep;
        for (const Expr* c : whereRest) {
            std::set<int> items;
            anyNode(*c, [&](const Expr& x) {
                if (x.kind == ExprKind::Name) {
                    const int i = itemOfName(x);
                    if (i >= 0) items.insert(i);
                }
                return false;
            });
            (items.size() > 1 ? joinConjuncts : keep).push_back(c);
        }
        whereRest = keep;
    }

    // WHERE of the inner relation (before numbering / hierarchy) or of the block.
    std::vector<std::string> innerTerms;
    auto addWhere = [&](std::vector<std::string>& into, const Expr* c) { into.push_back(t.expr(*c, scope).sql); };
    std::string limitSql;
    // Several limits are joined by the two-argument min: ROWNUM < 10 AND ROWNUM <= 5 gives
    // min(eng_rn_limit('<',10),eng_rn_limit('<=',5)).
    for (const auto& [op, value] : rownumLimits) {
        TExpr v = t.expr(*value, scope);
        const std::string l = "eng_rn_limit('" + op + "'," + v.sql + ")";
        limitSql = limitSql.empty() ? l : "min(" + limitSql + "," + l + ")";
    }

    std::string startSql, connectSql;
    bool connectHasPrior = false;
    const std::string n = std::to_string(blockNo);
    if (hierarchical) {
        // Translated before scope.wrap is set, so these conditions name the sources directly.
        for (const Expr* c : joinConjuncts)
            addWhere(innerTerms, c);
        wrap.hierarchical = true;
        scope.wrap = &wrap;
        scope.hierarchical = true;
        wrap.alias = "c" + n;
        // LEVEL means something else in each part: 1 for START WITH, the parent's level plus one
        // for CONNECT BY, and the stored $lvl for the clauses that read the finished tree.
        scope.levelSql = "1";
        if (b.startWith) startSql = t.condition(*b.startWith, scope);
        scope.levelSql = "p" + n + ".\"$lvl\"+1";
        connectHasPrior = anyNode(*b.connectBy, [](const Expr& x) { return x.kind == ExprKind::Prior; });
        wrap.priorAlias = "p" + n;
        connectSql = t.condition(*b.connectBy, scope);
        // Without PRIOR, LEVEL or ROWNUM a row that connects once connects again at every
        // level: the endless loop the server reports.
        const bool counted = anyNode(*b.connectBy, [](const Expr& x) {
            return x.kind == ExprKind::Name && x.names.size() == 1 && (x.names[0] == "LEVEL" || x.names[0] == "ROWNUM");
        });
        if (!connectHasPrior && !counted)
            connectSql = b.nocycle ? "0" : "CASE WHEN " + connectSql + " THEN eng_raise(1436) ELSE 0 END";
        // From here on names refer to the finished hierarchy, called h plus the block number.
        wrap.alias = "h" + n;
        wrap.outerPhase = true;
        scope.levelSql = "h" + n + ".\"$lvl\"";
    } else if (wrapRownum) {
        // ROWNUM numbers the rows that passed the other conditions, so those are evaluated inside,
        // before the numbering. They are translated before the wrap is set and then removed, which
        // keeps them from being applied a second time outside.
        for (const Expr* c : whereRest)
            addWhere(innerTerms, c);
        whereRest.clear();
        wrap.rownum = true;
        scope.wrap = &wrap;
        wrap.alias = "h" + n;
        scope.rownumSql = "h" + n + ".\"$rn\"";
    } else {
        scope.rownumSql = "row_number() OVER ()";
    }
    if (hierarchical) scope.rownumSql = "row_number() OVER ()";

    // After a ROWNUM wrap just the complex conditions are left for this WHERE, and they read the
    // stored $rn.
    std::vector<std::string> whereTerms;
    for (const Expr* c : whereRest)
        addWhere(whereTerms, c);
    for (const Expr* c : rownumComplex)
        addWhere(whereTerms, c);
    const std::string innerWhere = balancedChain(innerTerms, " AND ");
    const std::string whereSql = balancedChain(whereTerms, " AND ");

    // GROUP BY
    std::string groupSql;
    // The group expressions are recorded in the scope before the select list is translated.
    // Aggregates are not yet allowed at this point; one that shows up is error 934.
    for (const ExprPtr& g : b.groupBy) {
        TExpr x = t.expr(*g, scope);
        if (x.aggregate) throw oraError(934, {}, g->pos);
        scope.groupSql.push_back(x.sql);
        groupSql += (groupSql.empty() ? "" : ",") + x.sql;
    }

    // Aggregates of aggregates read the groups as rows of their own: one row in all.
    NestedAggregates nested;
    const auto nestedItem = std::find_if(b.items.begin(), b.items.end(), [](const SelectItem& it) {
        return it.expr->kind != ExprKind::Star && containsNestedAggregate(*it.expr);
    });
    const bool nests = nestedItem != b.items.end();
    if (nests) {
        // Without GROUP BY there is one group and nothing for the outer aggregate to run over.
        if (b.groupBy.empty()) throw oraError(978, {}, nestedItem->pos);
        nested.alias = "g" + n;
        scope.nested = &nested;
    }
    // Over the groups nothing of a single group is left to show.
    auto checkOverGroups = [&](const TExpr& x, int pos) {
        if (nests && (x.aggregate || x.hasColumns)) throw oraError(937, {}, pos);
    };

    // Select list
    QueryResult result;
    // items is the finished list with aliases; itemSql keeps the bare expressions, which ORDER BY
    // needs for number keys.
    std::string items;
    std::vector<std::string> itemSql;
    scope.allowAggregates = true;
    scope.allowAnalytics = true;
    // The alias follows the number of columns so far, not of items, since a star adds several.
    // Outer queries rely on c1, c2 and so on matching the positions in result.columns.
    auto addItem = [&](const TExpr& x, const std::string& name) {
        const size_t no = result.columns.size() + 1;
        items += (items.empty() ? "" : ",") + x.sql + " AS " + sqlIdent("c" + std::to_string(no));
        itemSql.push_back(x.sql);
        ResultColumn rc;
        rc.name = name;
        rc.type = x.type;
        rc.ora = x.ora.name.empty() ? columnTypeFor(x.type) : x.ora;
        rc.nullable = x.nullable;
        rc.shortNumber = x.shortNumber;
        rc.baseTable = x.baseTable;
        rc.baseColumn = x.baseColumn;
        result.columns.push_back(std::move(rc));
        scope.itemNames.push_back(name);
    };
    // Position of a column that is neither grouped nor inside an aggregate, negative if there is
    // none. The error is 937 without a GROUP BY and 979 with one.
    auto checkGrouped = [&](const TExpr& x) {
        if (scope.grouped && x.ungroupedPos >= 0) throw oraError(b.groupBy.empty() ? 937 : 979, {}, x.ungroupedPos);
    };
    for (const SelectItem& it : b.items) {
        if (it.expr->kind == ExprKind::Star) {
            const std::vector<std::string>& qual = it.expr->names;
            bool matched = false;
            for (Source& s : scope.sources) {
                // T.* is matched by alias; S.T.* also needs the schema to agree.
                if (!qual.empty()) {
                    if (s.alias != qual.back()) continue;
                    if (qual.size() >= 2 && s.owner != qual[qual.size() - 2]) continue;
                }
                matched = true;
                for (const SourceColumn& c : s.columns) {
                    // The merged column of a USING or NATURAL join is left out of a plain star,
                    // but T.* still shows it.
                    if (qual.empty() && c.hiddenUnqualified) continue;
                    TExpr x = t.starColumn(scope, s, c, it.pos);
                    checkGrouped(x);
                    checkOverGroups(x, it.pos);
                    addItem(x, c.name);
                }
            }
            if (!qual.empty() && !matched) throw oraError(904, {qual.back()}, it.pos);
            continue;
        }
        TExpr x = t.expr(*it.expr, scope);
        checkGrouped(x);
        checkOverGroups(x, it.pos);
        addItem(x, it.alias.empty() ? it.heading : it.alias);
    }

    // HAVING filters the groups themselves, so neither analytic functions nor aggregates of
    // aggregates are open to it.
    scope.allowAnalytics = false;
    scope.nested = nullptr;
    // The item is added to the text but not to result.columns, so the described columns do not
    // include it.
    if (q.forUpdate && !scope.parent) items += lockedRowsItem();

    std::string having;
    if (b.having) {
        requireCondition(*b.having);
        TExpr x = t.expr(*b.having, scope);
        checkGrouped(x);
        having = x.sql;
    }

    // ORDER BY belongs to the query; a single block takes it here.
    std::string orderSql, siblingsSql;
    scope.allowAggregates = scope.grouped;
    scope.allowAnalytics = true;
    // With aggregates of aggregates the keys sort the outer row, so they are collected against the
    // groups like the select list.
    if (nests) scope.nested = &nested;
    if (q.orderSiblings) {
        if (!hierarchical) throw oraError(30929, {}, q.orderBy.front().expr->pos);
        siblingsSql = siblingOrder();
    }
    // ORDER SIBLINGS BY has been used up inside the hierarchy, so the loop then gets an empty
    // list.
    const std::vector<OrderItem> none;
    for (const OrderItem& o : q.orderSiblings ? none : q.orderBy) {
        std::string key;
        bool notNull = false;
        // A NUMBER key that may hold exact decimals sorts by two terms.
        bool exactNumbers = false;
        // The key as a select-list position.
        auto item = [&](size_t i) {
            // A position works only while it stands alone as the sort term. numberOrderTerms
            // builds expressions, in which 2 would be the number two and not the second column, so
            // an exact number key uses the item's own expression.
            key = std::to_string(i + 1);
            notNull = !result.columns[i].nullable;
            if (result.columns[i].type == SqlType::Number && !result.columns[i].shortNumber) {
                key = itemSql[i];
                exactNumbers = true;
            }
        };
        const Expr& e = *o.expr;
        if (e.kind == ExprKind::Number && e.text.find_first_not_of("0123456789") == std::string::npos) {
            // Text that gives no integer turns into 0 and fails the range check like any wrong
            // position.
            const size_t pos = size_t(integerOfText(e.text).value_or(0));
            if (pos < 1 || pos > result.columns.size())
                throw OraError(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.pos);
            item(pos - 1);
        } else {
            if (e.kind == ExprKind::Name && e.names.size() == 1) {
                for (size_t i = 0; i < b.items.size() && i < result.columns.size(); ++i) {
                    if (!b.items[i].alias.empty() && b.items[i].alias == e.names[0]) {
                        item(i);
                        break;
                    }
                }
            }
            // Still empty if no alias of the select list matched.
            if (key.empty()) {
                try {
                    TExpr x = t.expr(e, scope);
                    checkGrouped(x);
                    checkOverGroups(x, e.pos);
                    key = x.sql;
                    notNull = !x.nullable;
                    exactNumbers = x.type == SqlType::Number && !x.shortNumber;
                } catch (const OraError& err) {
                    // A name of the select list that is no column of the sources.
                    if (err.code() != 904 || e.kind != ExprKind::Name || e.names.size() != 1) throw;
                    // itemNames also holds the columns a star brought in and the headings of items
                    // without an alias. If the name is not there either, the first error is passed
                    // on.
                    auto it = std::find(scope.itemNames.begin(), scope.itemNames.end(), e.names[0]);
                    if (it == scope.itemNames.end()) throw;
                    item(size_t(it - scope.itemNames.begin()));
                }
            }
        }
        orderSql +=
            (orderSql.empty() ? "" : ",") + numberOrderTerms(key, !exactNumbers, nullsOrder(o, notNull));
    }

    // Assemble: with aggregates of aggregates the block's rows are the groups, which
    // give the outer aggregates their columns; the rest belongs to the one outer row.
    std::string overGroupsItems;
    std::string overGroupsOrder;
    // For MAX(SUM(x)) with GROUP BY d the inner query lists SUM(x) as $n1 for each group and the
    // outer one takes the maximum. What was translated so far belongs outside, so it is set aside
    // and the inner list is built from the aggregates collected in nested.
    if (nests) {
        overGroupsItems = std::exchange(items, {});
        overGroupsOrder = std::exchange(orderSql, {});
        for (size_t i = 0; i < nested.inner.size(); ++i)
            items += (i ? "," : "") + nested.inner[i] + " AS " + sqlIdent("$n" + std::to_string(i + 1));
    }
    // DISTINCT belongs to the outer row. Applied to the groups it would merge those with equal
    // aggregates and change the outer result.
    std::string sql = std::string("SELECT ") + (b.distinct && !nests ? "DISTINCT " : "") + items;
    const std::string h = "h" + n;
    if (hierarchical) {
        const std::string i = sqlIdent("$i" + n), cb = sqlIdent("$cb" + n), c = "c" + n, p = "p" + n;
        std::string columns;
        // Read this late because any clause translated above may have asked for a further column.
        for (const auto& [innerSql, name] : wrap.needed)
            columns += (columns.empty() ? "" : ",") + innerSql + " AS " + sqlIdent(name);
        const std::string rows = " FROM " + fromSql + (innerWhere.empty() ? "" : " WHERE " + innerWhere);
        // Each row's number is its place among its siblings.
        const std::string inner =
            siblingsSql.empty()
                ? columns + (columns.empty() ? "" : ",") + "row_number() OVER () AS \"$rid\"" + rows
                : c + ".*,row_number() OVER (ORDER BY " + siblingsSql + ") AS \"$rid\" FROM (SELECT " +
                      (columns.empty() ? std::string("1") : columns) + rows + ") AS " + c;
        // The path orders the tree depth-first and finds cycles; a CONNECT BY
        // without PRIOR (LEVEL <= n) needs neither.
        const std::string key = "printf('/%010d'," + c + ".\"$rid\")";
        // The number is padded to ten digits so that text order equals number order: /0000000002
        // sorts before /0000000010, whereas /2 would sort after /10. The fixed width and the slash
        // also let instr match whole entries only.
        const std::string path = connectHasPrior ? key : std::string("''");
        // Child 1 of root 3 gets /0000000003/0000000001, which sorts after its parent and before
        // root 4.
        const std::string nextPath = connectHasPrior ? p + ".\"$path\"||" + key : std::string("''");
        // The parent's values PRIOR reads outside CONNECT BY (none for a root).
        std::string rootCarried, childCarried;
        // Both halves of the UNION ALL must list the same columns in the same order, so a root
        // gets a NULL for each value a child takes from its parent.
        for (const auto& [name, carriedName] : wrap.carried) {
            rootCarried += ",NULL AS " + sqlIdent(carriedName);
            childCarried += "," + p + "." + sqlIdent(name);
        }
        // The first half selects the roots at level 1, and without START WITH each row is one. The
        // second joins further rows to those already found. The inner relation is materialized
        // because $rid identifies a row in the path and must stay the same on each pass of the
        // recursion.
        std::string with = "WITH RECURSIVE " + i + " AS MATERIALIZED (SELECT " + inner + "), " + cb +
                           " AS (SELECT " + c + ".*,1 AS \"$lvl\"," + path + " AS \"$path\"" + rootCarried +
                           " FROM " + i + " AS " + c + (startSql.empty() ? "" : " WHERE " + startSql) +
                           " UNION ALL SELECT " + c + ".*," + p + ".\"$lvl\"+1," + nextPath + childCarried + " FROM " +
                           i + " AS " + c + " JOIN " + cb + " AS " + p + " ON " + connectSql;
        // A row that is already on the path is not joined again. With the path
        // /0000000003/0000000001, row 3 is found at position 1 and dropped, while row 2 gives 0
        // and is taken.
        if (connectHasPrior) with += " AND instr(" + p + ".\"$path\"," + key + ")=0";
        with += ") SELECT * FROM " + cb;
        sql += " FROM (" + with + ") AS " + h;
        // Without an ORDER BY the rows come out in tree order, or by level if there is no path.
        // Groups and DISTINCT results no longer stand for single rows of the tree.
        if (orderSql.empty() && !scope.grouped && !b.distinct)
            orderSql = connectHasPrior ? h + ".\"$path\"" : h + ".\"$lvl\"," + h + ".\"$rid\"";
    } else if (wrapRownum) {
        std::string inner;
        for (const auto& [innerSql, name] : wrap.needed)
            inner += (inner.empty() ? "" : ",") + innerSql + " AS " + sqlIdent(name);
        // The numbering and the LIMIT both sit in the inner query: WHERE ROWNUM <= 5 ORDER BY x
        // takes five rows and then sorts them.
        inner += std::string(inner.empty() ? "" : ",") + "row_number() OVER () AS \"$rn\"";
        sql += " FROM (SELECT " + inner + " FROM " + fromSql + (innerWhere.empty() ? "" : " WHERE " + innerWhere) +
               (limitSql.empty() ? "" : " LIMIT " + limitSql) + ") AS " + h;
        // Already applied inside; kept, it would also cut the rows of the outer query.
        limitSql.clear();
    } else {
        // FROM DUAL that nothing reads needs no table at all.
        const bool dualOnly = scope.sources.size() == 1 && scope.sources[0].isDual;
        // Use is detected in the finished text by looking for the quoted alias and a dot, so the
        // clauses must all be translated by now. A SELECT without FROM gives one row in SQLite,
        // just as DUAL does.
        const std::string dualRef = dualOnly ? sqlIdent(scope.sources[0].sqlAlias) + "." : std::string();
        const bool dualUsed = dualOnly && (items.find(dualRef) != std::string::npos ||
                                           whereSql.find(dualRef) != std::string::npos ||
                                           orderSql.find(dualRef) != std::string::npos ||
                                           having.find(dualRef) != std::string::npos ||
                                           groupSql.find(dualRef) != std::string::npos);
        if (!dualOnly || dualUsed) sql += " FROM " + fromSql;
        if (dualOnly && !scope.grouped) result.atMostOneRow = true;
    }
    if (!whereSql.empty()) sql += " WHERE " + whereSql;
    if (!groupSql.empty()) sql += " GROUP BY " + groupSql;
    if (!having.empty()) sql += " HAVING " + having;
    // The inner query ends after HAVING. The order set aside earlier and any limit that follows
    // belong to the outer row.
    if (nests) {
        sql = std::string("SELECT ") + (b.distinct ? "DISTINCT " : "") + overGroupsItems + " FROM (" + sql + ") AS " +
              nested.alias;
        orderSql = overGroupsOrder;
        result.atMostOneRow = true;
    }
    if (!orderSql.empty()) {
        sql += " ORDER BY " + orderSql;
        // SQLite takes no ORDER BY or LIMIT inside a member of a compound; the cleared flag makes
        // translateQuery wrap this text in a query of its own.
        result.compoundSafe = false;
    }
    if (q.fetchFirst || q.offset) {
        const std::string fetch = q.fetchFirst ? "eng_rn_limit('<='," + t.expr(*q.fetchFirst, scope).sql + ")" : "-1";
        limitSql = limitSql.empty() ? fetch : "min(" + limitSql + "," + fetch + ")";
    }
    if (!limitSql.empty()) {
        sql += " LIMIT " + limitSql;
        result.compoundSafe = false;
    }
    if (q.offset) sql += " OFFSET " + t.expr(*q.offset, scope).sql;
    if (scope.grouped && b.groupBy.empty() && !hierarchical) result.atMostOneRow = true;
    result.sql = std::move(sql);
    return result;
}

// ------------------------------------------------------------------ queries

const CommonTable* Translator::findCte(const std::string& name) const
{
    for (auto it = ctes_.rbegin(); it != ctes_.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

// Non-null only while the body of this very WITH query is being translated, which is how fromItem
// tells a reference to itself from an ordinary one.
Translator::RecursiveCte* Translator::recursiveCte(const CommonTable* cte)
{
    for (RecursiveCte* r : recursing_)
        if (r->cte == cte) return r;
    return nullptr;
}

// Translates a WITH query for one reference. For a UNION ALL the left part is taken as the anchor,
// whose columns must be known before the right part can refer to the query by name. Only after the
// right part is translated does self.used show whether there is any recursion.
QueryResult Translator::translateCte(const CommonTable& cte)
{
    const Query& q = *cte.query;
    // Applies the column list of the WITH clause, if one was written; its length must match the
    // select list.
    auto named = [&](QueryResult r) {
        if (!cte.columns.empty()) {
            if (cte.columns.size() != r.columns.size())
                throw OraError(32038, "ORA-32038: number of WITH clause column names does not match number of elements in select list", q.pos);
            for (size_t i = 0; i < r.columns.size(); ++i)
                r.columns[i].name = cte.columns[i];
        }
        return r;
    };
    RecursiveCte self;
    self.cte = &cte;
    self.sqlName = "$with" + std::to_string(++blockCounter_);
    recursing_.push_back(&self);
    // recursing_ holds a pointer to a local object, so the entry has to go on each way out, an
    // exception included.
    struct Pop
    {
        std::vector<RecursiveCte*>& v;
        ~Pop() { v.pop_back(); }
    } pop{recursing_};

    // Only a bare UNION ALL can recurse here. For other forms ready stays false, so a reference to
    // the query from within itself fails in fromItem.
    if (q.kind != Query::Compound || q.op != SetOp::UnionAll || !q.orderBy.empty() || q.fetchFirst || q.offset) {
        QueryResult r = named(translateQuery(q, nullptr));
        if (self.used) throw oraError(32040, {}, q.pos);
        return r;
    }
    QueryResult anchor = named(translateQuery(*q.left, nullptr));
    self.columns = anchor.columns;
    self.ready = true;
    QueryResult step = translateQuery(*q.right, nullptr);
    // The right part did not refer to the query, so this is an ordinary UNION ALL. It is
    // translated again as a whole, and the two separate results are dropped.
    if (!self.used) {
        self.ready = false;
        return named(translateQuery(q, nullptr));
    }
    if (cte.columns.empty()) throw oraError(32039, {}, q.pos);
    if (step.columns.size() != anchor.columns.size()) throw oraError(1789, {}, q.right->pos);
    std::string names;
    for (size_t i = 0; i < anchor.columns.size(); ++i) {
        if (!compatible(anchor.columns[i].type, step.columns[i].type)) throw oraError(1790, {}, q.right->pos);
        // A value may come from either part, so one nullable side is enough, and the link to a
        // base table column no longer holds.
        anchor.columns[i].nullable = anchor.columns[i].nullable || step.columns[i].nullable;
        anchor.columns[i].baseTable = nullptr;
        anchor.columns[i].baseColumn.clear();
        // The recursive table has to offer c1, c2 and so on, because that is how derivedSource
        // refers to the columns.
        names += (i ? "," : "") + sqlIdent("c" + std::to_string(i + 1));
    }
    anchor.sql = "WITH RECURSIVE " + sqlIdent(self.sqlName) + "(" + names + ") AS (" + anchor.member() +
                 " UNION ALL " + step.sql + ") SELECT * FROM " + sqlIdent(self.sqlName);
    // The text starts with WITH, so it cannot stand as a bare member of a compound.
    anchor.compoundSafe = false;
    anchor.atMostOneRow = false;
    return anchor;
}

// For a query that is a single block, with an optional WHERE in place of its own. WITH names of
// the query are not registered on this way.
QueryResult Translator::translateQuery(const Query& q, Scope* parent, const Expr* where)
{
    BlockTranslator bt(*this, q, parent, ++blockCounter_, where);
    return bt.run();
}

QueryResult Translator::translateQuery(const Query& q, Scope* parent)
{
    // The names stay visible while this query and its subqueries are translated. The destructor
    // cuts the list back to the old length, also when an error is thrown.
    const size_t cteMark = ctes_.size();
    for (const CommonTable& ct : q.with)
        ctes_.push_back(&ct);
    struct CtePop
    {
        std::vector<const CommonTable*>& v;
        size_t mark;
        ~CtePop() { v.resize(mark); }
    } pop{ctes_, cteMark};

    if (q.kind == Query::Block) {
        BlockTranslator bt(*this, q, parent, ++blockCounter_, nullptr);
        return bt.run();
    }

    // Set operators of equal rank read left to right, as in SQLite without parentheses:
    // the chain of them is one flat compound, not one nested query per operator.
    std::vector<const Query*> members;
    std::vector<SetOp> ops;
    const Query* node = &q;
    // Walks down the left side, so the members are found last to first: for (a UNION b) MINUS c it
    // collects c, b, a and then reverses both lists, after which ops[m - 1] stands before member
    // m. A left part with its own ORDER BY, limit or WITH ends the walk and becomes one member,
    // since flattening it would stretch those clauses over the whole chain.
    for (; node->kind == Query::Compound; node = node->left.get()) {
        if (node != &q && (!node->orderBy.empty() || node->fetchFirst || node->offset || !node->with.empty())) break;
        members.push_back(node->right.get());
        ops.push_back(node->op);
    }
    members.push_back(node);
    std::reverse(members.begin(), members.end());
    std::reverse(ops.begin(), ops.end());

    QueryResult r;
    // SQLite takes at most 500 members in one compound: a longer chain reads its
    // first part as a query of its own, which keeps the order of evaluation.
    constexpr size_t kMembersPerCompound = 400;
    for (size_t m = 0; m < members.size(); ++m) {
        const Query& member = *members[m];
        QueryResult part = translateQuery(member, parent);
        if (m == 0) {
            r.columns = std::move(part.columns);
            // The first member names the columns. The values come from several queries, so the
            // base table link is dropped.
            for (ResultColumn& c : r.columns) {
                c.baseTable = nullptr;
                c.baseColumn.clear();
            }
        } else {
            if (part.columns.size() != r.columns.size()) throw oraError(1789, {}, member.pos);
            for (size_t i = 0; i < r.columns.size(); ++i) {
                if (!compatible(r.columns[i].type, part.columns[i].type)) throw oraError(1790, {}, member.pos);
                // A column of unknown type takes the type of the first later member that knows
                // one.
                if (r.columns[i].type == SqlType::Unknown) {
                    r.columns[i].type = part.columns[i].type;
                    r.columns[i].ora = part.columns[i].ora;
                }
                // One member with possible exact decimals is enough to require the two-term sort,
                // and one nullable member makes the column nullable.
                r.columns[i].shortNumber = r.columns[i].shortNumber && part.columns[i].shortNumber;
                r.columns[i].nullable = r.columns[i].nullable || part.columns[i].nullable;
            }
        }
        // A member that is a compound of its own keeps its parentheses.
        const bool wrap = !part.compoundSafe || member.kind == Query::Compound;
        // SQLite does not accept a parenthesized member, hence the SELECT around it.
        const std::string sql = wrap ? "SELECT * FROM (" + part.sql + ")" : part.sql;
        if (m == 0) {
            r.sql = sql;
            continue;
        }
        // At member 400 the text of members 0 to 399 becomes one subquery. It counts as a single
        // member, so the next part grows to 401 at most before it is wrapped in turn.
        if (m % kMembersPerCompound == 0) r.sql = "SELECT * FROM (" + r.sql + ")";
        const SetOp op = ops[m - 1];
        r.sql += op == SetOp::Union ? " UNION " : op == SetOp::UnionAll ? " UNION ALL " :
                 op == SetOp::Minus ? " EXCEPT " : " INTERSECT ";
        r.sql += sql;
    }
    r.compoundSafe = true;
    std::string orderSql;
    // A NUMBER column that may hold exact decimals sorts by an expression, which
    // SQLite takes only outside the compound.
    bool outside = false;
    // pos counts from 1. Once one column needs an expression the whole compound is wrapped; the
    // plain positions of the other keys stay right, as SELECT * keeps the column order.
    auto term = [&](size_t pos, const std::string& direction) {
        const ResultColumn& c = r.columns[pos - 1];
        if (c.type != SqlType::Number || c.shortNumber) return std::to_string(pos) + direction;
        outside = true;
        return numberOrderTerms(sqlIdent("c" + std::to_string(pos)), false, direction);
    };
    for (const OrderItem& o : q.orderBy) {
        const Expr& e = *o.expr;
        size_t pos = 0;
        if (e.kind == ExprKind::Number) {
            // Unreadable and negative numbers become 0, which the range check below refuses. Keys
            // that are neither a number nor a known column name also end there.
            pos = size_t(std::max<std::int64_t>(integerOfText(e.text).value_or(0), 0));
        } else if (e.kind == ExprKind::Name) {
            // A qualifier is ignored and the first column of that name wins.
            for (size_t i = 0; i < r.columns.size(); ++i)
                if (r.columns[i].name == e.names.back()) {
                    pos = i + 1;
                    break;
                }
        }
        if (pos < 1 || pos > r.columns.size())
            throw OraError(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.pos);
        orderSql += (orderSql.empty() ? "" : ",") + term(pos, nullsOrder(o, !r.columns[pos - 1].nullable));
    }
    // The server sorts the result of UNION, MINUS and INTERSECT; programs rely on that order.
    if (orderSql.empty() && q.op != SetOp::UnionAll) {
        for (size_t i = 0; i < r.columns.size(); ++i)
            orderSql += (i ? "," : "") + term(i + 1, " NULLS LAST");
    }
    if (!orderSql.empty()) {
        if (outside) r.sql = "SELECT * FROM (" + r.sql + ")";
        r.sql += " ORDER BY " + orderSql;
        r.compoundSafe = false;
    }
    if (q.fetchFirst || q.offset) {
        // The empty scope has no sources, so the row counts cannot refer to columns.
        Scope empty;
        // SQLite has no OFFSET without LIMIT; a limit of -1 means all rows.
        r.sql += " LIMIT " + (q.fetchFirst ? "eng_rn_limit('<='," + expr(*q.fetchFirst, empty).sql + ")" : "-1");
        if (q.offset) r.sql += " OFFSET " + expr(*q.offset, empty).sql;
        r.compoundSafe = false;
    }
    return r;
}

Translated Translator::translateSelect(const Query& q)
{
    if (q.block) noteNextvals(selectList(*q.block));
    QueryResult r = translateQuery(q, nullptr);
    out_.sql = std::move(r.sql);
    out_.columns = std::move(r.columns);
    // Copied after the translation, which is what collects the binds.
    out_.binds = binds_;
    if (q.forUpdate) {
        // Checked here because the tables the query reads are known only once it has been
        // translated.
        if (out_.readsFixedTable) throw oraError(2030);
        out_.forUpdate = true;
        out_.lockWait = q.forUpdate->wait;
    }
    return out_;
}

} // namespace inst::sql
