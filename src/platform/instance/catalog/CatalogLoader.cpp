#include "CatalogLoader.h"

#include "storage/Sqlite.h"

namespace inst {

std::int64_t readCatalogVersion(sqlite3* db)
{
    SqliteStmt st(db, "SELECT \"VALUE$\" FROM \"SYS.PROPS$\" WHERE \"NAME\"='DDL_SEQ'");
    return st.step() ? std::stoll(st.text(0)) : 0;
}

namespace {

void loadUsers(sqlite3* db, Catalog& c)
{
    SqliteStmt st(db, "SELECT \"USER#\",\"NAME\",\"TYPE#\",\"PASSWORD\",\"SPARE4\",\"DEFAULT_TS\",\"TEMP_TS\","
                      "\"CTIME\",\"LTIME\",\"EXPTIME\",\"ASTATUS\",\"PROFILE\" FROM \"SYS.USER$\"");
    while (st.step()) {
        CatUser u;
        u.id = st.i64(0);
        u.name = st.text(1);
        u.isRole = st.i64(2) == 0;
        u.passwordHash = st.text(3);
        u.passwordHashCs = st.text(4);
        u.defaultTablespace = st.text(5);
        u.temporaryTablespace = st.text(6);
        u.created = st.real(7);
        u.lockDate = st.real(8);
        u.expiryDate = st.real(9);
        u.status = int(st.i64(10));
        u.profile = st.text(11);
        c.userByName[u.name] = u.id;
        c.users[u.id] = std::move(u);
    }
}

void loadObjects(sqlite3* db, Catalog& c)
{
    SqliteStmt st(db, "SELECT \"OBJ#\",\"OWNER#\",\"NAME\",\"TYPE#\",\"STATUS\",\"CTIME\",\"MTIME\",\"STIME\" "
                      "FROM \"SYS.OBJ$\"");
    while (st.step()) {
        auto o = std::make_shared<CatObject>();
        o->id = st.i64(0);
        o->ownerId = st.i64(1);
        o->name = st.text(2);
        o->type = int(st.i64(3));
        o->status = int(st.i64(4));
        o->created = st.real(5);
        o->lastDdl = st.real(6);
        o->specTime = st.real(7);
        if (const CatUser* u = c.user(o->ownerId)) o->owner = u->name;
        c.byName[{o->ownerId, namespaceOf(o->type), o->name}] = o->id;
        c.objects[o->id] = std::move(o);
    }
}

CatObject* mutableObject(Catalog& c, ObjId id)
{
    auto it = c.objects.find(id);
    return it == c.objects.end() ? nullptr : it->second.get();
}

void loadColumns(sqlite3* db, Catalog& c)
{
    SqliteStmt st(db, "SELECT \"OBJ#\",\"NAME\",\"TYPE_NAME\",\"LENGTH\",\"PRECISION#\",\"SCALE\",\"DEFAULT$\","
                      "\"CHAR_USED\",\"COL#\" FROM \"SYS.COL$\" ORDER BY \"OBJ#\",\"COL#\"");
    CatObject* current = nullptr;
    while (st.step()) {
        const ObjId id = st.i64(0);
        if (!current || current->id != id) current = mutableObject(c, id);
        if (!current) continue;
        CatColumn col;
        col.name = st.text(1);
        col.type.name = st.text(2);
        col.type.length = int(st.i64(3));
        col.type.precision = st.isNull(4) ? -1 : int(st.i64(4));
        col.type.scale = st.isNull(5) ? kNoScale : int(st.i64(5));
        col.defaultText = st.text(6);
        col.type.charUsed = st.text(7) == "C";
        col.position = int(st.i64(8));
        current->columns.push_back(std::move(col));
    }
}

void loadDetails(sqlite3* db, Catalog& c)
{
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"TS_NAME\",\"IOT\",\"TEMPORARY\" FROM \"SYS.TAB$\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0))) {
                o->table.tablespace = st.text(1);
                o->table.iot = st.i64(2) != 0;
                o->table.temporary = int(st.i64(3));
            }
        }
    }
    {
        SqliteStmt st(db, "SELECT s.\"NAME\",f.\"FILE#\",f.\"NAME\" FROM \"SYS.TS$\" s JOIN \"SYS.FILE$\" f "
                          "ON f.\"TS#\"=s.\"TS#\" WHERE s.\"STATUS\"='READ ONLY' ORDER BY f.\"FILE#\"");
        while (st.step())
            c.readOnlyTablespaces.try_emplace(st.text(0), CatDataFile{st.i64(1), st.text(2)});
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"TEXT\",\"READ_ONLY\",\"CHECK_OPTION\" FROM \"SYS.VIEW$\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0))) {
                o->view.text = st.text(1);
                o->view.readOnly = st.i64(2) != 0;
                o->view.checkOption = st.i64(3) != 0;
            }
        }
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"INCREMENT$\",\"MINVALUE\",\"MAXVALUE\",\"CYCLE#\",\"ORDER$\","
                          "\"CACHE\",\"HIGHWATER\" FROM \"SYS.SEQ$\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0))) {
                o->sequence.increment = st.real(1);
                o->sequence.minValue = st.real(2);
                o->sequence.maxValue = st.real(3);
                o->sequence.cycle = st.i64(4) != 0;
                o->sequence.order = st.i64(5) != 0;
                o->sequence.cache = st.i64(6);
                o->sequence.highwater = st.real(7);
            }
        }
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"OWNER\",\"NAME\",\"NODE\" FROM \"SYS.SYN$\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0))) {
                o->synonym.targetOwner = st.text(1);
                o->synonym.targetName = st.text(2);
                o->synonym.link = st.text(3);
            }
        }
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"HOST\",\"USERID\",\"PASSWORDX\" FROM \"SYS.LINK$\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0))) {
                o->link.host = st.text(1);
                o->link.user = st.text(2);
                o->link.passwordSealed = st.text(3);
            }
        }
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"BO#\",\"UNIQUENESS\",\"TYPE\",\"TS_NAME\",\"STATUS\",\"GENERATED\" "
                          "FROM \"SYS.IND$\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0))) {
                o->index.tableId = st.i64(1);
                o->index.unique = st.i64(2) != 0;
                o->index.type = st.text(3);
                o->index.tablespace = st.text(4);
                o->index.status = st.text(5);
                o->index.generated = st.i64(6) != 0;
                if (CatObject* t = mutableObject(c, o->index.tableId)) t->table.indexIds.push_back(o->id);
            }
        }
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"NAME\",\"DESCEND\",\"EXPR\" FROM \"SYS.ICOL$\" ORDER BY \"OBJ#\",\"POS#\"");
        while (st.step()) {
            if (CatObject* o = mutableObject(c, st.i64(0)))
                o->index.columns.push_back({st.text(1), st.i64(2) != 0, st.i64(3) != 0});
        }
    }
}

