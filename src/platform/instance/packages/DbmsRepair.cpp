#include "CheckedName.h"
#include "Damage.h"
#include "Packages.h"
#include "engine/Session.h"
#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"

// DBMS_REPAIR: the repair and orphan-key tables, and the check, fix and skip of
// damaged blocks of a table (see Damage.h for what damage is here).
namespace inst::plsql::packages {

namespace {

constexpr std::int64_t kTableObject = 1;
constexpr std::int64_t kRepairTable = 1;
constexpr std::int64_t kOrphanTable = 2;
constexpr std::int64_t kCreateAction = 1;
constexpr std::int64_t kPurgeAction = 2;
constexpr std::int64_t kDropAction = 3;
constexpr std::int64_t kSkipFlag = 1;
constexpr std::int64_t kNoskipFlag = 2;

const char* const kRepairColumns =
    "(OBJECT_ID NUMBER NOT NULL, TABLESPACE_ID NUMBER NOT NULL, RELATIVE_FILE_ID NUMBER NOT NULL, "
    "BLOCK_ID NUMBER NOT NULL, CORRUPT_TYPE NUMBER NOT NULL, SCHEMA_NAME VARCHAR2(30) NOT NULL, "
    "OBJECT_NAME VARCHAR2(30) NOT NULL, BASEOBJECT_NAME VARCHAR2(30), PARTITION_NAME VARCHAR2(30), "
    "CORRUPT_DESCRIPTION VARCHAR2(2000), REPAIR_DESCRIPTION VARCHAR2(200), MARKED_CORRUPT VARCHAR2(10) NOT "
    "NULL, "
    "CHECK_TIMESTAMP DATE NOT NULL, FIX_TIMESTAMP DATE, REFORMAT_TIMESTAMP DATE)";
const char* const kOrphanColumns =
    "(SCHEMA_NAME VARCHAR2(30) NOT NULL, INDEX_NAME VARCHAR2(30) NOT NULL, IPART_NAME VARCHAR2(30), "
    "INDEX_ID NUMBER NOT NULL, TABLE_NAME VARCHAR2(30) NOT NULL, PART_NAME VARCHAR2(30), TABLE_ID NUMBER NOT "
    "NULL, "
    "KEYROWID ROWID NOT NULL, KEY ROWID NOT NULL, DUMP_TIMESTAMP DATE NOT NULL)";

[[noreturn]] void fail(int code, const std::string& text)
{
    throw PlException(code, "ORA-" + std::string(5 - std::min<size_t>(5, std::to_string(code).size()), '0') +
                                std::to_string(code) + ": " + text);
}

[[noreturn]] void invalidParameter(const std::string& parameter, const std::string& routine)
{
    fail(24120, "invalid " + parameter + " parameter passed to DBMS_REPAIR." + routine + " procedure");
}

// The package belongs to SYS and runs with its owner's rights: a frame of no unit, so
// that the calling unit's owner's rights do not apply. The repair and orphan-key tables
// are SYS's, whoever calls it.
DynamicResult asSys(Frame& f, const std::string& text, std::vector<Value> binds, size_t maxRows)
{
    Frame own(f.rt, 0);
    RightsScope sys(f.rt, kSysUserId);
    return runDynamic(own, text, binds, maxRows);
}

void run(Frame& f, const std::string& text, std::vector<Value> binds = {})
{
    asSys(f, text, std::move(binds), 0);
}

std::string sysTable(const std::string& name)
{
    return "SYS." + name;
}

Value adminTables(Runtime& rt, std::vector<Value>& a, Frame& f)
{
    const std::int64_t type = supplied::intArg(a[1]), action = supplied::intArg(a[2]);
    if (type != kRepairTable && type != kOrphanTable) invalidParameter("TABLE_TYPE", "ADMIN_TABLES");
    if (action != kCreateAction && !a[3].isNull())
        fail(24127, "TABLESPACE parameter specified with an ACTION other than CREATE_ACTION");
    std::string name = checkedName(rt, a[0]);
    if (name == "GENERATE_DEFAULT_TABLE_NAME")
        name = type == kRepairTable ? "REPAIR_TABLE" : "ORPHAN_KEY_TABLE";
    const std::string prefix = type == kRepairTable ? "REPAIR_" : "ORPHAN_";
    if (name.compare(0, prefix.size(), prefix) != 0)
        fail(24129, "table name " + name + " does not start with " + prefix + " prefix");
    const std::string table = sysTable(name);
    switch (action) {
    case kCreateAction: {
        std::string ddl =
            "CREATE TABLE " + table + " " + (type == kRepairTable ? kRepairColumns : kOrphanColumns);
        if (!a[3].isNull()) ddl += " TABLESPACE " + checkedName(rt, a[3]);
        run(f, ddl);
        break;
    }
    case kPurgeAction:
        run(f, "DELETE FROM " + table);
        break;
    case kDropAction:
        run(f, "DROP TABLE " + table);
        break;
    default:
        fail(24124, "invalid ACTION parameter passed to DBMS_REPAIR.ADMIN_TABLES procedure");
    }
    return {};
}

// The table a routine's arguments name. Only tables can be damaged here, and
// none is partitioned.
const CatObject& tableOf(Runtime& rt, const char* routine, const Value& schema, const Value& object,
                         const Value& partition, const Value& type)
{
    if (supplied::intArg(type, kTableObject) != kTableObject) invalidParameter("OBJECT_TYPE", routine);
    if (!partition.isNull()) fail(24128, "partition name specified for a non-partitioned object");
    const std::string owner = checkedName(rt, schema), name = checkedName(rt, object);
    const CatObject* t = rt.session().catalog().find(owner, name);
    if (!t || t->type != kTable) raiseOra(942);
    return *t;
}

std::string repairTable(Runtime& rt, const Value& v)
{
    return sysTable(checkedName(rt, v.isNull() ? Value::text("REPAIR_TABLE") : v));
}

// Records each bad block of the table not yet recorded; the count of bad blocks.
Value checkObject(Runtime& rt, std::vector<Value>& a, Frame& f)
{
    const CatObject& t = tableOf(rt, "CHECK_OBJECT", a[0], a[1], a[2], a[3]);
    const std::string repair = repairTable(rt, a[4]);
    const std::optional<Damage> d = damageOf(rt.session(), t.id);
    std::int64_t found = 0;
    if (d) {
        std::vector<Value> key{Value::integer(t.id), Value::integer(badBlock(*d))};
        const DynamicResult known =
            asSys(f, "SELECT COUNT(*) FROM " + repair + " WHERE OBJECT_ID = :o AND BLOCK_ID = :b", key, 1);
        if (supplied::intArg(known.rows.at(0).at(0)) == 0)
            run(f,
                "INSERT INTO " + repair +
                    " (OBJECT_ID, TABLESPACE_ID, RELATIVE_FILE_ID, BLOCK_ID, CORRUPT_TYPE, SCHEMA_NAME, "
                    "OBJECT_NAME, "
                    "CORRUPT_DESCRIPTION, REPAIR_DESCRIPTION, MARKED_CORRUPT, CHECK_TIMESTAMP) VALUES (:o, "
                    "0, 1, :b, "
                    "6148, :s, :n, NULL, 'mark block software corrupt', 'FALSE', SYSDATE)",
                {Value::integer(t.id), Value::integer(badBlock(*d)),
                 Value::text(rt.session().catalog().user(t.ownerId)->name), Value::text(t.name)});
        found = 1;
    }
    a[9] = Value::integer(found);
    return {};
}

// Marks the recorded bad blocks of the table corrupt; the count of blocks marked.
Value fixCorruptBlocks(Runtime& rt, std::vector<Value>& a, Frame& f)
{
    const CatObject& t = tableOf(rt, "FIX_CORRUPT_BLOCKS", a[0], a[1], a[2], a[3]);
    std::vector<Value> key{Value::integer(t.id)};
    const DynamicResult r = asSys(f,
                                  "UPDATE " + repairTable(rt, a[4]) +
                                      " SET MARKED_CORRUPT = 'TRUE', FIX_TIMESTAMP = SYSDATE "
                                      "WHERE OBJECT_ID = :o AND MARKED_CORRUPT = 'FALSE'",
                                  key, 0);
    a[6] = Value::integer(r.rowsProcessed);
    return {};
}

} // namespace

void registerDbmsRepair()
{
    using P = supplied::PackageBuilder;
    const TypeRef n = integerType(), v = varcharType();
    installDamageChecks();
    supplied::registerPackage(
        P("DBMS_REPAIR")
            .restricted()
            .constant("TABLE_OBJECT", Value::integer(kTableObject), n)
            .constant("INDEX_OBJECT", Value::integer(2), n)
            .constant("CLUSTER_OBJECT", Value::integer(4), n)
            .constant("SKIP_FLAG", Value::integer(kSkipFlag), n)
            .constant("NOSKIP_FLAG", Value::integer(kNoskipFlag), n)
            .constant("REPAIR_TABLE", Value::integer(kRepairTable), n)
            .constant("ORPHAN_TABLE", Value::integer(kOrphanTable), n)
            .constant("CREATE_ACTION", Value::integer(kCreateAction), n)
            .constant("PURGE_ACTION", Value::integer(kPurgeAction), n)
            .constant("DROP_ACTION", Value::integer(kDropAction), n)
            .procedure("ADMIN_TABLES",
                       {P::opt("TABLE_NAME", v, Value::text("GENERATE_DEFAULT_TABLE_NAME")),
                        P::in("TABLE_TYPE", n), P::in("ACTION", n), P::opt("TABLESPACE", v, Value())},
                       adminTables)
            .procedure(
                "CHECK_OBJECT",
                {P::in("SCHEMA_NAME", v), P::in("OBJECT_NAME", v), P::opt("PARTITION_NAME", v, Value()),
                 P::opt("OBJECT_TYPE", n, Value::integer(kTableObject)),
                 P::opt("REPAIR_TABLE_NAME", v, Value::text("REPAIR_TABLE")), P::opt("FLAGS", n, Value()),
                 P::opt("RELATIVE_FNO", n, Value()), P::opt("BLOCK_START", n, Value()),
                 P::opt("BLOCK_END", n, Value()), P::out("CORRUPT_COUNT", n)},
                checkObject)
            .procedure("FIX_CORRUPT_BLOCKS",
                       {P::in("SCHEMA_NAME", v), P::in("OBJECT_NAME", v),
                        P::opt("PARTITION_NAME", v, Value()),
                        P::opt("OBJECT_TYPE", n, Value::integer(kTableObject)),
                        P::opt("REPAIR_TABLE_NAME", v, Value::text("REPAIR_TABLE")),
                        P::opt("FLAGS", n, Value()), P::out("FIX_COUNT", n)},
                       fixCorruptBlocks)
            .procedure("REBUILD_FREELISTS",
                       {P::in("SCHEMA_NAME", v), P::in("OBJECT_NAME", v),
                        P::opt("PARTITION_NAME", v, Value()),
                        P::opt("OBJECT_TYPE", n, Value::integer(kTableObject))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           tableOf(rt, "REBUILD_FREELISTS", a[0], a[1], a[2],
                                   a[3]); // free lists are SQLite's own: nothing to rebuild
                           return Value();
                       })
            .procedure("SKIP_CORRUPT_BLOCKS",
                       {P::in("SCHEMA_NAME", v), P::in("OBJECT_NAME", v),
                        P::opt("OBJECT_TYPE", n, Value::integer(kTableObject)),
                        P::opt("FLAGS", n, Value::integer(kSkipFlag))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           const CatObject& t = tableOf(rt, "SKIP_CORRUPT_BLOCKS", a[0], a[1], Value(), a[2]);
                           const std::int64_t flag = supplied::intArg(a[3], kSkipFlag);
                           if (flag != kSkipFlag && flag != kNoskipFlag)
                               invalidParameter("FLAGS", "SKIP_CORRUPT_BLOCKS");
                           setSkipCorrupt(rt.session(), t.id, flag == kSkipFlag);
                           return Value();
                       })
            .build());
}

} // namespace inst::plsql::packages
