/*
 * Carries out ALTER TABLE by changing the catalog and the SQLite table side by side in one DDL
 * transaction. alterTable checks the right to alter, then hands the items in order to a single
 * TableAlteration, which rereads the catalog after each one so that an item sees what earlier ones
 * did. Work that needs the final shape waits for finish: the copy into a new table when a storage
 * class changed, then the constraint triggers and the dependents. Steps that reshape the SQLite
 * table can therefore drop its constraint triggers and leave them for finish to make again.
 */
#include "Artifacts.h"
#include "Constraints.h"
#include "DdlContext.h"
#include "DdlHooks.h"
#include "ObjectDdl.h"
#include "OraError.h"
#include "TableDdl.h"
#include "catalog/CatalogSchema.h"
#include "engine/Session.h"
#include "sql/Lexer.h"
#include "sql/Translator.h"
#include "storage/Sqlite.h"

#include <algorithm>

namespace inst {

namespace {

// An all-null column counts as empty even when the table has rows, so its type may change freely.
// LIMIT 1 ends the scan at the first value.
bool hasValues(sqlite3* db, const CatObject& t, const std::string& column)
{
    SqliteStmt st(db, "SELECT 1 FROM " + storageSql(t) + " WHERE " + sqlIdent(column) + " IS NOT NULL LIMIT 1");
    return st.step();
}

bool hasRows(sqlite3* db, const CatObject& t)
{
    SqliteStmt st(db, "SELECT 1 FROM " + storageSql(t) + " LIMIT 1");
    return st.step();
}

// A condition text with one column name replaced (RENAME COLUMN).
std::string renameInText(const std::string& text, const std::string& from, const std::string& to)
{
    // Going by tokens leaves string literals alone: renaming A to B in A > 1 AND N <> 'A' gives
    // "B" > 1 AND N <> 'A'. Text between matches is copied as it stands, and the new name is
    // always quoted.
    std::string out;
    size_t copied = 0;
    for (const sql::Token& tok : sql::tokenize(text)) {
        if ((tok.kind == sql::Tok::Ident || tok.kind == sql::Tok::QuotedIdent) && tok.text == from) {
            out += text.substr(copied, size_t(tok.offset) - copied) + "\"" + to + "\"";
            copied = size_t(tok.offset + tok.length);
        }
    }
    return out + text.substr(copied);
}

// Copies the table into a new SQLite table of the catalog's column types
// (a column changed its storage class).
void rebuildStorage(DdlTransaction& tx, const CatalogPtr& after, const CatObject& t)
{
    // The copy of the catalog object serves only to carry another name, from which storageSql
    // builds the name of the temporary table.
    CatObject tmp = t;
    tmp.name = t.name + "$rebuild";
    tx.exec(createStorageSql(tmp, t.columns));
    // The row id column is not among the catalog's columns, so it is named separately; copying it
    // lets the rows keep their row ids.
    std::string cols = sqlIdent(kRowIdColumn);
    for (const CatColumn& c : t.columns)
        cols += "," + sqlIdent(c.name);
    tx.exec("INSERT INTO " + storageSql(tmp) + "(" + cols + ") SELECT " + cols + " FROM " + storageSql(t));
    // SQLite drops a table's indexes and triggers along with it. The catalog indexes are made
    // again below, the triggers and unique indexes of constraints by rebuildArtifactsAround in
    // finish.
    tx.exec("DROP TABLE " + storageSql(t));
    tx.exec("ALTER TABLE " + storageSql(tmp) + " RENAME TO " + storageSql(t));
    for (ObjId id : t.table.indexIds)
        if (const CatObject* ix = after->object(id)) createStorageIndex(tx.session(), after, *ix);
}

// Applies the items of one statement to one table. cat_ is the catalog snapshot that table() reads
// from, so a change written through the writer shows up only after refresh(), and references taken
// from table() belong to the snapshot they came from.
class TableAlteration
{
public:
    TableAlteration(DdlTransaction& tx, ObjId table) : tx_(tx), id_(table), builder_(tx, table) { refresh(); }

    void run(const sql::AlterTableItem& item);
    void finish();

private:
    const CatObject& table() const { return *cat_->object(id_); }
    void refresh() { cat_ = tx_.reload(); }
    void addColumns(const sql::AlterTableItem& item);
    void modifyColumns(const sql::AlterTableItem& item);
    void dropColumns(const sql::AlterTableItem& item);
    void renameColumn(const sql::AlterTableItem& item);
    void writeColumns(const std::vector<CatColumn>& cols) { tx_.writer().replaceColumns(id_, cols); }

