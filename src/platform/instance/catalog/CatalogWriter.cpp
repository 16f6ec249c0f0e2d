#include "CatalogWriter.h"

#include "storage/Sqlite.h"

#include <cstdio>

namespace inst {

std::int64_t CatalogWriter::nextId(const char* counter)
{
    SqliteStmt sel(db_, "SELECT \"VALUE$\" FROM \"SYS.PROPS$\" WHERE \"NAME\"=?1");
    sel.bind(1, counter);
    const std::int64_t id = sel.step() ? std::stoll(sel.text(0)) : 1;
    sel.reset();
    SqliteStmt upd(db_, "UPDATE \"SYS.PROPS$\" SET \"VALUE$\"=?1 WHERE \"NAME\"=?2");
    upd.bind(1, std::to_string(id + 1)).bind(2, counter).run();
    return id;
}

void CatalogWriter::bumpVersion()
{
    SqliteDb::execOn(db_, "UPDATE \"SYS.PROPS$\" SET \"VALUE$\"=CAST(\"VALUE$\" AS INTEGER)+1 WHERE \"NAME\"='DDL_SEQ'");
}

void CatalogWriter::exec(const std::string& sql, std::initializer_list<std::int64_t> ids)
{
    SqliteStmt st(db_, sql);
    int i = 0;
    for (std::int64_t id : ids)
        st.bind(++i, id);
    st.run();
}

ObjId CatalogWriter::addObject(std::int64_t ownerId, const std::string& name, int type, int status)
{
    const ObjId id = nextId("NEXT_OBJ#");
    SqliteStmt st(db_, "INSERT INTO \"SYS.OBJ$\"(\"OBJ#\",\"DATAOBJ#\",\"OWNER#\",\"NAME\",\"NAMESPACE\",\"TYPE#\","
                       "\"TYPE\",\"CTIME\",\"MTIME\",\"STIME\",\"STATUS\",\"FLAGS\") "
                       "VALUES (?1,?2,?3,?4,?5,?6,?6,?7,?7,?7,?8,0)");
    st.bind(1, id);
    if (type == kTable || type == kIndex)
        st.bind(2, id);
    else
        st.bindNull(2);
    st.bind(3, ownerId).bind(4, name).bind(5, namespaceOf(type)).bind(6, type).bind(7, now_).bind(8, status).run();
    return id;
}

void CatalogWriter::touch(ObjId obj)
{
    SqliteStmt st(db_, "UPDATE \"SYS.OBJ$\" SET \"MTIME\"=?1,\"STIME\"=?1 WHERE \"OBJ#\"=?2");
    st.bind(1, now_).bind(2, obj).run();
}

void CatalogWriter::setStatus(ObjId obj, int status)
{
    exec("UPDATE \"SYS.OBJ$\" SET \"STATUS\"=?1 WHERE \"OBJ#\"=?2", {status, obj});
}

void CatalogWriter::renameObject(ObjId obj, const std::string& name)
{
    SqliteStmt st(db_, "UPDATE \"SYS.OBJ$\" SET \"NAME\"=?1,\"MTIME\"=?2,\"STIME\"=?2 WHERE \"OBJ#\"=?3");
    st.bind(1, name).bind(2, now_).bind(3, obj).run();
}

void CatalogWriter::removeObject(ObjId obj)
{
    for (const char* table : {"TAB$", "COL$", "IND$", "ICOL$", "SEQ$", "SYN$", "COM$", "VIEW$", "LINK$", "OBJAUTH$",
                              "SOURCE$", "ERROR$"})
        exec(std::string("DELETE FROM \"SYS.") + table + "\" WHERE \"OBJ#\"=?1", {obj});
    exec("DELETE FROM \"SYS.CCOL$\" WHERE \"CON#\" IN (SELECT \"CON#\" FROM \"SYS.CON$\" WHERE \"OBJ#\"=?1)", {obj});
    exec("DELETE FROM \"SYS.CON$\" WHERE \"OBJ#\"=?1", {obj});
    exec("DELETE FROM \"SYS.DEPENDENCY$\" WHERE \"D_OBJ#\"=?1", {obj});
    SqliteStmt(db_, "DELETE FROM \"SYS.PROPS$\" WHERE \"NAME\"=?1").bind(1, sequenceCacheProperty(obj)).run();
    exec("DELETE FROM \"SYS.OBJ$\" WHERE \"OBJ#\"=?1", {obj});
}

void CatalogWriter::addTable(ObjId obj, const std::string& tablespace, bool iot, int temporary,
                             long long initialExtent)
{
    SqliteStmt st(db_, "INSERT INTO \"SYS.TAB$\"(\"OBJ#\",\"TS_NAME\",\"IOT\",\"TEMPORARY\",\"PCT_FREE\",\"PCT_USED\","
                       "\"INI_TRANS\",\"MAX_TRANS\",\"INITIAL_EXTENT\",\"NEXT_EXTENT\",\"MIN_EXTENTS\",\"MAX_EXTENTS\","
                       "\"PCT_INCREASE\") VALUES (?1,?2,?3,?4,10,40,1,255,?5,1048576,1,2147483645,NULL)");
    st.bind(1, obj);
    if (temporary)
        st.bindNull(2);
    else
        st.bind(2, tablespace);
    st.bind(3, iot ? 1 : 0).bind(4, temporary).bind(5, std::int64_t(initialExtent)).run();
}

void CatalogWriter::addColumn(ObjId obj, int position, const CatColumn& col)
{
    SqliteStmt st(db_, "INSERT INTO \"SYS.COL$\"(\"OBJ#\",\"COL#\",\"NAME\",\"TYPE_NAME\",\"LENGTH\",\"PRECISION#\","
                       "\"SCALE\",\"NULL$\",\"DEFAULT$\",\"CHAR_USED\") VALUES (?1,?2,?3,?4,?5,?6,?7,0,?8,?9)");
    st.bind(1, obj).bind(2, position).bind(3, col.name).bind(4, col.type.name).bind(5, col.type.length);
    if (col.type.precision >= 0) st.bind(6, col.type.precision);
    if (col.type.scale != kNoScale) st.bind(7, col.type.scale);
    st.bind(8, col.defaultText);
    if (col.type.hasLengthLimit()) st.bind(9, col.type.charUsed ? "C" : "B");
    st.run();
}

void CatalogWriter::replaceColumns(ObjId obj, const std::vector<CatColumn>& cols)
{
    exec("DELETE FROM \"SYS.COL$\" WHERE \"OBJ#\"=?1", {obj});
    int pos = 0;
    for (const CatColumn& c : cols)
        addColumn(obj, ++pos, c);
}

std::int64_t CatalogWriter::addConstraint(const CatConstraint& c)
{
    const std::int64_t id = c.id ? c.id : nextId("NEXT_CON#");
    SqliteStmt st(db_, "INSERT INTO \"SYS.CON$\"(\"CON#\",\"OWNER#\",\"NAME\",\"OBJ#\",\"TYPE\",\"CONDITION\","
                       "\"NOTNULL_COL\",\"R_CON#\",\"DELETE_RULE\",\"ENABLED\",\"VALIDATED\",\"DEFERRABLE\","
                       "\"DEFERRED\",\"GENERATED\",\"INDEX_OBJ#\",\"LAST_CHANGE\") "
                       "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)");
    st.bind(1, id).bind(2, c.ownerId).bind(3, c.name).bind(4, c.tableId).bind(5, std::string(1, c.type));
    st.bind(6, c.condition);
    if (c.notNullColumn) st.bind(7, c.columns.front());
    if (c.refConstraintId) st.bind(8, c.refConstraintId);
    if (c.type == 'R') st.bind(9, c.deleteRule.empty() ? "NO ACTION" : c.deleteRule);
    st.bind(10, c.enabled ? 1 : 0).bind(11, c.validated ? 1 : 0).bind(12, c.deferrable ? 1 : 0);
    st.bind(13, c.deferred ? 1 : 0).bind(14, c.generatedName ? 1 : 0);
    if (c.indexId) st.bind(15, c.indexId);
    st.bind(16, now_);
    st.run();
    if (!c.notNullColumn) {
        SqliteStmt col(db_, "INSERT INTO \"SYS.CCOL$\"(\"CON#\",\"OBJ#\",\"NAME\",\"POS#\") VALUES (?1,?2,?3,?4)");
        int pos = 0;
        for (const std::string& n : c.columns)
            col.bind(1, id).bind(2, c.tableId).bind(3, n).bind(4, ++pos).run();
    }
    return id;
}

void CatalogWriter::setConstraintEnabled(std::int64_t id, bool enabled, bool validated)
{
    SqliteStmt st(db_, "UPDATE \"SYS.CON$\" SET \"ENABLED\"=?1,\"VALIDATED\"=?2,\"LAST_CHANGE\"=?3 WHERE \"CON#\"=?4");
    st.bind(1, enabled ? 1 : 0).bind(2, validated ? 1 : 0).bind(3, now_).bind(4, id).run();
}

void CatalogWriter::setConstraintIndex(std::int64_t id, ObjId index)
{
    SqliteStmt st(db_, "UPDATE \"SYS.CON$\" SET \"INDEX_OBJ#\"=?1 WHERE \"CON#\"=?2");
    if (index)
        st.bind(1, index);
    else
        st.bindNull(1);
    st.bind(2, id).run();
}

void CatalogWriter::renameConstraint(std::int64_t id, const std::string& name)
{
    SqliteStmt st(db_, "UPDATE \"SYS.CON$\" SET \"NAME\"=?1,\"GENERATED\"=0 WHERE \"CON#\"=?2");
    st.bind(1, name).bind(2, id).run();
}

void CatalogWriter::removeConstraint(std::int64_t id)
{
    exec("DELETE FROM \"SYS.CCOL$\" WHERE \"CON#\"=?1", {id});
    exec("DELETE FROM \"SYS.CON$\" WHERE \"CON#\"=?1", {id});
}

void CatalogWriter::addIndex(ObjId obj, ObjId table, bool unique, const std::string& type, const std::string& tablespace,
                             bool generated, const std::vector<CatIndexColumn>& cols)
{
    SqliteStmt st(db_, "INSERT INTO \"SYS.IND$\"(\"OBJ#\",\"BO#\",\"UNIQUENESS\",\"TYPE\",\"TS_NAME\",\"STATUS\","
                       "\"GENERATED\") VALUES (?1,?2,?3,?4,?5,'VALID',?6)");
    st.bind(1, obj).bind(2, table).bind(3, unique ? 1 : 0).bind(4, type).bind(5, tablespace).bind(6, generated ? 1 : 0);
    st.run();
    SqliteStmt col(db_, "INSERT INTO \"SYS.ICOL$\"(\"OBJ#\",\"BO#\",\"POS#\",\"NAME\",\"DESCEND\",\"EXPR\") "
                        "VALUES (?1,?2,?3,?4,?5,?6)");
    int pos = 0;
    for (const CatIndexColumn& c : cols)
        col.bind(1, obj).bind(2, table).bind(3, ++pos).bind(4, c.name).bind(5, c.desc ? 1 : 0)
            .bind(6, c.expression ? 1 : 0).run();
}

void CatalogWriter::setSequence(ObjId obj, const CatSequence& s, bool insert)
{
    const char* sql = insert ? "INSERT INTO \"SYS.SEQ$\"(\"INCREMENT$\",\"MINVALUE\",\"MAXVALUE\",\"CYCLE#\",\"ORDER$\","
                               "\"CACHE\",\"HIGHWATER\",\"OBJ#\") VALUES (?1,?2,?3,?4,?5,?6,?7,?8)"
                             : "UPDATE \"SYS.SEQ$\" SET \"INCREMENT$\"=?1,\"MINVALUE\"=?2,\"MAXVALUE\"=?3,\"CYCLE#\"=?4,"
                               "\"ORDER$\"=?5,\"CACHE\"=?6,\"HIGHWATER\"=?7 WHERE \"OBJ#\"=?8";
    SqliteStmt st(db_, sql);
    st.bind(1, double(s.increment)).bind(2, double(s.minValue)).bind(3, double(s.maxValue)).bind(4, s.cycle ? 1 : 0);
    st.bind(5, s.order ? 1 : 0).bind(6, s.cache).bind(7, double(s.highwater)).bind(8, obj).run();
    // The number the sequence's cache counts from: its caches of CACHE numbers begin
    // there again after a change (the dictionary's LAST_NUMBER).
    char from[32];
    std::snprintf(from, sizeof from, "%.17g", double(s.highwater));
    SqliteStmt anchor(db_, "INSERT OR REPLACE INTO \"SYS.PROPS$\"(\"NAME\",\"VALUE$\") VALUES (?1,?2)");
    anchor.bind(1, sequenceCacheProperty(obj)).bind(2, std::string(from)).run();
}

std::string sequenceCacheProperty(ObjId sequence)
{
    return kSequenceCacheProperty + std::to_string(sequence);
}

void CatalogWriter::setSynonym(ObjId obj, const CatSynonym& s)
{
    exec("DELETE FROM \"SYS.SYN$\" WHERE \"OBJ#\"=?1", {obj});
    SqliteStmt st(db_, "INSERT INTO \"SYS.SYN$\"(\"OBJ#\",\"OWNER\",\"NAME\",\"NODE\") VALUES (?1,?2,?3,?4)");
    st.bind(1, obj).bind(2, s.targetOwner).bind(3, s.targetName).bind(4, s.link).run();
}

void CatalogWriter::setView(ObjId obj, const CatView& v)
{
    exec("DELETE FROM \"SYS.VIEW$\" WHERE \"OBJ#\"=?1", {obj});
    SqliteStmt st(db_, "INSERT INTO \"SYS.VIEW$\"(\"OBJ#\",\"TEXT\",\"TEXTLENGTH\",\"READ_ONLY\",\"CHECK_OPTION\") "
                       "VALUES (?1,?2,?3,?4,?5)");
    st.bind(1, obj).bind(2, v.text).bind(3, std::int64_t(v.text.size())).bind(4, v.readOnly ? 1 : 0);
    st.bind(5, v.checkOption ? 1 : 0).run();
}

void CatalogWriter::setComment(ObjId obj, const std::string& column, const std::string& text)
{
    SqliteStmt del(db_, "DELETE FROM \"SYS.COM$\" WHERE \"OBJ#\"=?1 AND \"COL_NAME\" IS ?2");
    del.bind(1, obj);
    if (!column.empty()) del.bind(2, column);
    del.run();
    if (text.empty()) return;
    SqliteStmt st(db_, "INSERT INTO \"SYS.COM$\"(\"OBJ#\",\"COL_NAME\",\"COMMENT$\") VALUES (?1,?2,?3)");
    st.bind(1, obj);
    if (!column.empty()) st.bind(2, column);
    st.bind(3, text).run();
}

void CatalogWriter::addLink(ObjId obj, std::int64_t ownerId, const std::string& name, const CatLink& link)
{
    SqliteStmt st(db_, "INSERT INTO \"SYS.LINK$\"(\"OBJ#\",\"OWNER#\",\"NAME\",\"CTIME\",\"HOST\",\"USERID\","
                       "\"PASSWORDX\") VALUES (?1,?2,?3,?4,?5,?6,?7)");
    st.bind(1, obj).bind(2, ownerId).bind(3, name).bind(4, now_).bind(5, link.host).bind(6, link.user)
        .bind(7, link.passwordSealed).run();
}

void CatalogWriter::setDependencies(ObjId dependent, const std::vector<ObjId>& referenced)
{
    exec("DELETE FROM \"SYS.DEPENDENCY$\" WHERE \"D_OBJ#\"=?1", {dependent});
    SqliteStmt st(db_, "INSERT OR IGNORE INTO \"SYS.DEPENDENCY$\"(\"D_OBJ#\",\"P_OBJ#\") VALUES (?1,?2)");
    for (ObjId p : referenced)
        if (p != dependent) st.bind(1, dependent).bind(2, p).run();
}

void CatalogWriter::replaceErrors(ObjId obj, const std::vector<CatCompileError>& errors)
{
    exec("DELETE FROM \"SYS.ERROR$\" WHERE \"OBJ#\"=?1", {obj});
    SqliteStmt ins(db_, "INSERT INTO \"SYS.ERROR$\"(\"OBJ#\",\"SEQUENCE#\",\"LINE\",\"POSITION\",\"POSITION#\","
                        "\"TEXT\",\"ATTRIBUTE\",\"MESSAGE_NUMBER\") VALUES (?1,?2,?3,?4,?4,?5,'ERROR',?6)");
    int sequence = 0;
    for (const CatCompileError& e : errors)
        ins.bind(1, obj).bind(2, ++sequence).bind(3, e.line).bind(4, e.position).bind(5, e.text.substr(0, 4000))
            .bind(6, e.messageNumber).run();
}

} // namespace inst
