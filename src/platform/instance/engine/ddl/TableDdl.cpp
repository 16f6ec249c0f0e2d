#include "TableDdl.h"

#include "Artifacts.h"
#include "Constraints.h"
#include "DdlContext.h"
#include "ObjectDdl.h"
#include "OraError.h"
#include "StorageDdl.h"
#include "catalog/CatalogSchema.h"
#include "engine/Session.h"
#include "storage/Sqlite.h"

#include <set>

namespace inst {

namespace {

// The first extent of a table created without STORAGE (INITIAL n).
constexpr long long kDefaultInitialExtent = 65536;

bool isPlainIdentifier(const std::string& n)
{
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || static_cast<unsigned char>(n[0]) >= 0x80))
        return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80)) return false;
    return true;
}

// Catalog objects necessary for the instance itself.
void protectCatalog(const CatObject& t)
{
    if (t.ownerId == kSysUserId)
        for (const CatalogTableDef& d : catalogTables())
            if (d.name == t.name)
                throw OraError(701, "ORA-00701: object necessary for warmstarting database cannot be altered");
}

} // namespace

std::string createStorageSql(const CatObject& table, const std::vector<CatColumn>& cols)
{
    std::string sql = "CREATE TABLE " + storageSql(table) + " (" + sqlIdent(kRowIdColumn) + " INTEGER PRIMARY KEY";
    for (const CatColumn& c : cols)
        sql += ", " + sqlIdent(c.name) + " " + c.type.sqliteDecl();
    return sql + ")";
}

std::vector<CatColumn> columnsOf(Session& session, const std::vector<sql::ColumnSpec>& specs)
{
    std::vector<CatColumn> cols;
    std::set<std::string> seen;
    for (const sql::ColumnSpec& spec : specs) {
        if (!seen.insert(spec.name).second) throw oraError(957, {}, spec.pos);
        CatColumn c;
        c.name = spec.name;
        c.type = columnTypeOf(spec.type);
        c.defaultText = spec.defaultText;
        if (spec.hasDefault) {
            // The default must be a valid expression without columns.
            sql::Translator t(session);
            sql::Scope empty;
            t.expr(*spec.defaultExpr, empty);
        }
        c.position = int(cols.size()) + 1;
        cols.push_back(std::move(c));
    }
    return cols;
}

void createTable(Session& s, const sql::CreateTableStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, st.name);
    requirePrivilege(s, owner.id, "CREATE TABLE", "CREATE ANY TABLE");
    requireFreeName(cat, owner.id, st.name.name);

    std::vector<CatColumn> cols;
    sql::Translated query;
    if (st.asSelect) {
        sql::Translator t(s);
        query = t.translateSelect(*st.asSelect);
        if (!st.columns.empty() && st.columns.size() != query.columns.size())
            throw OraError(1730, "ORA-01730: invalid number of column names specified", st.name.pos);
        std::set<std::string> seen;
        for (size_t i = 0; i < query.columns.size(); ++i) {
            const sql::ResultColumn& rc = query.columns[i];
            CatColumn c;
            c.name = st.columns.empty() ? rc.name : st.columns[i].name;
            if (st.columns.empty() && !isPlainIdentifier(c.name)) throw oraError(998, {}, st.asSelect->pos);
            if (!seen.insert(c.name).second) throw oraError(957, {}, st.asSelect->pos);
            if (rc.type == SqlType::Unknown && rc.ora.name.empty())
                throw OraError(1723, "ORA-01723: zero-length columns are not allowed", st.asSelect->pos);
            c.type = rc.ora.name.empty() ? columnTypeFor(rc.type) : rc.ora;
            c.position = int(i) + 1;
            cols.push_back(std::move(c));
        }
    } else {
        cols = columnsOf(s, st.columns);
    }

    CatalogWriter& w = tx.writer();
    const ObjId id = w.addObject(owner.id, st.name.name, kTable);
    if (!st.tablespace.empty()) tablespaceNumber(s.db(), st.tablespace);
    const std::string tablespace = st.tablespace.empty() ? owner.defaultTablespace : st.tablespace;
    if (!st.globalTemporary && s.catalog().readOnlyTablespaces.count(tablespace))
        throw oraError(1647, {tablespace});
    w.addTable(id, tablespace, st.organizationIndex, st.globalTemporary ? (st.onCommitPreserve ? 2 : 1) : 0,
               st.initialExtent > 0 ? st.initialExtent : kDefaultInitialExtent);
    int pos = 0;
    for (const CatColumn& c : cols)
        w.addColumn(id, ++pos, c);
    CatObject shape;
    shape.owner = owner.name;
    shape.name = st.name.name;
    tx.exec(createStorageSql(shape, cols));

    ConstraintBuilder constraints(tx, id);
    std::vector<const sql::ConstraintSpec*> foreign;
    CatalogPtr now = tx.reload();
    auto defineAll = [&](bool keys) {
        for (const sql::ColumnSpec& c : st.columns)
            for (const sql::ConstraintSpec& k : c.constraints)
                if ((k.type == 'R') != keys) constraints.define(now, k);
        for (const sql::ConstraintSpec& k : st.constraints)
            if ((k.type == 'R') != keys) constraints.define(now, k);
    };
    defineAll(true);
    now = tx.reload();
    defineAll(false);
    // CREATE TABLE AS SELECT keeps the NOT NULL of plain columns it copies.
    if (st.asSelect) {
        for (size_t i = 0; i < query.columns.size(); ++i) {
            if (query.columns[i].nullable || !query.columns[i].baseTable) continue;
            sql::ConstraintSpec nn;
            nn.type = 'N';
            nn.columns = {cols[i].name};
            constraints.define(now, nn);
        }
        std::string names;
        for (const CatColumn& c : cols)
            names += (names.empty() ? "" : ",") + sqlIdent(c.name);
        std::string items;
        for (size_t i = 0; i < cols.size(); ++i)
            items += (i ? "," : "") + sqlIdent("c" + std::to_string(i + 1));
        SqliteStmt copy(s.db(), "INSERT INTO " + storageSql(shape) + "(" + names + ") SELECT " + items + " FROM (" +
                                    query.sql + ")");
        copy.run();
    }
    constraints.finish(tx.reload());
    tx.commit();
}