    DdlTransaction& tx_;
    ObjId id_;
    ConstraintBuilder builder_;
    CatalogPtr cat_;
    // Set by modifyColumns when a column's SQLite declaration changes, so that the table is copied
    // once in finish however many columns or items changed.
    bool storageChanged_ = false;
};

// Adds the columns to SQLite and the catalog, fills the existing rows with the defaults, and only
// then defines the constraints, so that those are judged against the filled rows.
void TableAlteration::addColumns(const sql::AlterTableItem& item)
{
    Session& s = tx_.session();
    std::vector<CatColumn> cols = table().columns;
    const std::vector<CatColumn> added = columnsOf(s, item.columns);
    for (size_t i = 0; i < added.size(); ++i) {
        const CatColumn& c = added[i];
        if (table().column(c.name)) throw oraError(1430, {}, item.columns[i].pos);
        // Inline NOT NULL and PRIMARY KEY both forbid nulls. Without a default the existing rows
        // would hold null in the new column, so the table has to be empty.
        const bool mandatory = std::any_of(item.columns[i].constraints.begin(), item.columns[i].constraints.end(),
                                           [](const sql::ConstraintSpec& k) { return k.type == 'N' || k.type == 'P'; });
        if (mandatory && c.defaultText.empty() && hasRows(s.db(), table()))
            throw OraError(1758, "ORA-01758: table must be empty to add mandatory (NOT NULL) column", item.columns[i].pos);
        tx_.exec("ALTER TABLE " + storageSql(table()) + " ADD COLUMN " + sqlIdent(c.name) + " " + c.type.sqliteDecl());
        CatColumn col = c;
        // Positions count from 1: added to a table of three columns, the first new one gets 4 and
        // the next 5.
        col.position = int(cols.size()) + 1;
        cols.push_back(col);
    }
    writeColumns(cols);
    refresh();
    // Existing rows take the default, as on the server.
    sql::Translator t(s);
    for (const CatColumn& c : added) {
        if (c.defaultText.empty()) continue;
        const CatColumn* col = table().column(c.name);
        const sql::TExpr v = t.defaultValue(table(), *col);
        tx_.exec("UPDATE " + storageSql(table()) + " SET " + sqlIdent(c.name) + "=" + t.storeValue(table(), *col, v, false));
    }
    // Foreign keys wait for a second pass after a refresh, so that one column of the statement can
    // reference a key that another column of it defines.
    for (const sql::ColumnSpec& spec : item.columns)
        for (const sql::ConstraintSpec& k : spec.constraints)
            if (k.type != 'R') builder_.define(cat_, k);
    refresh();
    for (const sql::ColumnSpec& spec : item.columns)
        for (const sql::ConstraintSpec& k : spec.constraints)
            if (k.type == 'R') builder_.define(cat_, k);
}

// Checks each new type against the stored values, writes all the columns to the catalog, and then
// handles the inline constraints, which need the new definitions.
void TableAlteration::modifyColumns(const sql::AlterTableItem& item)
{
    Session& s = tx_.session();
    std::vector<CatColumn> cols = table().columns;
    for (const sql::ColumnSpec& spec : item.columns) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const CatColumn& c) { return c.name == spec.name; });
        if (it == cols.end()) throw oraError(904, {spec.name}, spec.pos);
        if (!spec.type.empty()) {
            const ColumnType nt = columnTypeOf(spec.type);
            const ColumnType& ot = it->type;
            // The checks below apply only when there is a value to lose; a column without values
            // takes any type.
            const bool filled = hasValues(s.db(), table(), it->name);
            if (filled && nt.sqlType() != ot.sqlType()) throw oraError(1439, {}, spec.pos);
            // A shorter limit is accepted when the data fits: going from 20 to 10 passes if the
            // longest value has 8 characters and raises ORA-01441 if it has 12.
            if (filled && nt.hasLengthLimit() && nt.length < ot.length) {
                SqliteStmt st(s.db(), "SELECT max(length(" + sqlIdent(it->name) + ")) FROM " + storageSql(table()));
                if (st.step() && st.i64(0) > nt.length) throw oraError(1441, {}, spec.pos);
            }
            // Numbers are not measured; one stored value is enough to refuse a smaller precision
            // or scale. NUMBER(10,2) to NUMBER(8,2) raises ORA-01440, to NUMBER(12,2) it passes. A
            // negative old precision stands for no limit, so setting one narrows the column.
            if (filled && nt.name == "NUMBER" && ot.name == "NUMBER" &&
                ((nt.precision > 0 && (ot.precision < 0 || nt.precision < ot.precision)) ||
                 (nt.scale != kNoScale && ot.scale != kNoScale && nt.scale < ot.scale)))
                throw oraError(1440, {}, spec.pos);
            // SQLite cannot change the declared type of a column in place. When the declaration
            // stays the same, the new type is a matter for the catalog alone.
            if (std::string(nt.sqliteDecl()) != ot.sqliteDecl()) storageChanged_ = true;
            it->type = nt;
        }
        // Only the catalog text changes: unlike in addColumns, the existing rows keep their
        // values.
        if (spec.hasDefault) it->defaultText = spec.defaultText;
    }
    writeColumns(cols);
    refresh();
    for (const sql::ColumnSpec& spec : item.columns) {
        for (const sql::ConstraintSpec& k : spec.constraints) {
            // MODIFY (c NULL) arrives as a constraint of type 0 named NULL. It removes the
            // column's own NOT NULL constraint and raises ORA-01451 when there is none.
            if (k.type == 0 && k.name == "NULL") {
                bool found = false;
                for (const CatConstraint* c : cat_->constraintsOf(table()))
                    if (c->notNullColumn && c->columns.front() == spec.name) {
                        tx_.writer().removeConstraint(c->id);
                        found = true;
                    }
                if (!found) throw oraError(1451, {}, spec.pos);
                continue;
            }
            if (k.type == 'N' && !table().column(spec.name)->nullable) throw oraError(1442, {}, spec.pos);
            builder_.define(cat_, k);
        }
    }
}

