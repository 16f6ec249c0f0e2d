#include "ObjectDdl.h"

#include "Artifacts.h"
#include "DdlContext.h"
#include "OraError.h"
#include "StorageDdl.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "security/Secrets.h"
#include "sql/Parser.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace inst {

namespace {

bool isPlainIdentifier(const std::string& n)
{
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || static_cast<unsigned char>(n[0]) >= 0x80))
        return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80)) return false;
    return true;
}

struct ViewShape
{
    std::vector<CatColumn> columns;
    std::vector<ObjId> referenced;
};

// Translates a view text as its owner; throws what the translation throws.
ViewShape translateView(Session& s, const CatalogPtr& cat, std::int64_t ownerId, const sql::Query& q,
                        const std::vector<std::string>& names, int pos)
{
    CatalogEnv env(s, cat, ownerId);
    sql::Translator t(env);
    const sql::Translated tr = t.translateSelect(q);
    if (!names.empty() && names.size() != tr.columns.size())
        throw OraError(1730, "ORA-01730: invalid number of column names specified", pos);
    ViewShape shape;
    std::set<std::string> seen;
    for (size_t i = 0; i < tr.columns.size(); ++i) {
        CatColumn c;
        c.name = names.empty() ? tr.columns[i].name : names[i];
        if (names.empty() && !isPlainIdentifier(c.name)) throw oraError(998, {}, pos);
        if (!seen.insert(c.name).second) throw oraError(957, {}, pos);
        c.type = tr.columns[i].ora.name.empty() ? columnTypeFor(tr.columns[i].type) : tr.columns[i].ora;
        c.position = int(i) + 1;
        shape.columns.push_back(std::move(c));
    }
    shape.referenced.assign(tr.referenced.begin(), tr.referenced.end());
    return shape;
}

sql::QueryPtr parseViewText(const std::string& text)
{
    sql::TokenStream ts(text);
    sql::SqlParser p(ts);
    sql::QueryPtr q = p.parseQuery();
    if (!ts.atEnd()) ts.fail(933);
    return q;
}

long double seqDefault(const std::optional<long double>& v, long double d)
{
    return v ? *v : d;
}

constexpr long double kMaxSequence = 1e28L - 1;

void checkSequence(const CatSequence& q)
{
    if (q.increment == 0) throw OraError(4002, "ORA-04002: INCREMENT must be a non-zero integer");
    if (q.minValue >= q.maxValue) throw OraError(4004, "ORA-04004: MINVALUE must be less than MAXVALUE");
    if (q.cache == 1 || q.cache < 0)
        throw OraError(4010, "ORA-04010: the number of values to CACHE must be greater than 1");
}

} // namespace

void revalidateDependents(DdlTransaction& tx, const CatalogPtr& after, ObjId changed)
{
    std::set<ObjId> visited;
    std::vector<ObjId> work{changed};
    while (!work.empty()) {
        const ObjId id = work.back();
        work.pop_back();
        auto it = after->dependents.find(id);
        if (it == after->dependents.end()) continue;
        for (ObjId dep : it->second) {
            if (!visited.insert(dep).second) continue;
            const CatObject* o = after->object(dep);
            if (!o) continue;
            int status = 5;
            if (o->type == kView) {
                try {
                    translateView(tx.session(), after, o->ownerId, *parseViewText(o->view.text), {}, 0);
                    status = 1;
                } catch (const OraError&) {
                    status = 5;
                }
            }
            if (status != o->status) tx.writer().setStatus(dep, status);
            work.push_back(dep);
        }
    }
}

void revalidateDependents(DdlTransaction& tx, ObjId changed)
{
    if (tx.before().dependents.count(changed) == 0) return;
    revalidateDependents(tx, changed);
}

void createView(Session& s, const sql::CreateViewStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, st.name);
    requirePrivilege(s, owner.id, "CREATE VIEW", "CREATE ANY VIEW");
    const CatObject* existing = cat.find(owner.id, st.name.name);
    if (existing && (!st.orReplace || existing->type != kView)) throw oraError(955, {}, st.name.pos);
    ViewShape shape;
    bool valid = true;
    try {
        shape = translateView(s, tx.beforePtr(), owner.id, *st.query, st.columns, st.pos);
    } catch (const OraError&) {
        if (!st.force) throw;
        valid = false;
        for (const std::string& n : st.columns) {
            CatColumn c;
            c.name = n;
            c.type = columnTypeFor(SqlType::Text);
            shape.columns.push_back(std::move(c));
        }
    }
    CatalogWriter& w = tx.writer();
    ObjId id;
    if (existing) {
        id = existing->id;
        w.touch(id);
        w.setStatus(id, valid ? 1 : 5);
    } else {
        id = w.addObject(owner.id, st.name.name, kView, valid ? 1 : 5);
    }
    w.replaceColumns(id, shape.columns);
    w.setView(id, {st.queryText, st.readOnly, st.checkOption});
    w.setDependencies(id, shape.referenced);
    revalidateDependents(tx, id);
    tx.commit();
}

