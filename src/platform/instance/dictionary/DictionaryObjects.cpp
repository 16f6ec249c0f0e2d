#include "DictionaryFamilies.h"

#include "catalog/CatalogWriter.h"

// Objects, synonyms, sequences, views, links and the dictionary's own list.
namespace inst {

void addObjectViews(std::vector<DictionaryView>& views, const char* objectType)
{
    const std::string objectSelect = std::string("o.NAME OBJECT_NAME, o.SUBNAME SUBOBJECT_NAME, o.OBJ# OBJECT_ID, o.DATAOBJ# DATA_OBJECT_ID, ") +
                   objectType +
                   " OBJECT_TYPE, o.CTIME CREATED, o.MTIME LAST_DDL_TIME, "
                   "CAST(TO_CHAR(o.STIME, 'YYYY-MM-DD:HH24:MI:SS') AS VARCHAR2(19)) TIMESTAMP, DECODE(o.STATUS, 1, 'VALID', 'INVALID') STATUS, "
                   "'N' TEMPORARY, DECODE(SUBSTR(o.NAME, 1, 5), 'SYS_C', 'Y', 'N') GENERATED, 'N' SECONDARY, "
                   "o.NAMESPACE NAMESPACE, CAST(NULL AS VARCHAR2(128)) EDITION_NAME";
    addFamily(views, {"OBJECTS", "u.NAME OWNER", objectSelect.c_str(), "SYS.OBJ$ o, SYS.USER$ u", "u.USER# = o.OWNER#",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#", "Objects"});

    addFamily(views, {"SYNONYMS", "u.NAME OWNER",
                      "o.NAME SYNONYM_NAME, s.OWNER TABLE_OWNER, s.NAME TABLE_NAME, s.NODE DB_LINK",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.SYN$ s", "u.USER# = o.OWNER# AND s.OBJ# = o.OBJ#",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#", "Synonyms"});

    // LAST_NUMBER: the end of the numbers the sequence's current cache holds, counted in
    // caches from where the sequence began or was last changed (the next number without one).
    const std::string lastNumber =
        "CASE WHEN s.CACHE > 1 AND c.VALUE$ IS NOT NULL THEN TO_NUMBER(c.VALUE$) + GREATEST(0, CEIL((s.HIGHWATER - "
        "TO_NUMBER(c.VALUE$)) / (s.CACHE * s.INCREMENT$))) * s.CACHE * s.INCREMENT$ ELSE s.HIGHWATER END LAST_NUMBER";
    const std::string sequenceSelect = "o.NAME SEQUENCE_NAME, s.MINVALUE MIN_VALUE, s.MAXVALUE MAX_VALUE, "
                                       "s.INCREMENT$ INCREMENT_BY, DECODE(s.CYCLE#, 1, 'Y', 'N') CYCLE_FLAG, "
                                       "DECODE(s.ORDER$, 1, 'Y', 'N') ORDER_FLAG, s.CACHE CACHE_SIZE, " + lastNumber;
    const std::string sequenceWhere = "u.USER# = o.OWNER# AND s.OBJ# = o.OBJ# AND c.NAME(+) = '" +
                                      std::string(kSequenceCacheProperty) + "' || s.OBJ#";
    addFamily(views, {"SEQUENCES", "u.NAME SEQUENCE_OWNER", sequenceSelect.c_str(),
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.SEQ$ s, SYS.PROPS$ c", sequenceWhere.c_str(),
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#", "Sequences"});

    addFamily(views, {"VIEWS", "u.NAME OWNER",
                      "o.NAME VIEW_NAME, v.TEXTLENGTH TEXT_LENGTH, v.TEXT TEXT, CAST(NULL AS NUMBER) TYPE_TEXT_LENGTH, "
                      "CAST(NULL AS VARCHAR2(4000)) TYPE_TEXT, CAST(NULL AS NUMBER) OID_TEXT_LENGTH, "
                      "CAST(NULL AS VARCHAR2(4000)) OID_TEXT, CAST(NULL AS VARCHAR2(128)) VIEW_TYPE_OWNER, "
                      "CAST(NULL AS VARCHAR2(128)) VIEW_TYPE, CAST(NULL AS VARCHAR2(128)) SUPERVIEW_NAME, "
                      "DECODE(v.READ_ONLY, 1, 'Y', 'N') READ_ONLY",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.VIEW$ v", "u.USER# = o.OWNER# AND v.OBJ# = o.OBJ#",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#", "Views"});

    // Materialized views do not exist here; the views do, empty.
    addFamily(views, {"MVIEWS", "CAST(NULL AS VARCHAR2(128)) OWNER",
                      "CAST(NULL AS VARCHAR2(128)) MVIEW_NAME, CAST(NULL AS VARCHAR2(128)) CONTAINER_NAME, "
                      "CAST(NULL AS LONG) QUERY, CAST(NULL AS NUMBER) QUERY_LEN, CAST(NULL AS VARCHAR2(1)) UPDATABLE, "
                      "CAST(NULL AS VARCHAR2(9)) REFRESH_MODE, CAST(NULL AS VARCHAR2(8)) REFRESH_METHOD, "
                      "CAST(NULL AS VARCHAR2(19)) STALENESS, CAST(NULL AS VARCHAR2(19)) COMPILE_STATE",
                      "SYS.DUAL d", "1 = 0", "1 = 1", "0", "Materialized views"});

    views.push_back({"DBA_DB_LINKS",
                     "SELECT u.NAME OWNER, l.NAME DB_LINK, l.USERID USERNAME, l.HOST HOST, l.CTIME CREATED "
                     "FROM SYS.LINK$ l, SYS.USER$ u WHERE u.USER# = l.OWNER#",
                     "All database links in the database"});
    views.push_back({"ALL_DB_LINKS",
                     "SELECT u.NAME OWNER, l.NAME DB_LINK, l.USERID USERNAME, l.HOST HOST, l.CTIME CREATED "
                     "FROM SYS.LINK$ l, SYS.USER$ u WHERE u.USER# = l.OWNER# AND l.OWNER# IN (UID, 1)",
                     "Database links accessible to the user"});
    views.push_back({"USER_DB_LINKS",
                     "SELECT l.NAME DB_LINK, l.USERID USERNAME, CAST(NULL AS VARCHAR2(30)) PASSWORD, l.HOST HOST, "
                     "l.CTIME CREATED FROM SYS.LINK$ l WHERE l.OWNER# = UID",
                     "Database links owned by the user"});

    views.push_back({"DICT",
                     "SELECT o.NAME TABLE_NAME, c.COMMENT$ COMMENTS FROM SYS.OBJ$ o, SYS.COM$ c "
                     "WHERE o.OWNER# = 0 AND o.TYPE# = 4 AND c.OBJ# = o.OBJ# AND c.COL_NAME IS NULL",
                     "Description of data dictionary tables and views"});
}

} // namespace inst