void loadConstraints(sqlite3* db, Catalog& c)
{
    SqliteStmt st(db, "SELECT \"CON#\",\"OWNER#\",\"NAME\",\"OBJ#\",\"TYPE\",\"CONDITION\",\"NOTNULL_COL\","
                      "\"R_CON#\",\"DELETE_RULE\",\"ENABLED\",\"VALIDATED\",\"DEFERRABLE\",\"DEFERRED\","
                      "\"GENERATED\",\"INDEX_OBJ#\",\"LAST_CHANGE\" FROM \"SYS.CON$\" ORDER BY \"CON#\"");
    while (st.step()) {
        CatConstraint k;
        k.id = st.i64(0);
        k.ownerId = st.i64(1);
        k.name = st.text(2);
        k.tableId = st.i64(3);
        k.type = st.text(4).empty() ? 'C' : st.text(4)[0];
        k.condition = st.text(5);
        const std::string notNullCol = st.text(6);
        k.notNullColumn = !notNullCol.empty();
        k.refConstraintId = st.isNull(7) ? 0 : st.i64(7);
        k.deleteRule = st.text(8);
        k.enabled = st.i64(9) != 0;
        k.validated = st.i64(10) != 0;
        k.deferrable = st.i64(11) != 0;
        k.deferred = st.i64(12) != 0;
        k.generatedName = st.i64(13) != 0;
        k.indexId = st.isNull(14) ? 0 : st.i64(14);
        k.lastChange = st.real(15);
        if (const CatUser* u = c.user(k.ownerId)) k.owner = u->name;
        if (k.notNullColumn) k.columns.push_back(notNullCol);
        CatObject* table = mutableObject(c, k.tableId);
        if (table) {
            table->table.constraintIds.push_back(k.id);
            if (k.notNullColumn && k.enabled) {
                for (CatColumn& col : table->columns)
                    if (col.name == notNullCol) col.nullable = false;
            }
        }
        c.constraintByName[{k.ownerId, k.name}] = k.id;
        c.constraints[k.id] = std::move(k);
    }
    SqliteStmt cols(db, "SELECT \"CON#\",\"NAME\" FROM \"SYS.CCOL$\" ORDER BY \"CON#\",\"POS#\"");
    while (cols.step()) {
        auto it = c.constraints.find(cols.i64(0));
        if (it != c.constraints.end() && !it->second.notNullColumn) it->second.columns.push_back(cols.text(1));
    }
    // Columns of an enabled primary key are NOT NULL as well.
    for (const auto& [id, k] : c.constraints) {
        if (k.type != 'P' || !k.enabled) continue;
        if (CatObject* table = mutableObject(c, k.tableId))
            for (CatColumn& col : table->columns)
                for (const std::string& n : k.columns)
                    if (col.name == n) col.nullable = false;
    }
}

void loadGrants(sqlite3* db, Catalog& c)
{
    {
        SqliteStmt st(db, "SELECT \"GRANTEE#\",\"PRIVILEGE\",\"OPTION$\" FROM \"SYS.SYSAUTH$\"");
        while (st.step())
            c.sysGrants[st.i64(0)].push_back({st.text(1), st.i64(2) != 0});
    }
    {
        SqliteStmt st(db, "SELECT \"GRANTEE#\",\"ROLE#\",\"OPTION$\",\"DEFAULT$\" FROM \"SYS.ROLEAUTH$\"");
        while (st.step())
            c.roleGrants[st.i64(0)].push_back({st.i64(1), st.i64(2) != 0, st.i64(3) != 0});
    }
    {
        SqliteStmt st(db, "SELECT \"OBJ#\",\"GRANTOR#\",\"GRANTEE#\",\"PRIVILEGE\",\"COL_NAME\",\"GRANTABLE\" "
                          "FROM \"SYS.OBJAUTH$\"");
        while (st.step())
            c.objGrants[st.i64(0)].push_back({st.i64(1), st.i64(2), st.text(3), st.text(4), st.i64(5) != 0});
    }
    {
        SqliteStmt st(db, "SELECT \"D_OBJ#\",\"P_OBJ#\" FROM \"SYS.DEPENDENCY$\"");
        while (st.step())
            c.dependents[st.i64(1)].push_back(st.i64(0));
    }
}

} // namespace

CatalogPtr loadCatalog(sqlite3* db)
{
    auto c = std::make_shared<Catalog>();
    c->version = readCatalogVersion(db);
    loadUsers(db, *c);
    loadObjects(db, *c);
    loadColumns(db, *c);
    loadDetails(db, *c);
    loadConstraints(db, *c);
    loadGrants(db, *c);
    return c;
}

} // namespace inst
