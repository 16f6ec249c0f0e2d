#include "StorageDdl.h"

#include "DdlContext.h"
#include "OraError.h"
#include "engine/Compiled.h"
#include "engine/Executor.h"
#include "engine/Session.h"
#include "storage/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <map>

namespace inst {

namespace {

constexpr long long kBlock = 8192;
constexpr long long kUnlimitedBytes = 4194302LL * kBlock; // MAXBLOCKS of an unlimited file
constexpr long long kUnlimitedExtents = 2147483645;

long long storageValue(const std::vector<std::pair<std::string, long long>>& s, const char* key, long long def)
{
    for (const auto& [k, v] : s)
        if (k == key) return v < 0 ? kUnlimitedExtents : v;
    return def;
}

// The value as given: -1 for UNLIMITED, StorageStmt::kStorageNull for NULL.
long long rawStorageValue(const std::vector<std::pair<std::string, long long>>& s, const char* key, long long def)
{
    for (const auto& [k, v] : s)
        if (k == key) return v;
    return def;
}

// Data files live in the instance folder: a path given in SQL only names the
// file. The catalog keeps the name relative to the folder.
std::string dataFileName(const std::string& given)
{
    QString name = QString::fromStdString(given).replace('\\', '/');
    name = name.mid(name.lastIndexOf('/') + 1);
    if (name.isEmpty()) throw OraError(1119, "ORA-01119: error in creating database file '" + given + "'");
    return ("datafiles/" + name).toStdString();
}

// The FILE# of a data file named as the server shows it, or by its file name.
std::int64_t findDataFile(Session& s, const std::string& given)
{
    const std::string name = dataFileName(given);
    SqliteStmt st(s.db(), "SELECT \"FILE#\" FROM \"SYS.FILE$\" WHERE \"NAME\" IN (?1,?2,?3)");
    st.bind(1, given).bind(2, name).bind(3, s.instance().filePath(name));
    if (!st.step()) throw oraError(1516, {given});
    return st.i64(0);
}

void addDataFiles(Session& s, CatalogWriter& w, std::int64_t tsNo, const sql::StorageStmt& st)
{
    QDir(s.instance().folder()).mkpath("datafiles");
    for (size_t i = 0; i < st.files.size(); ++i) {
        const std::string name = dataFileName(st.files[i]);
        QFile f(QString::fromStdString(s.instance().filePath(name)));
        if (!f.open(QIODevice::ReadWrite) || !f.resize(std::max<long long>(st.sizes[i], kBlock)))
            throw OraError(1119, "ORA-01119: error in creating database file '" + st.files[i] + "'");
        SqliteStmt ins(s.db(), "INSERT INTO \"SYS.FILE$\"(\"FILE#\",\"TS#\",\"NAME\",\"BYTES\",\"STATUS\",\"ONLINE_STATUS\","
                               "\"AUTOEXTENSIBLE\",\"INCREMENT_BY\",\"MAXBYTES\") "
                               "VALUES (?1,?2,?3,?4,'AVAILABLE','ONLINE',?5,?6,?7)");
        ins.bind(1, w.nextId("NEXT_FILE#")).bind(2, tsNo).bind(3, name).bind(4, std::int64_t(st.sizes[i]));
        ins.bind(5, st.autoextend ? "YES" : "NO").bind(6, std::int64_t(st.autoextend ? std::max<long long>(st.next / kBlock, 1) : 0));
        ins.bind(7, std::int64_t(st.autoextend ? (st.maxSize < 0 ? kUnlimitedBytes : st.maxSize) : 0)).run();
    }
}

void createTablespace(Session& s, const sql::StorageStmt& st)
{
    requireSystem(s, "CREATE TABLESPACE");
    DdlTransaction tx(s);
    SqliteStmt exists(s.db(), "SELECT 1 FROM \"SYS.TS$\" WHERE \"NAME\"=?1");
    exists.bind(1, st.name);
    if (exists.step()) throw oraError(1543, {st.name});
    CatalogWriter& w = tx.writer();
    const std::int64_t tsNo = w.nextId("NEXT_TS#");
    SqliteStmt ins(s.db(), "INSERT INTO \"SYS.TS$\"(\"TS#\",\"NAME\",\"STATUS\",\"CONTENTS\",\"BLOCKSIZE\",\"INITIAL_EXTENT\","
                           "\"NEXT_EXTENT\",\"MIN_EXTENTS\",\"MAX_EXTENTS\",\"PCT_INCREASE\",\"MIN_EXTLEN\") "
                           "VALUES (?1,?2,?3,?4,8192,?5,?6,?7,?8,?9,?10)");
    ins.bind(1, tsNo).bind(2, st.name).bind(3, st.action == "OFFLINE" ? "OFFLINE" : "ONLINE");
    ins.bind(4, st.temporary ? "TEMPORARY" : "PERMANENT");
    ins.bind(5, std::int64_t(storageValue(st.storage, "INITIAL", 65536)));
    ins.bind(6, std::int64_t(storageValue(st.storage, "NEXT", 65536)));
    ins.bind(7, std::int64_t(storageValue(st.storage, "MINEXTENTS", 1)));
    ins.bind(8, std::int64_t(storageValue(st.storage, "MAXEXTENTS", kUnlimitedExtents)));
    ins.bind(9, std::int64_t(storageValue(st.storage, "PCTINCREASE", 0)));
    ins.bind(10, std::int64_t(storageValue(st.storage, "MINIMUM EXTENT", 65536))).run();
    addDataFiles(s, w, tsNo, st);
    tx.commit();
}

std::string tablespaceStatus(sqlite3* db, std::int64_t tsNo)
{
    SqliteStmt st(db, "SELECT \"STATUS\" FROM \"SYS.TS$\" WHERE \"TS#\"=?1");
    st.bind(1, tsNo);
    return st.step() ? st.text(0) : std::string();
}

void alterTablespace(Session& s, const sql::StorageStmt& st)
{
    requireSystem(s, "ALTER TABLESPACE");
    DdlTransaction tx(s);
    const std::int64_t tsNo = tablespaceNumber(s.db(), st.name);
    auto setStatus = [&](const char* status) {
        SqliteStmt up(s.db(), "UPDATE \"SYS.TS$\" SET \"STATUS\"=?1 WHERE \"TS#\"=?2");
        up.bind(1, status).bind(2, tsNo).run();
    };
    if (st.action == "ADD DATAFILE") {
        addDataFiles(s, tx.writer(), tsNo, st);
    } else if (st.action == "OFFLINE") {
        if (st.name == "SYSTEM") throw OraError(1541, "ORA-01541: system tablespace cannot be brought offline; shut down if necessary");
        setStatus("OFFLINE");
    } else if (st.action == "READ ONLY") {
        if (st.name == "SYSTEM") throw oraError(1643);
        const std::string now = tablespaceStatus(s.db(), tsNo);
        if (now == "READ ONLY") throw oraError(1644, {st.name});
        if (now != "ONLINE") throw oraError(1539, {st.name});
        setStatus("READ ONLY");
    } else if (st.action == "READ WRITE") {
        if (tablespaceStatus(s.db(), tsNo) != "READ ONLY") throw oraError(1646, {st.name});
        setStatus("ONLINE");
    } else if (st.action == "ONLINE") {
        // A read-only tablespace is online already and stays read only.
        if (tablespaceStatus(s.db(), tsNo) == "OFFLINE") setStatus("ONLINE");
    } else if (st.action == "DEFAULT STORAGE") {
        SqliteStmt up(s.db(), "UPDATE \"SYS.TS$\" SET \"INITIAL_EXTENT\"=coalesce(?1,\"INITIAL_EXTENT\"),"
                              "\"NEXT_EXTENT\"=coalesce(?2,\"NEXT_EXTENT\"),\"MIN_EXTENTS\"=coalesce(?3,\"MIN_EXTENTS\"),"
                              "\"MAX_EXTENTS\"=coalesce(?4,\"MAX_EXTENTS\"),\"PCT_INCREASE\"=coalesce(?5,\"PCT_INCREASE\") "
                              "WHERE \"TS#\"=?6");
        int i = 0;
        for (const char* key : {"INITIAL", "NEXT", "MINEXTENTS", "MAXEXTENTS", "PCTINCREASE"}) {
            ++i;
            const long long v = storageValue(st.storage, key, -2);
            if (v != -2) up.bind(i, std::int64_t(v));
        }
        up.bind(6, tsNo).run();
    } else if (st.action == "RENAME") {
        SqliteStmt up(s.db(), "UPDATE \"SYS.TS$\" SET \"NAME\"=?1 WHERE \"TS#\"=?2");
        up.bind(1, st.tablespace).bind(2, tsNo).run();
    }
    tx.commit();
}

void alterDatabase(Session& s, const sql::StorageStmt& st)
{
    requireSystem(s, "ALTER DATABASE");
    if (st.files.empty()) return;
    DdlTransaction tx(s);
    const std::int64_t file = findDataFile(s, st.files.front());
    if (st.action == "RESIZE") {
        SqliteStmt path(s.db(), "SELECT \"NAME\" FROM \"SYS.FILE$\" WHERE \"FILE#\"=?1");
        path.bind(1, file);
        if (path.step()) QFile(QString::fromStdString(s.instance().filePath(path.text(0)))).resize(st.sizes.front());
        SqliteStmt up(s.db(), "UPDATE \"SYS.FILE$\" SET \"BYTES\"=?1 WHERE \"FILE#\"=?2");
        up.bind(1, std::int64_t(st.sizes.front())).bind(2, file).run();
    } else if (st.action == "AUTOEXTEND ON" || st.action == "AUTOEXTEND OFF") {
        const bool on = st.action == "AUTOEXTEND ON";
        SqliteStmt up(s.db(), "UPDATE \"SYS.FILE$\" SET \"AUTOEXTENSIBLE\"=?1,\"INCREMENT_BY\"=?2,\"MAXBYTES\"=?3 "
                              "WHERE \"FILE#\"=?4");
        up.bind(1, on ? "YES" : "NO").bind(2, std::int64_t(on ? std::max<long long>(st.next / kBlock, 1) : 0));
        up.bind(3, std::int64_t(on ? (st.maxSize < 0 ? kUnlimitedBytes : st.maxSize) : 0)).bind(4, file).run();
    } else if (st.action == "OFFLINE" || st.action == "ONLINE") {
        SqliteStmt up(s.db(), "UPDATE \"SYS.FILE$\" SET \"ONLINE_STATUS\"=?1 WHERE \"FILE#\"=?2");
        up.bind(1, st.action).bind(2, file).run();
    }
    tx.commit();
}

void rollbackSegment(Session& s, const sql::StorageStmt& st)
{
    DdlTransaction tx(s);
    SqliteStmt find(s.db(), "SELECT \"STATUS\" FROM \"SYS.UNDO$\" WHERE \"NAME\"=?1");
    find.bind(1, st.name);
    const bool exists = find.step();
    if (st.kind == sql::StmtKind::CreateRollbackSegment) {
        requireSystem(s, "CREATE ROLLBACK SEGMENT");
        if (exists) throw oraError(1535, {st.name});
        const std::string ts = st.tablespace.empty() ? "SYSTEM" : st.tablespace;
        tablespaceNumber(s.db(), ts);
        SqliteStmt ins(s.db(), "INSERT INTO \"SYS.UNDO$\"(\"US#\",\"NAME\",\"OWNER\",\"TS_NAME\",\"STATUS\",\"INITIAL_EXTENT\","
                               "\"NEXT_EXTENT\",\"MIN_EXTENTS\",\"MAX_EXTENTS\",\"PCT_INCREASE\",\"OPTSIZE\") "
                               "VALUES (?1,?2,'SYS',?3,'OFFLINE',?4,?5,?6,?7,0,?8)");
        ins.bind(1, tx.writer().nextId("NEXT_US#")).bind(2, st.name).bind(3, ts);
        ins.bind(4, std::int64_t(storageValue(st.storage, "INITIAL", 131072)));
        ins.bind(5, std::int64_t(storageValue(st.storage, "NEXT", 131072)));
        ins.bind(6, std::int64_t(storageValue(st.storage, "MINEXTENTS", 2)));
        ins.bind(7, std::int64_t(storageValue(st.storage, "MAXEXTENTS", 32765)));
        const long long opt = rawStorageValue(st.storage, "OPTIMAL", sql::StorageStmt::kStorageNull);
        if (opt >= 0) ins.bind(8, std::int64_t(opt));
        ins.run();
    } else {
        requireSystem(s, "ALTER ROLLBACK SEGMENT");
        if (!exists) throw oraError(1534, {st.name});
        if (st.action == "ONLINE" || st.action == "OFFLINE") {
            SqliteStmt up(s.db(), "UPDATE \"SYS.UNDO$\" SET \"STATUS\"=?1 WHERE \"NAME\"=?2");
            up.bind(1, st.action).bind(2, st.name).run();
        }
        // What a segment's STORAGE clause may change once it exists; OPTIMAL NULL removes
        // the optimal size.
        for (const auto& [key, value] : st.storage) {
            const char* column = key == "NEXT"         ? "NEXT_EXTENT"
                                 : key == "MAXEXTENTS" ? "MAX_EXTENTS"
                                 : key == "OPTIMAL"    ? "OPTSIZE"
                                                       : nullptr;
            if (!column) continue;
            SqliteStmt up(s.db(), std::string("UPDATE \"SYS.UNDO$\" SET \"") + column + "\"=?1 WHERE \"NAME\"=?2");
            if (value != sql::StorageStmt::kStorageNull)
                up.bind(1, std::int64_t(value < 0 ? kUnlimitedExtents : value));
            up.bind(2, st.name).run();
        }
    }
    tx.commit();
}

} // namespace

std::int64_t tablespaceNumber(sqlite3* db, const std::string& name)
{
    SqliteStmt st(db, "SELECT \"TS#\" FROM \"SYS.TS$\" WHERE \"NAME\"=?1");
    st.bind(1, name);
    if (!st.step()) throw oraError(959, {name});
    return st.i64(0);
}

void runStorageStatement(Session& s, const sql::StorageStmt& st)
{
    switch (st.kind) {
    case sql::StmtKind::CreateTablespace:
        return createTablespace(s, st);
    case sql::StmtKind::AlterTablespace:
        return alterTablespace(s, st);
    case sql::StmtKind::AlterDatabase:
        return alterDatabase(s, st);
    default:
        return rollbackSegment(s, st);
    }
}

void dropTablespace(Session& s, const sql::DropStmt& st)
{
    requireSystem(s, "DROP TABLESPACE");
    DdlTransaction tx(s);
    const std::int64_t tsNo = tablespaceNumber(s.db(), st.name.name);
    if (st.name.name == "SYSTEM") throw OraError(1550, "ORA-01550: cannot drop system tablespace");
    SqliteStmt used(s.db(), "SELECT 1 FROM \"SYS.TAB$\" WHERE \"TS_NAME\"=?1 UNION ALL "
                            "SELECT 1 FROM \"SYS.IND$\" WHERE \"TS_NAME\"=?1 LIMIT 1");
    used.bind(1, st.name.name);
    if (used.step() && !st.includingContents) throw oraError(1549);
    std::vector<std::string> files;
    SqliteStmt f(s.db(), "SELECT \"NAME\" FROM \"SYS.FILE$\" WHERE \"TS#\"=?1");
    f.bind(1, tsNo);
    while (f.step())
        files.push_back(s.instance().filePath(f.text(0)));
    SqliteStmt delFiles(s.db(), "DELETE FROM \"SYS.FILE$\" WHERE \"TS#\"=?1");
    delFiles.bind(1, tsNo).run();
    SqliteStmt delTs(s.db(), "DELETE FROM \"SYS.TS$\" WHERE \"TS#\"=?1");
    delTs.bind(1, tsNo).run();
    tx.commit();
    if (st.andDatafiles)
        for (const std::string& path : files)
            QFile::remove(QString::fromStdString(path));
}

void dropRollbackSegment(Session& s, const sql::DropStmt& st)
{
    requireSystem(s, "DROP ROLLBACK SEGMENT");
    DdlTransaction tx(s);
    SqliteStmt find(s.db(), "SELECT \"STATUS\" FROM \"SYS.UNDO$\" WHERE \"NAME\"=?1");
    find.bind(1, st.name.name);
    if (!find.step()) throw oraError(1534, {st.name.name});
    if (find.text(0) != "OFFLINE")
        throw OraError(1545, "ORA-01545: rollback segment '" + st.name.name + "' specified not available");
    find.reset();
    SqliteStmt del(s.db(), "DELETE FROM \"SYS.UNDO$\" WHERE \"NAME\"=?1");
    del.bind(1, st.name.name).run();
    tx.commit();
}

void analyze(Session& s, const sql::AnalyzeStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const int type = st.objectType == "INDEX" ? kIndex : kTable;
    const CatObject& obj = ddlObject(s, cat, st.name, type, type == kIndex ? 1418 : 942);
    if (obj.ownerId != s.userId() && !s.privileges().hasSystem("ANALYZE ANY")) throw oraError(1031);
    const CatObject* table = type == kTable ? &obj : cat.object(obj.index.tableId);
    if (!table) throw oraError(942, {}, st.name.pos);
    if (st.action == sql::AnalyzeStmt::ValidateStructure) {
        validateStructure(s, *table);
        tx.commit();
        return;
    }
    const bool remove = st.action == sql::AnalyzeStmt::DeleteStatistics;
    const std::string src = storageSql(*table);
    std::int64_t rows = 0;
    double avgLen = 0;
    if (!remove) {
        std::string lengths = "0";
        for (const CatColumn& c : table->columns)
            lengths += "+coalesce(length(CAST(" + sqlIdent(c.name) + " AS BLOB)),0)";
        SqliteStmt stats(s.db(), "SELECT count(*),avg(" + lengths + ") FROM " + src);
        stats.step();
        rows = stats.i64(0);
        avgLen = stats.isNull(1) ? 0 : stats.real(1) + 3;
    }
    const std::int64_t blocks = remove ? 0 : std::max<std::int64_t>(1, std::int64_t(std::ceil(rows * avgLen / (kBlock * 0.9))));
    SqliteStmt tab(s.db(), "UPDATE \"SYS.TAB$\" SET \"NUM_ROWS\"=?1,\"BLOCKS\"=?2,\"EMPTY_BLOCKS\"=?3,\"AVG_SPACE\"=?4,"
                           "\"CHAIN_CNT\"=?5,\"AVG_ROW_LEN\"=?6,\"SAMPLE_SIZE\"=?7,\"LAST_ANALYZED\"=?8 WHERE \"OBJ#\"=?9");
    if (!remove) {
        tab.bind(1, rows).bind(2, blocks).bind(3, std::int64_t(0)).bind(4, std::int64_t(kBlock / 10));
        tab.bind(5, std::int64_t(0)).bind(6, std::int64_t(std::lround(avgLen))).bind(7, rows).bind(8, s.sysdate());
    }
    tab.bind(9, table->id).run();
    for (const CatColumn& c : table->columns) {
        SqliteStmt col(s.db(), "UPDATE \"SYS.COL$\" SET \"NUM_DISTINCT\"=(SELECT count(DISTINCT " + sqlIdent(c.name) +
                                   ") FROM " + src + "),\"LAST_ANALYZED\"=?1 WHERE \"OBJ#\"=?2 AND \"NAME\"=?3");
        SqliteStmt clear(s.db(), "UPDATE \"SYS.COL$\" SET \"NUM_DISTINCT\"=NULL,\"LAST_ANALYZED\"=NULL "
                                 "WHERE \"OBJ#\"=?2 AND \"NAME\"=?3");
        SqliteStmt& q = remove ? clear : col;
        if (!remove) q.bind(1, s.sysdate());
        q.bind(2, table->id).bind(3, c.name).run();
    }
    SqliteStmt ix(s.db(), "UPDATE \"SYS.IND$\" SET \"NUM_ROWS\"=?1,\"DISTINCT_KEYS\"=?1,\"LAST_ANALYZED\"=?2 "
                          "WHERE \"BO#\"=?3");
    if (!remove) ix.bind(1, rows).bind(2, s.sysdate());
    ix.bind(3, table->id).run();
    tx.commit();
}

namespace {

std::function<void(Session&, const CatObject&)>& structureCheck()
{
    static std::function<void(Session&, const CatObject&)> check;
    return check;
}

} // namespace

void setStructureCheck(std::function<void(Session&, const CatObject&)> check)
{
    structureCheck() = std::move(check);
}

void validateStructure(Session& s, const CatObject& table)
{
    if (structureCheck()) structureCheck()(s, table);
}

namespace {

DamagedReads& damagedReads()
{
    static DamagedReads reads;
    return reads;
}

} // namespace

void setDamagedReads(DamagedReads reads)
{
    damagedReads() = std::move(reads);
}

std::string damagedReadSource(Session& s, const CatObject& table, std::string source)
{
    const DamagedReads& reads = damagedReads();
    if (table.type != kTable || !reads.damaged || !reads.damaged(s, table.id)) return source;
    return "(SELECT * FROM " + source + " WHERE eng_damaged_row(" + std::to_string(table.id) + ",\"_rid\"))";
}

bool readDamagedRow(Session& s, ObjId table, std::int64_t rid)
{
    const DamagedReads& reads = damagedReads();
    return !reads.readRow || reads.readRow(s, table, rid);
}

namespace {

struct PlanRow
{
    int id = 0;
    int parent = -1;
    std::string operation, options, object;
    std::string owner;
};

// The plan SQLite would run the statement with. SQLite keeps an EXPLAIN active
// after its last row until it is reset, and an active statement holds the
// connection's read snapshot: the plan's rows could not be written on it once
// another connection (the publisher, a job) had committed. The statement ends here.
std::vector<PlanRow> planRows(Session& s, const Compiled& c, const std::string& target)
{
    std::vector<PlanRow> rows;
    const char* head = c.ast->kind == sql::StmtKind::Select   ? "SELECT STATEMENT"
                       : c.ast->kind == sql::StmtKind::Insert ? "INSERT STATEMENT"
                       : c.ast->kind == sql::StmtKind::Update ? "UPDATE STATEMENT"
                                                              : "DELETE STATEMENT";
    rows.push_back({0, -1, head, "", "", ""});
    SqliteStmt plan(s.db(), "EXPLAIN QUERY PLAN " + target);
    std::map<std::int64_t, int> ids{{0, 0}};
    while (plan.step()) {
        PlanRow r;
        r.id = int(rows.size());
        auto p = ids.find(plan.i64(1));
        r.parent = p == ids.end() ? 0 : p->second;
        ids[plan.i64(0)] = r.id;
        const std::string detail = plan.text(3);
        const auto objectOf = [&](size_t from) {
            const std::string alias = detail.substr(from, detail.find(' ', from) - from);
            auto it = c.tr.aliases.find(alias);
            if (it != c.tr.aliases.end())
                if (const CatObject* o = s.catalog().object(it->second)) {
                    r.object = o->name;
                    r.owner = o->owner;
                }
        };
        if (detail.rfind("SCAN ", 0) == 0) {
            r.operation = "TABLE ACCESS";
            r.options = "FULL";
            objectOf(5);
        } else if (detail.rfind("SEARCH ", 0) == 0) {
            objectOf(7);
            const size_t ix = detail.find("INDEX ");
            if (ix != std::string::npos) {
                r.operation = "INDEX";
                r.options = detail.find("COVERING") != std::string::npos ? "FAST FULL SCAN" : "RANGE SCAN";
                std::string name = detail.substr(ix + 6, detail.find(' ', ix + 6) - ix - 6);
                if (name.rfind("i:", 0) == 0 || name.rfind("u:", 0) == 0) name = name.substr(name.find('.') + 1);
                r.object = name;
            } else {
                r.operation = "TABLE ACCESS";
                r.options = "BY INDEX ROWID";
            }
        } else if (detail.find("ORDER BY") != std::string::npos) {
            r.operation = "SORT";
            r.options = "ORDER BY";
        } else if (detail.find("GROUP BY") != std::string::npos) {
            r.operation = "SORT";
            r.options = "GROUP BY";
        } else if (detail.find("DISTINCT") != std::string::npos) {
            r.operation = "SORT";
            r.options = "UNIQUE";
        } else if (detail.find("UNION") != std::string::npos || detail.find("COMPOUND") != std::string::npos) {
            r.operation = "UNION-ALL";
        } else if (detail.find("SUBQUERY") != std::string::npos) {
            r.operation = "FILTER";
        } else {
            r.operation = "VIEW";
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

void explainPlan(Session& s, const sql::ExplainPlanStmt& st)
{
    std::shared_ptr<Compiled> c = s.compile(st.statementText);
    if (c->tr.sql.empty() && c->tr.steps.empty()) throw oraError(900, {}, st.pos);
    const std::vector<PlanRow> rows = planRows(s, *c, c->tr.sql.empty() ? c->tr.steps.front() : c->tr.sql);
    const std::string into = st.into.empty() ? std::string("PLAN_TABLE")
                                             : (st.into.schema.empty() ? "" : "\"" + st.into.schema + "\".") + "\"" +
                                                   st.into.name + "\"" + (st.into.link.empty() ? "" : "@" + st.into.link);
    const std::string insert = "INSERT INTO " + into +
                               " (STATEMENT_ID,TIMESTAMP,OPERATION,OPTIONS,OBJECT_OWNER,OBJECT_NAME,ID,PARENT_ID,"
                               "POSITION,COST,CARDINALITY) VALUES (:SID,SYSDATE,:OP,:OPT,:OWN,:OBJ,:ID,:PAR,:POS,:COST,1)";
    for (const PlanRow& r : rows) {
        ora::BindSet binds;
        auto set = [&](const char* name, ora::Value v) { binds[name] = ora::BindVariable{name, ora::DataType::Varchar2, ora::BindDirection::In, std::move(v)}; };
        set("SID", ora::Value(QString::fromStdString(st.statementId)));
        set("OP", ora::Value(QString::fromStdString(r.operation)));
        set("OPT", ora::Value(QString::fromStdString(r.options)));
        set("OWN", ora::Value(QString::fromStdString(r.owner)));
        set("OBJ", ora::Value(QString::fromStdString(r.object)));
        set("ID", ora::Value(r.id));
        set("PAR", r.parent < 0 ? ora::Value() : ora::Value(r.parent));
        set("POS", ora::Value(r.id == 0 ? int(rows.size()) : 1));
        set("COST", ora::Value(r.id == 0 ? int(rows.size()) : 1));
        executeStatement(s, insert, binds);
    }
}

} // namespace inst