std::optional<OraError> recompileView(Session& s, const CatalogPtr& cat, CatalogWriter& w, const CatObject& view)
{
    // The names the view was given stay while the number of its columns does.
    std::vector<std::string> names;
    for (const CatColumn& c : view.columns)
        names.push_back(c.name);
    std::optional<OraError> error;
    try {
        const sql::QueryPtr query = parseViewText(view.view.text);
        ViewShape shape;
        try {
            shape = translateView(s, cat, view.ownerId, *query, names, 0);
        } catch (const OraError& e) {
            if (e.code() != 1730) throw;
            shape = translateView(s, cat, view.ownerId, *query, {}, 0);
        }
        w.replaceColumns(view.id, shape.columns);
        w.setDependencies(view.id, shape.referenced);
    } catch (const OraError& e) {
        error = e;
    }
    std::vector<CatCompileError> errors;
    if (error) errors.push_back({0, 0, error->text(), error->code()});
    w.replaceErrors(view.id, errors);
    w.setStatus(view.id, error ? 5 : 1);
    return error;
}

std::optional<OraError> recompileView(DdlTransaction& tx, const CatObject& view)
{
    std::optional<OraError> error = recompileView(tx.session(), tx.beforePtr(), tx.writer(), view);
    tx.writer().touch(view.id);
    return error;
}

bool compileView(Session& s, const sql::ObjectName& name)
{
    DdlTransaction tx(s);
    const CatObject& v = ddlObject(s, tx.before(), name, kView, 942);
    if (v.ownerId != s.userId() && !s.privileges().hasSystem("ALTER ANY TABLE")) throw oraError(1031);
    const bool valid = !recompileView(tx, v);
    revalidateDependents(tx, v.id);
    tx.commit();
    return valid;
}

void recompileUsedViews(Session& s, const std::set<ObjId>& views)
{
    const CatalogPtr cat = s.catalogPtr();
    {
        StatementTransaction tx(s.db(), true);
        CatalogWriter w(s.db(), s.sysdate());
        for (ObjId id : views)
            if (const CatObject* v = cat->object(id); v && v->type == kView && !v->valid()) recompileView(s, cat, w, *v);
        w.bumpVersion();
        tx.commit();
    }
    s.refreshCatalog();
}

void dropView(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const CatObject& v = ddlObject(s, tx.before(), st.name, kView, 942);
    if (v.ownerId != s.userId() && !s.privileges().hasSystem("DROP ANY VIEW")) throw oraError(1031);
    if (v.ownerId == kSysUserId && !s.isSysdba()) throw oraError(1031);
    tx.writer().removeObject(v.id);
    revalidateDependents(tx, v.id);
    tx.commit();
}

void createIndex(Session& s, const sql::CreateIndexStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, st.name);
    sql::ObjectName tableName = st.table;
    const CatUser& tableOwner = schemaUser(s, cat, tableName);
    const CatObject* table = cat.find(tableOwner.id, tableName.name);
    if (!table || table->type != kTable) throw oraError(942, {}, st.table.pos);
    if (owner.id != s.userId() || table->ownerId != s.userId()) {
        const bool mayIndex = table->ownerId == owner.id && s.privileges().may(*table, "INDEX");
        if (!mayIndex && !s.privileges().hasSystem("CREATE ANY INDEX")) throw oraError(1031);
    }
    requireFreeName(cat, owner.id, st.name.name, namespaceOf(kIndex));
    tx.changesTable(table->id);
    std::vector<CatIndexColumn> cols;
    bool functionBased = false;
    for (const sql::IndexColumnSpec& c : st.columns) {
        CatIndexColumn ic;
        ic.desc = c.desc;
        if (c.expr->kind == sql::ExprKind::Name && c.expr->names.size() == 1) {
            ic.name = c.expr->names[0];
            if (!table->column(ic.name)) throw oraError(904, {ic.name}, c.expr->pos);
        } else {
            ic.name = c.text;
            ic.expression = true;
            functionBased = true;
            checkConditionSql(s, tx.beforePtr(), *table, c.text, "");
        }
        cols.push_back(std::move(ic));
    }
    for (ObjId id : table->table.indexIds) {
        const CatObject* other = cat.object(id);
        if (!other || other->index.columns.size() != cols.size()) continue;
        bool same = true;
        for (size_t i = 0; i < cols.size(); ++i)
            same = same && other->index.columns[i].name == cols[i].name;
        if (same) throw oraError(1408, {}, st.table.pos);
    }
    CatalogWriter& w = tx.writer();
    const ObjId ix = w.addObject(owner.id, st.name.name, kIndex);
    const std::string type = st.bitmap ? "BITMAP" : functionBased ? "FUNCTION-BASED NORMAL" : "NORMAL";
    if (!st.tablespace.empty()) tablespaceNumber(s.db(), st.tablespace);
    const std::string tablespace = st.tablespace.empty() ? owner.defaultTablespace : st.tablespace;
    if (s.catalog().readOnlyTablespaces.count(tablespace)) throw oraError(1647, {tablespace});
    w.addIndex(ix, table->id, st.unique, type, tablespace, false, cols);
    const CatalogPtr after = tx.reload();
    createStorageIndex(s, after, *after->object(ix));
    rebuildArtifacts(s, after, *after->object(table->id));
    tx.commit();
}

