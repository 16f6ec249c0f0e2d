#include "DictionaryFamilies.h"

// Tables, columns, comments, indexes and LOBs.
namespace inst {

namespace {

// NULLABLE of a column: 'N' under an enabled NOT NULL or primary key.
const char* const kNullable =
    "CASE WHEN EXISTS (SELECT 1 FROM SYS.CON$ k WHERE k.OBJ# = c.OBJ# AND k.ENABLED = 1 AND "
    "(k.NOTNULL_COL = c.NAME OR (k.TYPE = 'P' AND EXISTS (SELECT 1 FROM SYS.CCOL$ kc WHERE kc.CON# = k.CON# "
    "AND kc.NAME = c.NAME)))) THEN 'N' ELSE 'Y' END";

} // namespace

void addTableViews(std::vector<DictionaryView>& views)
{
    addFamily(views, {"TABLES", "u.NAME OWNER",
                      "o.NAME TABLE_NAME, t.TS_NAME TABLESPACE_NAME, CAST(NULL AS VARCHAR2(128)) CLUSTER_NAME, "
                      "CAST(NULL AS VARCHAR2(128)) IOT_NAME, 'VALID' STATUS, t.PCT_FREE PCT_FREE, t.PCT_USED PCT_USED, "
                      "t.INI_TRANS INI_TRANS, t.MAX_TRANS MAX_TRANS, t.INITIAL_EXTENT INITIAL_EXTENT, "
                      "t.NEXT_EXTENT NEXT_EXTENT, t.MIN_EXTENTS MIN_EXTENTS, t.MAX_EXTENTS MAX_EXTENTS, "
                      "t.PCT_INCREASE PCT_INCREASE, 1 FREELISTS, 1 FREELIST_GROUPS, 'YES' LOGGING, 'N' BACKED_UP, "
                      "t.NUM_ROWS NUM_ROWS, t.BLOCKS BLOCKS, t.EMPTY_BLOCKS EMPTY_BLOCKS, t.AVG_SPACE AVG_SPACE, "
                      "t.CHAIN_CNT CHAIN_CNT, t.AVG_ROW_LEN AVG_ROW_LEN, 0 AVG_SPACE_FREELIST_BLOCKS, "
                      "0 NUM_FREELIST_BLOCKS, '1' DEGREE, '1' INSTANCES, 'N' CACHE, 'ENABLED' TABLE_LOCK, "
                      "t.SAMPLE_SIZE SAMPLE_SIZE, t.LAST_ANALYZED LAST_ANALYZED, 'NO' PARTITIONED, "
                      "DECODE(t.IOT, 1, 'IOT', CAST(NULL AS VARCHAR2(12))) IOT_TYPE, "
                      "DECODE(t.TEMPORARY, 0, 'N', 'Y') TEMPORARY, 'N' SECONDARY, 'NO' NESTED, 'DEFAULT' BUFFER_POOL, "
                      "'DISABLED' ROW_MOVEMENT, 'NO' GLOBAL_STATS, 'NO' USER_STATS, "
                      "DECODE(t.TEMPORARY, 1, 'SYS$TRANSACTION', 2, 'SYS$SESSION', CAST(NULL AS VARCHAR2(15))) DURATION, "
                      "'DISABLED' SKIP_CORRUPT, 'YES' MONITORING, CAST(NULL AS VARCHAR2(128)) CLUSTER_OWNER, "
                      "'DISABLED' DEPENDENCIES, 'DISABLED' COMPRESSION, 'NO' DROPPED",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.TAB$ t", "u.USER# = o.OWNER# AND t.OBJ# = o.OBJ#",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#", "Relational tables"});

    const std::string columns =
        std::string("o.NAME TABLE_NAME, c.NAME COLUMN_NAME, c.TYPE_NAME DATA_TYPE, CAST(NULL AS VARCHAR2(3)) DATA_TYPE_MOD, "
                    "CAST(NULL AS VARCHAR2(128)) DATA_TYPE_OWNER, c.LENGTH DATA_LENGTH, c.PRECISION# DATA_PRECISION, "
                    "c.SCALE DATA_SCALE, ") +
        kNullable +
        " NULLABLE, c.COL# COLUMN_ID, LENGTH(c.DEFAULT$) DEFAULT_LENGTH, c.DEFAULT$ DATA_DEFAULT, "
        "c.NUM_DISTINCT NUM_DISTINCT, CAST(NULL AS RAW(32)) LOW_VALUE, CAST(NULL AS RAW(32)) HIGH_VALUE, "
        "CAST(NULL AS NUMBER) DENSITY, CAST(NULL AS NUMBER) NUM_NULLS, CAST(NULL AS NUMBER) NUM_BUCKETS, "
        "c.LAST_ANALYZED LAST_ANALYZED, CAST(NULL AS NUMBER) SAMPLE_SIZE, "
        "DECODE(c.CHAR_USED, NULL, CAST(NULL AS VARCHAR2(44)), 'CHAR_CS') CHARACTER_SET_NAME, "
        "DECODE(c.CHAR_USED, NULL, CAST(NULL AS NUMBER), c.LENGTH) CHAR_COL_DECL_LENGTH, 'NO' GLOBAL_STATS, "
        "'NO' USER_STATS, CAST(NULL AS NUMBER) AVG_COL_LEN, DECODE(c.CHAR_USED, NULL, 0, c.LENGTH) CHAR_LENGTH, "
        "c.CHAR_USED CHAR_USED";
    addFamily(views, {"TAB_COLUMNS", "u.NAME OWNER", columns.c_str(), "SYS.OBJ$ o, SYS.USER$ u, SYS.COL$ c",
                      "u.USER# = o.OWNER# AND c.OBJ# = o.OBJ# AND o.TYPE# IN (2, 4)",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#",
                      "Columns of tables and views"});

    addFamily(views, {"TAB_COMMENTS", "u.NAME OWNER",
                      "o.NAME TABLE_NAME, DECODE(o.TYPE#, 4, 'VIEW', 'TABLE') TABLE_TYPE, m.COMMENT$ COMMENTS",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.COM$ m",
                      "u.USER# = o.OWNER# AND o.TYPE# IN (2, 4) AND m.OBJ#(+) = o.OBJ# AND m.COL_NAME(+) IS NULL",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#",
                      "Comments on tables and views"});

    addFamily(views, {"COL_COMMENTS", "u.NAME OWNER", "o.NAME TABLE_NAME, c.NAME COLUMN_NAME, m.COMMENT$ COMMENTS",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.COL$ c, SYS.COM$ m",
                      "u.USER# = o.OWNER# AND c.OBJ# = o.OBJ# AND o.TYPE# IN (2, 4) AND m.OBJ#(+) = c.OBJ# "
                      "AND m.COL_NAME(+) = c.NAME",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#",
                      "Comments on columns of tables and views"});

    addFamily(views, {"INDEXES", "u.NAME OWNER",
                      "o.NAME INDEX_NAME, i.TYPE INDEX_TYPE, tu.NAME TABLE_OWNER, t.NAME TABLE_NAME, "
                      "'TABLE' TABLE_TYPE, DECODE(i.UNIQUENESS, 1, 'UNIQUE', 'NONUNIQUE') UNIQUENESS, "
                      "'DISABLED' COMPRESSION, CAST(NULL AS NUMBER) PREFIX_LENGTH, i.TS_NAME TABLESPACE_NAME, "
                      "2 INI_TRANS, 255 MAX_TRANS, 65536 INITIAL_EXTENT, 1048576 NEXT_EXTENT, 1 MIN_EXTENTS, "
                      "2147483645 MAX_EXTENTS, CAST(NULL AS NUMBER) PCT_INCREASE, CAST(NULL AS NUMBER) PCT_THRESHOLD, "
                      "CAST(NULL AS NUMBER) INCLUDE_COLUMN, 1 FREELISTS, 1 FREELIST_GROUPS, 10 PCT_FREE, "
                      "'YES' LOGGING, CAST(NULL AS NUMBER) BLEVEL, CAST(NULL AS NUMBER) LEAF_BLOCKS, "
                      "i.DISTINCT_KEYS DISTINCT_KEYS, CAST(NULL AS NUMBER) AVG_LEAF_BLOCKS_PER_KEY, "
                      "CAST(NULL AS NUMBER) AVG_DATA_BLOCKS_PER_KEY, CAST(NULL AS NUMBER) CLUSTERING_FACTOR, "
                      "i.STATUS STATUS, i.NUM_ROWS NUM_ROWS, CAST(NULL AS NUMBER) SAMPLE_SIZE, "
                      "i.LAST_ANALYZED LAST_ANALYZED, '1' DEGREE, '1' INSTANCES, 'NO' PARTITIONED, 'N' TEMPORARY, "
                      "DECODE(SUBSTR(o.NAME, 1, 5), 'SYS_C', 'Y', 'N') GENERATED, 'N' SECONDARY, "
                      "'DEFAULT' BUFFER_POOL, 'NO' USER_STATS, CAST(NULL AS VARCHAR2(15)) DURATION, "
                      "DECODE(i.TYPE, 'FUNCTION-BASED NORMAL', 'ENABLED', CAST(NULL AS VARCHAR2(8))) FUNCIDX_STATUS, "
                      "'NO' JOIN_INDEX, 'VISIBLE' VISIBILITY",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.IND$ i, SYS.OBJ$ t, SYS.USER$ tu",
                      "u.USER# = o.OWNER# AND i.OBJ# = o.OBJ# AND t.OBJ# = i.BO# AND tu.USER# = t.OWNER#",
                      "SYS_CAN_SEE(t.OWNER#, t.OBJ#, t.TYPE#) = 1", "o.OWNER#", "Indexes"});

    // USER_IND_COLUMNS has no INDEX_OWNER; the column of the family is it.
    addFamily(views, {"IND_COLUMNS", "u.NAME INDEX_OWNER",
                      "o.NAME INDEX_NAME, tu.NAME TABLE_OWNER, t.NAME TABLE_NAME, ic.NAME COLUMN_NAME, "
                      "ic.POS# COLUMN_POSITION, NVL(c.LENGTH, 0) COLUMN_LENGTH, DECODE(c.CHAR_USED, NULL, 0, c.LENGTH) "
                      "CHAR_LENGTH, DECODE(ic.DESCEND, 1, 'DESC', 'ASC') DESCEND",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.ICOL$ ic, SYS.OBJ$ t, SYS.USER$ tu, SYS.COL$ c",
                      "u.USER# = o.OWNER# AND ic.OBJ# = o.OBJ# AND t.OBJ# = ic.BO# AND tu.USER# = t.OWNER# "
                      "AND c.OBJ#(+) = ic.BO# AND c.NAME(+) = ic.NAME",
                      "SYS_CAN_SEE(t.OWNER#, t.OBJ#, t.TYPE#) = 1", "o.OWNER#", "Columns of indexes"});

    addFamily(views, {"LOBS", "u.NAME OWNER",
                      "o.NAME TABLE_NAME, c.NAME COLUMN_NAME, 'SYS_LOB' || LPAD(o.OBJ#, 10, '0') || 'C' || "
                      "LPAD(c.COL#, 5, '0') || '$$' SEGMENT_NAME, t.TS_NAME TABLESPACE_NAME, 'SYS_IL' || "
                      "LPAD(o.OBJ#, 10, '0') || 'C' || LPAD(c.COL#, 5, '0') || '$$' INDEX_NAME, 8192 CHUNK, "
                      "10 PCTVERSION, CAST(NULL AS NUMBER) RETENTION, CAST(NULL AS NUMBER) FREEPOOLS, 'NO' CACHE, "
                      "'YES' LOGGING, 'YES' IN_ROW",
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.COL$ c, SYS.TAB$ t",
                      "u.USER# = o.OWNER# AND c.OBJ# = o.OBJ# AND t.OBJ# = o.OBJ# AND c.TYPE_NAME IN ('CLOB', "
                      "'NCLOB', 'BLOB')",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "o.OWNER#", "LOBs of tables"});
}

} // namespace inst