void TableAlteration::dropColumns(const sql::AlterTableItem& item)
{
    Session& s = tx_.session();
    std::vector<CatColumn> cols = table().columns;
    for (const std::string& name : item.names) {
        if (!table().column(name)) throw oraError(904, {name}, item.pos);
        // cols shrinks with each dropped name, so dropping both columns of a two-column table
        // removes the first and raises the error at the second.
        if (cols.size() <= 1) throw OraError(12983, "ORA-12983: cannot drop all columns in a table", item.pos);
        for (const CatConstraint* c : cat_->constraintsOf(table())) {
            if (std::find(c->columns.begin(), c->columns.end(), name) == c->columns.end()) continue;
            // A constraint on this column alone goes with it; one that spans other columns too
            // needs CASCADE CONSTRAINTS.
            if (c->columns.size() > 1 && !item.cascade)
                throw OraError(12991, "ORA-12991: column is referenced in a multi-column constraint", item.pos);
            dropConstraint(tx_, *cat_, table(), *c, false, item.cascade);
        }
        // Removing a constraint may also have removed its index, so the index list is read afresh.
        refresh();
        for (ObjId ix : table().table.indexIds) {
            const CatObject* o = cat_->object(ix);
            if (!o) continue;
            for (const CatIndexColumn& c : o->index.columns)
                if (c.name == name) {
                    // An index goes as a whole even when the column is one of several in it,
                    // because SQLite refuses to drop an indexed column.
                    tx_.writer().removeObject(ix);
                    dropStorageIndex(s.db(), o->owner, o->name);
                    break;
                }
        }
        // SQLite also refuses to drop a column that a trigger names; finish makes the triggers
        // again from the new catalog.
        dropConstraintTriggers(s.db(), table());
        tx_.exec("ALTER TABLE " + storageSql(table()) + " DROP COLUMN " + sqlIdent(name));
        cols.erase(std::remove_if(cols.begin(), cols.end(), [&](const CatColumn& c) { return c.name == name; }),
                   cols.end());
        writeColumns(cols);
        refresh();
    }
}

void TableAlteration::renameColumn(const sql::AlterTableItem& item)
{
    const std::string& from = item.names[0];
    const std::string& to = item.names[1];
    if (!table().column(from)) throw oraError(904, {from}, item.pos);
    if (table().column(to)) throw oraError(957, {}, item.pos);
    dropConstraintTriggers(tx_.db(), table());
    tx_.exec("ALTER TABLE " + storageSql(table()) + " RENAME COLUMN " + sqlIdent(from) + " TO " + sqlIdent(to));
    std::vector<CatColumn> cols = table().columns;
    for (CatColumn& c : cols)
        if (c.name == from) c.name = to;
    writeColumns(cols);
    // The catalog keeps constraint and index columns by name, so those rows have to follow the
    // rename.
    SqliteStmt ccol(tx_.db(), "UPDATE \"SYS.CCOL$\" SET \"NAME\"=?1 WHERE \"OBJ#\"=?2 AND \"NAME\"=?3");
    ccol.bind(1, to).bind(2, id_).bind(3, from).run();
    SqliteStmt icol(tx_.db(), "UPDATE \"SYS.ICOL$\" SET \"NAME\"=?1 WHERE \"BO#\"=?2 AND \"NAME\"=?3 AND \"EXPR\"=0");
    icol.bind(1, to).bind(2, id_).bind(3, from).run();
    // cat_ still holds the state before the rename, so its conditions and columns carry the old
    // name. NOTNULL_COL stays unbound, and so null, for a check that is not a NOT NULL constraint.
    for (const CatConstraint* c : cat_->constraintsOf(table())) {
        if (c->type != 'C') continue;
        SqliteStmt cond(tx_.db(), "UPDATE \"SYS.CON$\" SET \"CONDITION\"=?1,\"NOTNULL_COL\"=?2 WHERE \"CON#\"=?3");
        cond.bind(1, renameInText(c->condition, from, to));
        if (c->notNullColumn) cond.bind(2, c->columns.front() == from ? to : c->columns.front());
        cond.bind(3, c->id).run();
    }
    refresh();
}