void dropIndex(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatObject& ix = ddlObject(s, cat, st.name, kIndex, 1418);
    if (ix.ownerId != s.userId() && !s.privileges().hasSystem("DROP ANY INDEX")) throw oraError(1031);
    tx.changesTable(ix.index.tableId);
    for (const auto& [id, k] : cat.constraints)
        if (k.indexId == ix.id) {
            if (k.enabled) throw oraError(2429, {}, st.name.pos);
            tx.writer().setConstraintIndex(k.id, 0);
        }
    tx.writer().removeObject(ix.id);
    dropStorageIndex(s.db(), ix.owner, ix.name);
    if (const CatObject* table = cat.object(ix.index.tableId)) rebuildArtifacts(s, tx.reload(), *table);
    tx.commit();
}

void alterIndex(Session& s, const sql::AlterIndexStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatObject& ix = ddlObject(s, cat, st.name, kIndex, 1418);
    if (ix.ownerId != s.userId() && !s.privileges().hasSystem("ALTER ANY INDEX")) throw oraError(1031);
    if (!st.renameTo.empty()) {
        requireFreeName(cat, ix.ownerId, st.renameTo, namespaceOf(kIndex));
        tx.writer().renameObject(ix.id, st.renameTo);
        dropStorageIndex(s.db(), ix.owner, ix.name);
        const CatalogPtr after = tx.reload();
        createStorageIndex(s, after, *after->object(ix.id));
        if (const CatObject* table = after->object(ix.index.tableId)) rebuildArtifacts(s, after, *table);
    } else {
        tx.writer().touch(ix.id);
    }
    tx.commit();
}

void createSequence(Session& s, const sql::SequenceStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, st.name);
    requirePrivilege(s, owner.id, "CREATE SEQUENCE", "CREATE ANY SEQUENCE");
    requireFreeName(cat, owner.id, st.name.name);
    const sql::SequenceOptions& o = st.options;
    CatSequence q;
    q.increment = seqDefault(o.incrementBy, 1);
    const bool asc = q.increment > 0;
    q.minValue = o.noMinValue || !o.minValue ? (asc ? 1 : -kMaxSequence + 1) : *o.minValue;
    q.maxValue = o.noMaxValue || !o.maxValue ? (asc ? kMaxSequence : -1) : *o.maxValue;
    q.cycle = o.cycle.value_or(false);
    q.order = o.order.value_or(false);
    q.cache = o.cache.value_or(20);
    checkSequence(q);
    q.highwater = seqDefault(o.startWith, asc ? q.minValue : q.maxValue);
    if (q.highwater < q.minValue) throw OraError(4006, "ORA-04006: START WITH cannot be less than MINVALUE");
    if (q.highwater > q.maxValue) throw OraError(4008, "ORA-04008: START WITH cannot be more than MAXVALUE");
    CatalogWriter& w = tx.writer();
    const ObjId id = w.addObject(owner.id, st.name.name, kSequence);
    w.setSequence(id, q, true);
    tx.commit();
}

