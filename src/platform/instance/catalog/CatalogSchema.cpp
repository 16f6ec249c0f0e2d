#include "CatalogSchema.h"

#include "Catalog.h"
#include "plsql/UnitStore.h"
#include "security/PrivilegeCatalog.h"
#include "storage/Sqlite.h"

namespace inst {

namespace {

using Cols = std::vector<std::pair<std::string, std::string>>;

const char* const N = "NUMBER";
const char* const D = "DATE";
const char* const NAME = "VARCHAR2(128)";

} // namespace

namespace {

std::vector<CatalogTableDef> engineTables()
{
    return {
        {"PROPS$", Cols{{"NAME", NAME}, {"VALUE$", "VARCHAR2(4000)"}}, {}, {{"NAME"}}},
        {"USER$",
         Cols{{"USER#", N},
              {"NAME", NAME},
              {"TYPE#", N},
              {"PASSWORD", "VARCHAR2(200)"},
              {"SPARE4", "VARCHAR2(200)"},
              {"DEFAULT_TS", "VARCHAR2(30)"},
              {"TEMP_TS", "VARCHAR2(30)"},
              {"CTIME", D},
              {"PTIME", D},
              {"LTIME", D},
              {"EXPTIME", D},
              {"ASTATUS", N},
              {"PROFILE", NAME}},
         {},
         {{"USER#"}, {"NAME"}}},
        {"OBJ$",
         Cols{{"OBJ#", N},
              {"DATAOBJ#", N},
              {"OWNER#", N},
              {"NAME", NAME},
              {"NAMESPACE", N},
              {"TYPE#", N},
              {"TYPE", N},
              {"CTIME", D},
              {"MTIME", D},
              {"STIME", D},
              {"STATUS", N},
              {"FLAGS", N},
              {"SUBNAME", NAME}},
         {{"OWNER#", "NAME"}, {"TYPE#"}},
         {{"OBJ#"}}},
        {"TAB$",
         Cols{{"OBJ#", N},
              {"TS_NAME", "VARCHAR2(30)"},
              {"IOT", N},
              {"TEMPORARY", N},
              {"PCT_FREE", N},
              {"PCT_USED", N},
              {"INI_TRANS", N},
              {"MAX_TRANS", N},
              {"INITIAL_EXTENT", N},
              {"NEXT_EXTENT", N},
              {"MIN_EXTENTS", N},
              {"MAX_EXTENTS", N},
              {"PCT_INCREASE", N},
              {"NUM_ROWS", N},
              {"BLOCKS", N},
              {"EMPTY_BLOCKS", N},
              {"AVG_SPACE", N},
              {"CHAIN_CNT", N},
              {"AVG_ROW_LEN", N},
              {"SAMPLE_SIZE", N},
              {"LAST_ANALYZED", D}},
         {},
         {{"OBJ#"}}},
        {"COL$",
         Cols{{"OBJ#", N},
              {"COL#", N},
              {"NAME", NAME},
              {"TYPE_NAME", NAME},
              {"LENGTH", N},
              {"PRECISION#", N},
              {"SCALE", N},
              {"NULL$", N},
              {"DEFAULT$", "LONG"},
              {"CHAR_USED", "VARCHAR2(1)"},
              {"NUM_DISTINCT", N},
              {"LAST_ANALYZED", D}},
         {},
         {{"OBJ#", "COL#"}}},
        {"CON$",
         Cols{{"CON#", N},
              {"OWNER#", N},
              {"NAME", NAME},
              {"OBJ#", N},
              {"TYPE", "VARCHAR2(1)"},
              {"CONDITION", "LONG"},
              {"NOTNULL_COL", NAME},
              {"R_CON#", N},
              {"DELETE_RULE", "VARCHAR2(9)"},
              {"ENABLED", N},
              {"VALIDATED", N},
              {"DEFERRABLE", N},
              {"DEFERRED", N},
              {"GENERATED", N},
              {"INDEX_OBJ#", N},
              {"LAST_CHANGE", D}},
         {{"OBJ#"}, {"R_CON#"}},
         {{"CON#"}, {"OWNER#", "NAME"}}},
        {"CCOL$", Cols{{"CON#", N}, {"OBJ#", N}, {"NAME", NAME}, {"POS#", N}}, {{"CON#"}, {"OBJ#"}}, {}},
        {"IND$",
         Cols{{"OBJ#", N},
              {"BO#", N},
              {"UNIQUENESS", N},
              {"TYPE", "VARCHAR2(27)"},
              {"TS_NAME", "VARCHAR2(30)"},
              {"STATUS", "VARCHAR2(8)"},
              {"GENERATED", N},
              {"NUM_ROWS", N},
              {"DISTINCT_KEYS", N},
              {"LAST_ANALYZED", D}},
         {{"BO#"}},
         {{"OBJ#"}}},
        {"ICOL$",
         Cols{{"OBJ#", N}, {"BO#", N}, {"POS#", N}, {"NAME", "VARCHAR2(4000)"}, {"DESCEND", N}, {"EXPR", N}},
         {{"OBJ#"}, {"BO#"}},
         {}},
        {"SEQ$",
         Cols{{"OBJ#", N},
              {"INCREMENT$", N},
              {"MINVALUE", N},
              {"MAXVALUE", N},
              {"CYCLE#", N},
              {"ORDER$", N},
              {"CACHE", N},
              {"HIGHWATER", N}},
         {},
         {{"OBJ#"}}},
        {"SYN$", Cols{{"OBJ#", N}, {"OWNER", NAME}, {"NAME", NAME}, {"NODE", NAME}}, {}, {{"OBJ#"}}},
        {"COM$", Cols{{"OBJ#", N}, {"COL_NAME", NAME}, {"COMMENT$", "VARCHAR2(4000)"}}, {}, {{"OBJ#", "COL_NAME"}}},
        {"VIEW$",
         Cols{{"OBJ#", N}, {"TEXT", "LONG"}, {"TEXTLENGTH", N}, {"READ_ONLY", N}, {"CHECK_OPTION", N}},
         {},
         {{"OBJ#"}}},
        {"LINK$",
         Cols{{"OBJ#", N},
              {"OWNER#", N},
              {"NAME", NAME},
              {"CTIME", D},
              {"HOST", "VARCHAR2(2000)"},
              {"USERID", NAME},
              {"PASSWORDX", "VARCHAR2(512)"}},
         {{"OWNER#", "NAME"}},
         {{"OBJ#"}}},
        {"SYSAUTH$", Cols{{"GRANTEE#", N}, {"PRIVILEGE", "VARCHAR2(40)"}, {"OPTION$", N}}, {},
         {{"GRANTEE#", "PRIVILEGE"}}},
        {"ROLEAUTH$", Cols{{"GRANTEE#", N}, {"ROLE#", N}, {"OPTION$", N}, {"DEFAULT$", N}}, {{"ROLE#"}},
         {{"GRANTEE#", "ROLE#"}}},
        {"OBJAUTH$",
         Cols{{"OBJ#", N},
              {"GRANTOR#", N},
              {"GRANTEE#", N},
              {"PRIVILEGE", "VARCHAR2(40)"},
              {"COL_NAME", NAME},
              {"GRANTABLE", N}},
         {{"GRANTEE#"}, {"OBJ#"}},
         {}},
        {"DEPENDENCY$", Cols{{"D_OBJ#", N}, {"P_OBJ#", N}}, {{"P_OBJ#"}}, {{"D_OBJ#", "P_OBJ#"}}},
        // Source and compile errors of stored units (written by the PL/SQL layer).
        {"SOURCE$", Cols{{"OBJ#", N}, {"LINE", N}, {"SOURCE", "VARCHAR2(4000)"}}, {}, {{"OBJ#", "LINE"}}},
        {"ERROR$",
         Cols{{"OBJ#", N},
              {"SEQUENCE#", N},
              {"LINE", N},
              {"POSITION", N},
              {"POSITION#", N},
              {"TEXT", "VARCHAR2(4000)"},
              {"ATTRIBUTE", "VARCHAR2(9)"},
              {"MESSAGE_NUMBER", N}},
         {{"OBJ#"}},
         {}},
        {"TS$",
         Cols{{"TS#", N},
              {"NAME", "VARCHAR2(30)"},
              {"STATUS", "VARCHAR2(9)"},
              {"CONTENTS", "VARCHAR2(9)"},
              {"BLOCKSIZE", N},
              {"INITIAL_EXTENT", N},
              {"NEXT_EXTENT", N},
              {"MIN_EXTENTS", N},
              {"MAX_EXTENTS", N},
              {"PCT_INCREASE", N},
              {"MIN_EXTLEN", N}},
         {},
         {{"TS#"}, {"NAME"}}},
        {"FILE$",
         Cols{{"FILE#", N},
              {"TS#", N},
              {"NAME", "VARCHAR2(513)"},
              {"BYTES", N},
              {"STATUS", "VARCHAR2(9)"},
              {"ONLINE_STATUS", "VARCHAR2(7)"},
              {"AUTOEXTENSIBLE", "VARCHAR2(3)"},
              {"INCREMENT_BY", N},
              {"MAXBYTES", N}},
         {{"TS#"}},
         {{"FILE#"}}},
        {"TSQ$", Cols{{"USER#", N}, {"TS_NAME", "VARCHAR2(30)"}, {"MAXBYTES", N}}, {}, {{"USER#", "TS_NAME"}}},
        {"UNDO$",
         Cols{{"US#", N},
              {"NAME", "VARCHAR2(30)"},
              {"OWNER", "VARCHAR2(6)"},
              {"TS_NAME", "VARCHAR2(30)"},
              {"STATUS", "VARCHAR2(16)"},
              {"INITIAL_EXTENT", N},
              {"NEXT_EXTENT", N},
              {"MIN_EXTENTS", N},
              {"MAX_EXTENTS", N},
              {"PCT_INCREASE", N},
              {"OPTSIZE", N}},
         {},
         {{"US#"}, {"NAME"}}},
        {"DUAL", Cols{{"DUMMY", "VARCHAR2(1)"}}, {}, {}},
    };
}

} // namespace

const std::vector<CatalogTableDef>& catalogTables()
{
    static const std::vector<CatalogTableDef> defs = [] {
        std::vector<CatalogTableDef> all = engineTables();
        const std::vector<CatalogTableDef>& plsql = plsql::plsqlCatalogTables();
        all.insert(all.end(), plsql.begin(), plsql.end());
        return all;
    }();
    return defs;
}

namespace {

std::string createTableSql(const std::string& owner, const CatalogTableDef& t)
{
    std::string sql = "CREATE TABLE " + sqlIdent(owner + "." + t.name) + " (" + sqlIdent(kRowIdColumn) +
                      " INTEGER PRIMARY KEY";
    for (const auto& [name, type] : t.columns)
        sql += ", " + sqlIdent(name) + " " + columnTypeFromText(type).sqliteDecl();
    sql += ")";
    return sql;
}

std::string indexSql(const std::string& table, const std::vector<std::string>& cols, bool unique, int n)
{
    std::string name = "i:SYS." + table + "#" + std::to_string(n);
    std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + sqlIdent(name) + " ON " +
                      sqlIdent("SYS." + table) + " (";
    for (size_t i = 0; i < cols.size(); ++i)
        sql += (i ? ", " : "") + sqlIdent(cols[i]);
    return sql + ")";
}

} // namespace

void bootstrapCatalog(SqliteDb& db, const std::string& sysPasswordHash, const std::string& sysPasswordHashCs,
                      const std::string& systemPasswordHash, const std::string& systemPasswordHashCs, double now)
{
    const auto& defs = catalogTables();
    for (const CatalogTableDef& t : defs) {
        db.exec(createTableSql("SYS", t));
        int n = 0;
        for (const auto& cols : t.uniqueIndexes)
            db.exec(indexSql(t.name, cols, true, ++n));
        for (const auto& cols : t.indexes)
            db.exec(indexSql(t.name, cols, false, ++n));
    }

    // The catalog describes its own tables.
    SqliteStmt insObj(db.handle(), "INSERT INTO \"SYS.OBJ$\"(\"OBJ#\",\"DATAOBJ#\",\"OWNER#\",\"NAME\",\"NAMESPACE\","
                                   "\"TYPE#\",\"TYPE\",\"CTIME\",\"MTIME\",\"STIME\",\"STATUS\",\"FLAGS\") "
                                   "VALUES (?1,?1,?2,?3,?4,?5,?5,?6,?6,?6,1,0)");
    SqliteStmt insTab(db.handle(), "INSERT INTO \"SYS.TAB$\"(\"OBJ#\",\"TS_NAME\",\"IOT\",\"TEMPORARY\",\"PCT_FREE\","
                                   "\"PCT_USED\",\"INI_TRANS\",\"MAX_TRANS\",\"INITIAL_EXTENT\",\"NEXT_EXTENT\","
                                   "\"MIN_EXTENTS\",\"MAX_EXTENTS\",\"PCT_INCREASE\") "
                                   "VALUES (?1,'SYSTEM',0,0,10,40,1,255,65536,1048576,1,2147483645,NULL)");
    SqliteStmt insCol(db.handle(), "INSERT INTO \"SYS.COL$\"(\"OBJ#\",\"COL#\",\"NAME\",\"TYPE_NAME\",\"LENGTH\","
                                   "\"PRECISION#\",\"SCALE\",\"NULL$\",\"CHAR_USED\") VALUES (?1,?2,?3,?4,?5,?6,?7,0,?8)");
    ObjId id = 0;
    for (const CatalogTableDef& t : defs) {
        ++id;
        insObj.bind(1, id).bind(2, kSysUserId).bind(3, t.name).bind(4, 1).bind(5, int(kTable)).bind(6, now).run();
        insTab.bind(1, id).run();
        int colNo = 0;
        for (const auto& [name, typeText] : t.columns) {
            const ColumnType ct = columnTypeFromText(typeText);
            insCol.bind(1, id).bind(2, ++colNo).bind(3, name).bind(4, ct.name).bind(5, ct.length);
            if (ct.precision >= 0) insCol.bind(6, ct.precision);
            if (ct.scale != kNoScale) insCol.bind(7, ct.scale);
            if (ct.hasLengthLimit()) insCol.bind(8, ct.charUsed ? "C" : "B");
            insCol.run();
        }
    }
    db.exec("INSERT INTO \"SYS.DUAL\"(\"DUMMY\") VALUES ('X')");

    SqliteStmt insUser(db.handle(), "INSERT INTO \"SYS.USER$\"(\"USER#\",\"NAME\",\"TYPE#\",\"PASSWORD\",\"SPARE4\","
                                    "\"DEFAULT_TS\",\"TEMP_TS\",\"CTIME\",\"PTIME\",\"ASTATUS\",\"PROFILE\") "
                                    "VALUES (?1,?2,?3,?4,?5,?6,'TEMP',?7,?7,0,'DEFAULT')");
    insUser.bind(1, kSysUserId).bind(2, "SYS").bind(3, 1).bind(4, sysPasswordHash).bind(5, sysPasswordHashCs)
        .bind(6, "SYSTEM").bind(7, now).run();
    insUser.bind(1, kPublicUserId).bind(2, "PUBLIC").bind(3, 0).bind(6, "SYSTEM").bind(7, now).run();
    insUser.bind(1, kSystemUserId).bind(2, "SYSTEM").bind(3, 1).bind(4, systemPasswordHash)
        .bind(5, systemPasswordHashCs).bind(6, "SYSTEM").bind(7, now).run();
    for (const StandardRole& r : standardRoles())
        insUser.bind(1, r.id).bind(2, r.name).bind(3, 0).bind(6, "SYSTEM").bind(7, now).run();

    SqliteStmt insSys(db.handle(),
                      "INSERT INTO \"SYS.SYSAUTH$\"(\"GRANTEE#\",\"PRIVILEGE\",\"OPTION$\") VALUES (?1,?2,?3)");
    SqliteStmt insRole(db.handle(), "INSERT INTO \"SYS.ROLEAUTH$\"(\"GRANTEE#\",\"ROLE#\",\"OPTION$\",\"DEFAULT$\") "
                                    "VALUES (?1,?2,?3,1)");
    for (const std::string& p : systemPrivileges())
        insSys.bind(1, kSysUserId).bind(2, p).bind(3, 1).run();
    for (const StandardRole& r : standardRoles()) {
        if (std::string(r.name) == "DBA") {
            for (const std::string& p : systemPrivileges())
                if (p != "SYSDBA" && p != "SYSOPER") insSys.bind(1, r.id).bind(2, p).bind(3, 1).run();
        }
        for (const std::string& p : r.privileges)
            insSys.bind(1, r.id).bind(2, p).bind(3, 0).run();
        for (const std::string& sub : r.roles)
            for (const StandardRole& s : standardRoles())
                if (sub == s.name) insRole.bind(1, r.id).bind(2, s.id).bind(3, 0).run();
        insRole.bind(1, kSysUserId).bind(2, r.id).bind(3, 1).run();
    }
    insRole.bind(1, kSystemUserId).bind(2, 4).bind(3, 1).run(); // SYSTEM has DBA
    insSys.bind(1, kSystemUserId).bind(2, "UNLIMITED TABLESPACE").bind(3, 1).run();

    SqliteStmt insTs(db.handle(), "INSERT INTO \"SYS.TS$\"(\"TS#\",\"NAME\",\"STATUS\",\"CONTENTS\",\"BLOCKSIZE\","
                                  "\"INITIAL_EXTENT\",\"NEXT_EXTENT\",\"MIN_EXTENTS\",\"MAX_EXTENTS\","
                                  "\"PCT_INCREASE\",\"MIN_EXTLEN\") VALUES (?1,?2,'ONLINE',?3,8192,65536,NULL,1,"
                                  "2147483645,NULL,65536)");
    int tsNo = 0;
    for (const char* ts : {"SYSTEM", "SYSAUX", "UNDOTBS1", "TEMP", "USERS"})
        insTs.bind(1, tsNo++).bind(2, ts).bind(3, std::string(ts) == "TEMP" ? "TEMPORARY" : "PERMANENT").run();
    db.exec("INSERT INTO \"SYS.UNDO$\"(\"US#\",\"NAME\",\"OWNER\",\"TS_NAME\",\"STATUS\",\"INITIAL_EXTENT\","
            "\"NEXT_EXTENT\",\"MIN_EXTENTS\",\"MAX_EXTENTS\",\"PCT_INCREASE\",\"OPTSIZE\") "
            "VALUES (0,'SYSTEM','SYS','SYSTEM','ONLINE',114688,57344,1,32765,NULL,NULL)");

    SqliteStmt prop(db.handle(), "INSERT INTO \"SYS.PROPS$\"(\"NAME\",\"VALUE$\") VALUES (?1,?2)");
    prop.bind(1, "DDL_SEQ").bind(2, "1").run();
    prop.bind(1, "NEXT_OBJ#").bind(2, std::to_string(id + 1 < 1000 ? 1000 : id + 1)).run();
    prop.bind(1, "NEXT_USER#").bind(2, std::to_string(kFirstUserId)).run();
    prop.bind(1, "NEXT_CON#").bind(2, "1").run();
    prop.bind(1, "NEXT_TS#").bind(2, std::to_string(tsNo)).run();
    prop.bind(1, "NEXT_FILE#").bind(2, "1").run();
    prop.bind(1, "NEXT_US#").bind(2, "1").run();
    prop.bind(1, "RESTRICTED_SESSION").bind(2, "0").run();
}

} // namespace inst