void dropTable(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatObject& t = ddlObject(s, cat, st.name, kTable, 942);
    if (t.ownerId != s.userId() && !s.privileges().hasSystem("DROP ANY TABLE")) throw oraError(1031);
    protectCatalog(t);
    tx.changesTable(t.id);
    CatalogWriter& w = tx.writer();
    std::set<ObjId> touched;
    for (const CatConstraint* fk : cat.referencingKeys(t.id, false)) {
        if (fk->tableId == t.id) continue;
        if (!st.cascade) throw oraError(2449, {}, st.name.pos);
        w.removeConstraint(fk->id);
        touched.insert(fk->tableId);
    }
    for (const CatConstraint* k : cat.constraintsOf(t))
        if (k->type == 'R')
            if (const CatConstraint* ref = cat.constraint(k->refConstraintId); ref && ref->tableId != t.id)
                touched.insert(ref->tableId);
    for (ObjId ix : t.table.indexIds)
        w.removeObject(ix);
    w.removeObject(t.id);
    tx.exec("DROP TABLE " + storageSql(t));
    const CatalogPtr after = tx.reload();
    for (ObjId id : touched)
        if (const CatObject* o = after->object(id)) rebuildArtifacts(s, after, *o);
    revalidateDependents(tx, after, t.id);
    tx.commit();
}

void truncateTable(Session& s, const sql::TruncateStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatObject& t = ddlObject(s, cat, st.name, kTable, 942);
    if (t.ownerId != s.userId() && !s.privileges().hasSystem("DROP ANY TABLE")) throw oraError(1031);
    protectCatalog(t);
    tx.changesTable(t.id);
    for (const CatConstraint* fk : cat.referencingKeys(t.id, true))
        if (fk->tableId != t.id)
            throw OraError(2266, "ORA-02266: unique/primary keys in table referenced by enabled foreign keys");
    // Rows go without the checks of single deletes.
    dropConstraintTriggers(s.db(), t);
    tx.exec("DELETE FROM " + storageSql(t));
    tx.writer().touch(t.id);
    rebuildArtifacts(s, tx.reload(), t);
    tx.commit();
}

void renameObject(Session& s, const sql::RenameStmt& st)
{
    if (!st.from.schema.empty() || !st.to.schema.empty())
        throw OraError(1765, "ORA-01765: specifying owner's name of the table is not allowed", st.from.pos);
    renameTo(s, st.from, st.to.name);
}

void renameTo(Session& s, const sql::ObjectName& from, const std::string& newName)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, from);
    const CatObject* o = cat.find(owner.id, from.name);
    if (!o) throw oraError(942, {}, from.pos);
    if (o->type != kTable && o->type != kView && o->type != kSequence && o->type != kSynonym)
        throw oraError(942, {}, from.pos);
    if (o->ownerId != s.userId() && !s.privileges().hasSystem("ALTER ANY TABLE")) throw oraError(1031);
    requireFreeName(cat, owner.id, newName);
    if (o->type == kTable) {
        protectCatalog(*o);
        tx.changesTable(o->id);
        dropConstraintTriggers(s.db(), *o);
        CatObject renamed = *o;
        renamed.name = newName;
        tx.exec("ALTER TABLE " + storageSql(*o) + " RENAME TO " + storageSql(renamed));
    }
    tx.writer().renameObject(o->id, newName);
    const CatalogPtr after = tx.reload();
    if (o->type == kTable) rebuildArtifactsAround(s, after, o->id);
    revalidateDependents(tx, after, o->id);
    tx.commit();
}

void commentOn(Session& s, const sql::CommentStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, st.table);
    const CatObject* o = cat.find(owner.id, st.table.name);
    if (!o || (o->type != kTable && o->type != kView)) throw oraError(942, {}, st.table.pos);
    if (o->ownerId != s.userId() && !s.privileges().hasSystem("COMMENT ANY TABLE")) throw oraError(1031);
    if (st.onColumn && !o->column(st.column)) throw oraError(904, {st.column}, st.table.pos);
    tx.writer().setComment(o->id, st.onColumn ? st.column : std::string(), st.text);
    tx.commit();
}

} // namespace inst