void alterSequence(Session& s, const sql::SequenceStmt& st)
{
    DdlTransaction tx(s);
    const CatObject& seq = ddlObject(s, tx.before(), st.name, kSequence, 2289);
    if (seq.ownerId != s.userId() && !s.privileges().may(seq, "ALTER")) throw oraError(1031);
    const sql::SequenceOptions& o = st.options;
    if (o.startWith) throw OraError(2283, "ORA-02283: cannot alter starting sequence number");
    // The current high-water mark of the sequence (it moves without DDL).
    SqliteStmt cur(s.db(), "SELECT \"HIGHWATER\" FROM \"SYS.SEQ$\" WHERE \"OBJ#\"=?1");
    cur.bind(1, seq.id);
    CatSequence q = seq.sequence;
    if (cur.step()) q.highwater = cur.real(0);
    if (o.incrementBy) q.increment = *o.incrementBy;
    const bool asc = q.increment > 0;
    if (o.minValue) q.minValue = *o.minValue;
    if (o.noMinValue) q.minValue = asc ? 1 : -kMaxSequence + 1;
    if (o.maxValue) q.maxValue = *o.maxValue;
    if (o.noMaxValue) q.maxValue = asc ? kMaxSequence : -1;
    if (o.cycle) q.cycle = *o.cycle;
    if (o.order) q.order = *o.order;
    if (o.cache) q.cache = *o.cache;
    checkSequence(q);
    if (o.maxValue && q.maxValue < q.highwater - q.increment)
        throw OraError(4009, "ORA-04009: MAXVALUE cannot be made to be less than the current value");
    tx.writer().setSequence(seq.id, q, false);
    tx.writer().touch(seq.id);
    tx.commit();
}

void dropSequence(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const CatObject& seq = ddlObject(s, tx.before(), st.name, kSequence, 2289);
    if (seq.ownerId != s.userId() && !s.privileges().hasSystem("DROP ANY SEQUENCE")) throw oraError(1031);
    tx.writer().removeObject(seq.id);
    revalidateDependents(tx, seq.id);
    tx.commit();
}

void createSynonym(Session& s, const sql::CreateSynonymStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    std::int64_t ownerId = kPublicUserId;
    if (st.isPublic) {
        if (!st.name.schema.empty()) throw oraError(933, {}, st.name.pos);
        requireSystem(s, "CREATE PUBLIC SYNONYM");
    } else {
        ownerId = schemaUser(s, cat, st.name).id;
        requirePrivilege(s, ownerId, "CREATE SYNONYM", "CREATE ANY SYNONYM");
    }
    const CatObject* existing = cat.find(ownerId, st.name.name);
    if (existing && (!st.orReplace || existing->type != kSynonym)) throw oraError(955, {}, st.name.pos);
    CatSynonym syn;
    syn.targetOwner = st.target.schema.empty() ? s.schemaName() : st.target.schema;
    syn.targetName = st.target.name;
    syn.link = st.target.link;
    CatalogWriter& w = tx.writer();
    ObjId id;
    if (existing) {
        id = existing->id;
        w.touch(id);
    } else {
        id = w.addObject(ownerId, st.name.name, kSynonym);
    }
    w.setSynonym(id, syn);
    revalidateDependents(tx, id);
    tx.commit();
}

void dropSynonym(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatObject* syn = nullptr;
    if (st.isPublic) {
        requireSystem(s, "DROP PUBLIC SYNONYM");
        syn = cat.find(kPublicUserId, st.name.name);
        if (!syn || syn->type != kSynonym)
            throw OraError(1432, "ORA-01432: public synonym to be dropped does not exist", st.name.pos);
    } else {
        const CatUser& owner = schemaUser(s, cat, st.name);
        syn = cat.find(owner.id, st.name.name);
        if (!syn || syn->type != kSynonym)
            throw OraError(1434, "ORA-01434: private synonym to be dropped does not exist", st.name.pos);
        if (owner.id != s.userId() && !s.privileges().hasSystem("DROP ANY SYNONYM")) throw oraError(1031);
    }
    tx.writer().removeObject(syn->id);
    revalidateDependents(tx, syn->id);
    tx.commit();
}

void createDbLink(Session& s, const sql::CreateDbLinkStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const std::int64_t ownerId = st.isPublic ? kPublicUserId : s.userId();
    requireSystem(s, st.isPublic ? "CREATE PUBLIC DATABASE LINK" : "CREATE DATABASE LINK");
    if (cat.find(ownerId, st.name, namespaceOf(kDbLink)))
        throw OraError(2011, "ORA-02011: duplicate database link name");
    CatLink link;
    QString host = QString::fromStdString(st.usingText).trimmed();
    link.host = host.toUpper().toStdString();
    link.user = st.user;
    link.passwordSealed = sealSecret(s.instance().folder(), st.password);
    CatalogWriter& w = tx.writer();
    const ObjId id = w.addObject(ownerId, st.name, kDbLink);
    w.addLink(id, ownerId, st.name, link);
    tx.commit();
}

void dropDbLink(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const std::int64_t ownerId = st.isPublic ? kPublicUserId : s.userId();
    if (st.isPublic) requireSystem(s, "DROP PUBLIC DATABASE LINK");
    const CatObject* link = tx.before().find(ownerId, st.name.name, namespaceOf(kDbLink));
    if (!link) throw oraError(2024, {}, st.name.pos);
    tx.writer().removeObject(link->id);
    tx.commit();
}

} // namespace inst