void TableAlteration::run(const sql::AlterTableItem& item)
{
    using sql::AlterAction;
    switch (item.action) {
    case AlterAction::AddColumns:
        addColumns(item);
        break;
    case AlterAction::ModifyColumns:
        modifyColumns(item);
        break;
    case AlterAction::DropColumns:
        dropColumns(item);
        break;
    case AlterAction::RenameColumn:
        renameColumn(item);
        break;
    case AlterAction::AddConstraint:
        builder_.define(cat_, item.constraint);
        break;
    case AlterAction::DropConstraint:
        dropConstraint(tx_, *cat_, table(), findConstraint(*cat_, table(), item.target, 2443), item.keepIndex,
                       item.cascade);
        break;
    case AlterAction::EnableConstraint:
    case AlterAction::DisableConstraint: {
        const bool enable = item.action == AlterAction::EnableConstraint;
        // The number is the error for a constraint that does not exist: ORA-02430 when enabling,
        // ORA-02431 when disabling.
        const CatConstraint& c = findConstraint(*cat_, table(), item.target, enable ? 2430 : 2431);
        setConstraintState(tx_, *cat_, table(), c, enable, item.keepIndex, item.cascade);
        break;
    }
    case AlterAction::RenameConstraint: {
        sql::ConstraintRef ref;
        ref.name = item.names[0];
        const CatConstraint& c = findConstraint(*cat_, table(), ref, 2443);
        // Constraint names are unique per owner, not per table.
        if (cat_->constraint(c.ownerId, item.names[1])) throw oraError(2264, {}, item.pos);
        tx_.writer().renameConstraint(c.id, item.names[1]);
        break;
    }
    case AlterAction::RenameTo: {
        const CatObject& t = table();
        requireFreeName(*cat_, t.ownerId, item.names[0]);
        // Trigger names contain the storage name of the table. They have to go while the old name
        // holds, since finish looks for them under the new one.
        dropConstraintTriggers(tx_.db(), t);
        CatObject renamed = t;
        renamed.name = item.names[0];
        tx_.exec("ALTER TABLE " + storageSql(t) + " RENAME TO " + storageSql(renamed));
        tx_.writer().renameObject(id_, item.names[0]);
        break;
    }
    case AlterAction::EnableAllTriggers:
    case AlterAction::DisableAllTriggers:
        tableTriggersSwitch(tx_.session(), table(), item.action == AlterAction::EnableAllTriggers);
        break;
    case AlterAction::Ignored:
        break;
    }
    refresh();
}

// The order matters: the copy comes before the triggers are made, because dropping the old table
// would take them with it.
void TableAlteration::finish()
{
    refresh();
    if (storageChanged_) rebuildStorage(tx_, cat_, table());
    builder_.finish(cat_);
    rebuildArtifactsAround(tx_.session(), cat_, id_);
    tx_.writer().touch(id_);
    revalidateDependents(tx_, cat_, id_);
}

} // namespace

void alterTable(Session& s, const sql::AlterTableStmt& st)
{
    DdlTransaction tx(s);
    const CatObject& t = ddlObject(s, tx.before(), st.name, kTable, 942);
    if (t.ownerId != s.userId() && !s.privileges().may(t, "ALTER")) throw oraError(1031);
    // The tables that catalogTables lists hold the catalog itself, so not even their owner may
    // alter them.
    if (t.ownerId == kSysUserId)
        for (const CatalogTableDef& d : catalogTables())
            if (d.name == t.name)
                throw OraError(701, "ORA-00701: object necessary for warmstarting database cannot be altered");
    tx.changesTable(t.id);
    TableAlteration alteration(tx, t.id);
    // An error in an item leaves the function before the commit.
    for (const sql::AlterTableItem& item : st.items)
        alteration.run(item);
    alteration.finish();
    tx.commit();
}

} // namespace inst
