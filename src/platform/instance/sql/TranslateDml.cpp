#include "OraError.h"
#include "Parser.h"
#include "Translator.h"
#include "storage/Sqlite.h"

#include <algorithm>

namespace inst::sql {

namespace {

std::string qualifiedColumn(const CatObject& table, const CatColumn& col)
{
    return "\"" + table.owner + "\".\"" + table.name + "\".\"" + col.name + "\"";
}

// The target of a DML statement: a table this user may change.
Translator::ResolvedTable dmlTarget(Translator& t, const ObjectName& n, const char* privilege)
{
    std::vector<std::string> names;
    if (!n.schema.empty()) names.push_back(n.schema);
    names.push_back(n.name);
    Translator::ResolvedTable rt = t.resolveTable(names, n.link, n.pos, privilege);
    if (rt.object->isFixedTable() || rt.object->isFixedView()) throw oraError(2030, {}, n.pos);
    if (rt.object->type == kView && rt.object->view.readOnly) throw oraError(42399, {}, n.pos);
    if (rt.object->type == kView)
        throw OraError(1732, "ORA-01732: data manipulation operation not legal on this view", n.pos);
    if (rt.object->type != kTable) throw oraError(942, {}, n.pos);
    return rt;
}

bool mentionsRownum(const Expr& e)
{
    if (e.kind == ExprKind::Name && e.names.size() == 1 && e.names[0] == "ROWNUM") return true;
    for (const ExprPtr& a : e.args)
        if (a && mentionsRownum(*a)) return true;
    return false;
}

} // namespace

namespace {

const char* typeWord(SqlType t)
{
    switch (t) {
    case SqlType::Number:
        return "NUMBER";
    case SqlType::Date:
    case SqlType::Timestamp:
        return "DATE";
    case SqlType::Raw:
    case SqlType::Blob:
        return "BINARY";
    default:
        return "CHAR";
    }
}

} // namespace

std::string Translator::storeValue(const CatObject& table, const CatColumn& col, const TExpr& v, bool insert) const
{
    const ColumnType& ct = col.type;
    // Numbers and dates do not convert into each other (text converts into both).
    const SqlType to = ct.sqlType();
    if ((to == SqlType::Number && isDatetime(v.type)) || (isDatetime(to) && v.type == SqlType::Number))
        throw oraError(932, {typeWord(to), typeWord(v.type)});
    const int nn = col.nullable ? 0 : (insert ? 1 : 2);
    const std::string name = sqlText(qualifiedColumn(table, col));
    const std::string args = "," + std::to_string(nn) + "," + name + ")";
    switch (ct.sqlType()) {
    case SqlType::Number:
        if (ct.isBinaryNumber()) return "eng_put_bin(" + v.sql + args;
        if (!ct.constrainedNumber() && v.type == SqlType::Number && nn == 0) return v.sql;
        return "eng_put_num(" + v.sql + "," + std::to_string(ct.constrainedNumber() ? ct.precision : -1) +
               "," + std::to_string(ct.constrainedNumber() ? ct.scale : kNoScale) + args;
    case SqlType::Text:
        if (ct.isFixedChar()) return "eng_put_char(" + convert(v, SqlType::Text) + "," + std::to_string(ct.length) + args;
        return "eng_put_vc(" + convert(v, SqlType::Text) + "," + std::to_string(ct.length) + args;
    case SqlType::Long:
    case SqlType::Clob:
    case SqlType::RowId:
        if (isCharacter(v.type) && nn == 0) return v.sql;
        return "eng_put_vc(" + convert(v, SqlType::Text) + ",-1" + args;
    case SqlType::Date:
        return "eng_put_date(" + v.sql + ",0" + args;
    case SqlType::Timestamp:
        return "eng_put_date(" + v.sql + ",1" + args;
    case SqlType::Raw:
        return "eng_put_raw(" + v.sql + "," + std::to_string(ct.name == "RAW" ? ct.length : -1) + args;
    case SqlType::Blob:
        return "eng_put_raw(" + v.sql + ",-1" + args;
    default:
        return v.sql;
    }
}

TExpr Translator::defaultValue(const CatObject& table, const CatColumn& col)
{
    (void)table;
    TExpr r;
    if (col.defaultText.empty()) {
        r.sql = "NULL";
        r.isNull = true;
        return r;
    }
    TokenStream ts(col.defaultText);
    SqlParser p(ts);
    ExprPtr e = p.parseExpression();
    Scope empty;
    return expr(*e, empty);
}

namespace {

// The target as a source of a DML statement; RETURNING refers to it unqualified.
Source targetSource(Translator& t, const Translator::ResolvedTable& rt, const std::string& alias, bool unqualified)
{
    Source s = t.makeSource(rt, alias, rt.object->name, 0);
    if (unqualified) s.sqlAlias.clear();
    return s;
}

void translateReturning(Translator& t, Translated& out, const Returning& ret, const Translator::ResolvedTable& rt,
                        std::string& sql)
{
    if (ret.empty()) return;
    if (ret.exprs.size() != ret.into.size()) throw oraError(ret.exprs.size() > ret.into.size() ? 913 : 947);
    Scope scope;
    scope.sources.push_back(targetSource(t, rt, "", true));
    scope.sources.back().alias = rt.object->name;
    std::string list;
    for (size_t i = 0; i < ret.exprs.size(); ++i) {
        TExpr x = t.expr(*ret.exprs[i], scope);
        list += (i ? "," : "") + x.sql;
        ReturnTarget rtg;
        rtg.bind = t.intoBind(*ret.into[i]);
        rtg.type = x.type;
        rtg.ora = x.ora.name.empty() ? columnTypeFor(x.type) : x.ora;
        if ((x.type == SqlType::Clob || x.type == SqlType::Blob) && x.baseTable == rt.object) rtg.column = x.baseColumn;
        out.returning.push_back(std::move(rtg));
    }
    sql += " RETURNING " + list + "," + sqlIdent(kRid);
}

} // namespace

Translated Translator::translateInsert(const InsertStmt& s)
{
    std::vector<const Expr*> written = s.query && s.query->block ? selectList(*s.query->block) : std::vector<const Expr*>();
    for (const ExprPtr& v : s.values)
        written.push_back(v.get());
    noteNextvals(written);
    ResolvedTable rt = dmlTarget(*this, s.table, "INSERT");
    const CatObject& table = *rt.object;
    DbContext* saved = db_;
    out_.target = &table;
    out_.targetDb = rt.db;
    out_.tables.insert(table.id);
    if (rt.db->remote) {
        out_.remoteWrite = true;
        out_.links.insert(rt.db->linkName);
    }
    std::vector<const CatColumn*> given;
    if (s.columns.empty()) {
        for (const CatColumn& c : table.columns)
            given.push_back(&c);
    } else {
        for (const std::string& n : s.columns) {
            const CatColumn* c = table.column(n);
            if (!c) throw oraError(904, {n}, s.table.pos);
            if (std::find(given.begin(), given.end(), c) != given.end()) throw oraError(957, {}, s.table.pos);
            given.push_back(c);
        }
    }
    std::vector<TExpr> values(given.size());
    std::string selectFrom;
    Scope scope;
    if (s.query) {
        QueryResult q = translateQuery(*s.query, nullptr);
        if (q.columns.size() > given.size()) throw oraError(913, {}, s.query->pos);
        if (q.columns.size() < given.size()) throw oraError(947, {}, s.query->pos);
        for (size_t i = 0; i < given.size(); ++i) {
            values[i].sql = "\"$s\"." + sqlIdent("c" + std::to_string(i + 1));
            values[i].type = q.columns[i].type;
        }
        selectFrom = " FROM (" + q.sql + ") AS \"$s\"";
    } else {
        if (s.values.size() > given.size()) throw oraError(913, {}, s.values[given.size()]->pos);
        if (s.values.size() < given.size()) throw oraError(947, {}, s.table.pos);
        for (size_t i = 0; i < given.size(); ++i) {
            if (s.values[i]->kind == ExprKind::Default) {
                values[i] = defaultValue(table, *given[i]);
                continue;
            }
            values[i] = expr(*s.values[i], scope);
        }
    }
    db_ = saved;
    std::string cols, vals;
    for (const CatColumn& c : table.columns) {
        TExpr v;
        const auto it = std::find(given.begin(), given.end(), &c);
        if (it != given.end()) {
            v = values[size_t(it - given.begin())];
        } else {
            v = defaultValue(table, c);
            if (v.isNull && c.nullable) continue;
        }
        cols += (cols.empty() ? "" : ",") + sqlIdent(c.name);
        vals += (vals.empty() ? "" : ",") + storeValue(table, c, v, true);
    }
    std::string sql = "INSERT INTO " + tableSql(*rt.db, table);
    if (cols.empty())
        sql += s.query ? " SELECT NULL" + selectFrom : " DEFAULT VALUES";
    else if (s.query)
        sql += " (" + cols + ") SELECT " + vals + selectFrom + " WHERE true";
    else
        sql += " (" + cols + ") VALUES (" + vals + ")";
    translateReturning(*this, out_, s.returning, rt, sql);
    out_.steps.push_back(sql);
    out_.binds = binds_;
    return out_;
}

namespace {

// The row keys of the target rows a WHERE chooses, as a query reads them;
// with their ROWNUM as the second column when asked.
QueryResult numberedRows(Translator& t, const Expr* where, const Translator::ResolvedTable& rt,
                         const std::string& alias, bool withRownum)
{
    Query q;
    q.block = std::make_unique<QueryBlock>();
    std::vector<std::string> names{kRidName};
    if (withRownum) names.push_back("ROWNUM");
    for (const std::string& name : names) {
        SelectItem item;
        item.expr = std::make_unique<Expr>();
        item.expr->kind = ExprKind::Name;
        item.expr->names = {name};
        q.block->items.push_back(std::move(item));
    }
    auto from = std::make_unique<TableRef>();
    from->kind = TableRef::Named;
    from->names = {rt.object->owner, rt.object->name};
    from->link = rt.db->remote ? rt.db->linkName : std::string();
    from->alias = alias;
    q.block->from.push_back(std::move(from));
    return t.translateQuery(q, nullptr, where);
}

} // namespace

// ROWNUM limits, and a table read through the before-images of other
// transactions' rows, go through a key subquery: the rows are chosen as a query
// would choose them.
std::string Translator::dmlWhere(const Expr* where, const std::string& currentOf, Scope& scope,
                                 const ResolvedTable& rt, const std::string& alias)
{
    if (!currentOf.empty()) {
        auto bind = currentOfBind(currentOf);
        return sqlIdent(scope.sources[0].sqlAlias) + "." + sqlIdent(kRid) + "=" + bindRef(bind);
    }
    const bool beforeImages = tableSql(*rt.db, *rt.object) != writtenTableSql(*rt.db, *rt.object);
    if (!beforeImages) {
        if (!where) return {};
        if (!mentionsRownum(*where)) return condition(*where, scope);
    }
    const QueryResult r = numberedRows(*this, where, rt, alias, false);
    const std::string keys = beforeImages ? chosenRowKeys(*rt.db, *rt.object, r.sql) : r.sql;
    return sqlIdent(scope.sources[0].sqlAlias) + "." + sqlIdent(kRid) + " IN (" + keys + ")";
}

Translated Translator::translateUpdate(const UpdateStmt& s)
{
    std::vector<const Expr*> values;
    for (const SetClause& sc : s.sets)
        values.push_back(sc.value.get());
    noteNextvals(values);
    ResolvedTable rt = dmlTarget(*this, s.table, "UPDATE");
    const CatObject& table = *rt.object;
    out_.target = &table;
    out_.targetDb = rt.db;
    out_.tables.insert(table.id);
    if (rt.db->remote) {
        out_.remoteWrite = true;
        out_.links.insert(rt.db->linkName);
    }
    Scope scope;
    scope.sources.push_back(targetSource(*this, rt, s.alias, false));
    // ROWNUM in SET numbers the rows the statement changes, in the order a query
    // reads them: the numbered keys are joined once, as the UPDATE's FROM.
    std::string numberedFrom, numberedJoin;
    if (std::any_of(s.sets.begin(), s.sets.end(), [](const SetClause& sc) { return sc.value && mentionsRownum(*sc.value); })) {
        const QueryResult numbered = numberedRows(*this, s.currentOf.empty() ? s.where.get() : nullptr, rt, s.alias, true);
        scope.rownumSql = "\"$n\".\"c2\"";
        numberedFrom = " FROM (" + numbered.sql + ") AS \"$n\"";
        numberedJoin = "\"$n\".\"c1\"=" + sqlIdent(scope.sources[0].sqlAlias) + "." + sqlIdent(kRid);
    }
    std::string sets;
    std::vector<std::string> seen;
    for (const SetClause& sc : s.sets) {
        for (const std::string& c : sc.columns) {
            if (std::find(seen.begin(), seen.end(), c) != seen.end())
                throw OraError(1747, "ORA-01747: invalid user.table.column, table.column, or column specification", sc.pos);
            seen.push_back(c);
        }
        if (sc.columns.size() == 1) {
            const CatColumn* col = table.column(sc.columns[0]);
            if (!col) throw oraError(904, {sc.columns[0]}, sc.pos);
            TExpr v = sc.value->kind == ExprKind::Default ? defaultValue(table, *col) : expr(*sc.value, scope);
            sets += (sets.empty() ? "" : ",") + sqlIdent(col->name) + "=" + storeValue(table, *col, v, false);
            continue;
        }
        QueryResult q = translateQuery(*sc.value->query, &scope);
        if (q.columns.size() > sc.columns.size()) throw oraError(913, {}, sc.value->pos);
        if (q.columns.size() < sc.columns.size()) throw oraError(947, {}, sc.value->pos);
        for (size_t i = 0; i < sc.columns.size(); ++i) {
            const CatColumn* col = table.column(sc.columns[i]);
            if (!col) throw oraError(904, {sc.columns[i]}, sc.pos);
            TExpr v;
            v.sql = "(SELECT " + sqlIdent("c" + std::to_string(i + 1)) + " FROM (" + q.sql + "))";
            v.type = q.columns[i].type;
            sets += (sets.empty() ? "" : ",") + sqlIdent(col->name) + "=" + storeValue(table, *col, v, false);
        }
    }
    std::string sql = "UPDATE " + writtenTableSql(*rt.db, table) + " AS " + sqlIdent(scope.sources[0].sqlAlias) + " SET " +
                      sets + numberedFrom;
    // The numbered keys already hold the rows the WHERE chooses.
    std::string where = numberedJoin;
    if (numberedJoin.empty() || !s.currentOf.empty()) {
        const std::string chosen = dmlWhere(s.where.get(), s.currentOf, scope, rt, s.alias);
        where = where.empty() ? chosen : where + " AND " + chosen;
    }
    if (!where.empty()) sql += " WHERE " + where;
    translateReturning(*this, out_, s.returning, rt, sql);
    out_.steps.push_back(sql);
    out_.binds = binds_;
    return out_;
}

Translated Translator::translateDelete(const DeleteStmt& s)
{
    ResolvedTable rt = dmlTarget(*this, s.table, "DELETE");
    const CatObject& table = *rt.object;
    out_.target = &table;
    out_.targetDb = rt.db;
    out_.tables.insert(table.id);
    if (rt.db->remote) {
        out_.remoteWrite = true;
        out_.links.insert(rt.db->linkName);
    }
    Scope scope;
    scope.sources.push_back(targetSource(*this, rt, s.alias, false));
    std::string sql = "DELETE FROM " + writtenTableSql(*rt.db, table) + " AS " + sqlIdent(scope.sources[0].sqlAlias);
    const std::string where = dmlWhere(s.where.get(), s.currentOf, scope, rt, s.alias);
    if (!where.empty()) sql += " WHERE " + where;
    translateReturning(*this, out_, s.returning, rt, sql);
    out_.steps.push_back(sql);
    out_.binds = binds_;
    return out_;
}

Translated Translator::translateMerge(const MergeStmt& s)
{
    std::vector<const Expr*> values;
    for (const SetClause& sc : s.updateSets)
        values.push_back(sc.value.get());
    for (const ExprPtr& v : s.insertValues)
        values.push_back(v.get());
    noteNextvals(values);
    ResolvedTable rt = dmlTarget(*this, s.target, "UPDATE");
    const CatObject& table = *rt.object;
    out_.target = &table;
    out_.targetDb = rt.db;
    out_.tables.insert(table.id);
    // The source as the FROM of both steps.
    Scope scope;
    Source target = targetSource(*this, rt, s.alias, false);
    std::string sourceSql;
    Source src;
    if (s.source->kind == TableRef::Derived) {
        QueryResult q = translateQuery(*s.source->query, nullptr);
        src.alias = s.source->alias;
        src.sqlAlias = newAlias();
        src.fromSql = "(" + q.sql + ")";
        src.db = db_;
        for (size_t i = 0; i < q.columns.size(); ++i) {
            SourceColumn c;
            c.name = q.columns[i].name;
            c.sqlRef = sqlIdent("c" + std::to_string(i + 1));
            c.info.type = q.columns[i].type;
            c.info.ora = q.columns[i].ora;
            c.info.shortNumber = q.columns[i].shortNumber;
            src.columns.push_back(std::move(c));
        }
    } else {
        ResolvedTable srt = resolveTable(s.source->names, s.source->link, s.source->pos, "SELECT");
        src = makeSource(srt, s.source->alias, s.source->names.back(), s.source->pos);
    }
    sourceSql = src.fromSql + " AS " + sqlIdent(src.sqlAlias);
    scope.sources.push_back(target);
    scope.sources.push_back(src);
    const std::string on = condition(*s.on, scope);
    const std::string targetAlias = sqlIdent(scope.sources[0].sqlAlias);
    if (!s.updateSets.empty()) {
        std::string sets;
        for (const SetClause& sc : s.updateSets) {
            const CatColumn* col = table.column(sc.columns[0]);
            if (!col) throw oraError(904, {sc.columns[0]}, sc.pos);
            TExpr v = expr(*sc.value, scope);
            sets += (sets.empty() ? "" : ",") + sqlIdent(col->name) + "=" + storeValue(table, *col, v, false);
        }
        std::string sql = "UPDATE " + tableSql(*rt.db, table) + " AS " + targetAlias + " SET " + sets + " FROM " +
                          sourceSql + " WHERE " + on;
        if (s.updateWhere) sql += " AND " + condition(*s.updateWhere, scope);
        out_.steps.push_back(sql);
    }
    // DELETE WHERE applies to the updated rows only: it runs after the INSERT
    // (which must not see rows it deleted as unmatched), on the rows that
    // existed before the statement.
    std::string deleteStep;
    if (!s.updateSets.empty() && s.deleteWhere) {
        beginSqliteStatement();
        deleteStep = "DELETE FROM " + tableSql(*rt.db, table) + " AS " + targetAlias + " WHERE EXISTS (SELECT 1 FROM " +
                     sourceSql + " WHERE " + on + " AND " + condition(*s.deleteWhere, scope) + ")";
        if (!s.insertValues.empty()) {
            deleteStep += " AND " + targetAlias + "." + sqlIdent(kRid) + "<=" + bindRef(kRowKeyMarkBind);
            out_.rowKeyMark = kRowKeyMarkBind;
        }
    }
    if (!s.insertValues.empty()) {
        beginSqliteStatement();
        std::vector<const CatColumn*> given;
        if (s.insertColumns.empty()) {
            for (const CatColumn& c : table.columns)
                given.push_back(&c);
        } else {
            for (const std::string& n : s.insertColumns) {
                const CatColumn* c = table.column(n);
                if (!c) throw oraError(904, {n}, s.pos);
                given.push_back(c);
            }
        }
        if (s.insertValues.size() != given.size()) throw oraError(s.insertValues.size() > given.size() ? 913 : 947, {}, s.pos);
        Scope srcScope;
        srcScope.sources.push_back(src);
        std::string cols, vals;
        for (const CatColumn& c : table.columns) {
            TExpr v;
            const auto it = std::find(given.begin(), given.end(), &c);
            if (it != given.end())
                v = expr(*s.insertValues[size_t(it - given.begin())], srcScope);
            else {
                v = defaultValue(table, c);
                if (v.isNull && c.nullable) continue;
            }
            cols += (cols.empty() ? "" : ",") + sqlIdent(c.name);
            vals += (vals.empty() ? "" : ",") + storeValue(table, c, v, true);
        }
        std::string sql = "INSERT INTO " + tableSql(*rt.db, table) + " (" + cols + ") SELECT " + vals + " FROM " +
                          sourceSql + " WHERE NOT EXISTS (SELECT 1 FROM " + tableSql(*rt.db, table) + " AS " +
                          targetAlias + " WHERE " + on + ")";
        if (s.insertWhere) sql += " AND " + condition(*s.insertWhere, srcScope);
        out_.steps.push_back(sql);
    }
    if (!deleteStep.empty()) out_.steps.push_back(deleteStep);
    out_.binds = binds_;
    return out_;
}

} // namespace inst::sql
