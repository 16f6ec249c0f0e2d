#include "DictionaryFamilies.h"

// Tablespaces, data files, segments and rollback segments. A table's segment
// takes at least its first extent (STORAGE INITIAL, in whole blocks) and grows
// with the statistics of its table (ANALYZE) by 64 KB extents; other segments
// take one 64 KB extent.
namespace inst {

namespace {

// Every segment: tables, indexes, LOB segments and rollback segments.
const char* const kSegments =
    "SELECT u.NAME OWNER, o.NAME SEGMENT_NAME, CAST(NULL AS VARCHAR2(128)) PARTITION_NAME, 'TABLE' SEGMENT_TYPE, "
    "t.TS_NAME TABLESPACE_NAME, GREATEST(CEIL(NVL(t.INITIAL_EXTENT, 65536) / 8192) * 8192, "
    "GREATEST(1, CEIL(NVL(t.BLOCKS, 8) * 8192 / 65536)) * 65536) BYTES, "
    "o.OBJ# OBJ FROM SYS.OBJ$ o, SYS.USER$ u, SYS.TAB$ t WHERE u.USER# = o.OWNER# AND t.OBJ# = o.OBJ# "
    "AND t.TEMPORARY = 0 "
    "UNION ALL SELECT u.NAME, o.NAME, CAST(NULL AS VARCHAR2(128)), 'INDEX', i.TS_NAME, 65536, o.OBJ# "
    "FROM SYS.OBJ$ o, SYS.USER$ u, SYS.IND$ i WHERE u.USER# = o.OWNER# AND i.OBJ# = o.OBJ# "
    "UNION ALL SELECT u.NAME, 'SYS_LOB' || LPAD(o.OBJ#, 10, '0') || 'C' || LPAD(c.COL#, 5, '0') || '$$', "
    "CAST(NULL AS VARCHAR2(128)), 'LOBSEGMENT', t.TS_NAME, 65536, o.OBJ# "
    "FROM SYS.OBJ$ o, SYS.USER$ u, SYS.COL$ c, SYS.TAB$ t WHERE u.USER# = o.OWNER# AND c.OBJ# = o.OBJ# "
    "AND t.OBJ# = o.OBJ# AND c.TYPE_NAME IN ('CLOB', 'NCLOB', 'BLOB') "
    "UNION ALL SELECT r.OWNER, r.NAME, CAST(NULL AS VARCHAR2(128)), 'ROLLBACK', r.TS_NAME, "
    "r.INITIAL_EXTENT * r.MIN_EXTENTS, 0 FROM SYS.UNDO$ r";

} // namespace

void addStorageViews(std::vector<DictionaryView>& views)
{
    const std::string tablespaceColumns =
        "s.NAME TABLESPACE_NAME, s.BLOCKSIZE BLOCK_SIZE, s.INITIAL_EXTENT INITIAL_EXTENT, s.NEXT_EXTENT NEXT_EXTENT, "
        "s.MIN_EXTENTS MIN_EXTENTS, s.MAX_EXTENTS MAX_EXTENTS, s.PCT_INCREASE PCT_INCREASE, s.MIN_EXTLEN MIN_EXTLEN, "
        "s.STATUS STATUS, s.CONTENTS CONTENTS, 'LOGGING' LOGGING, 'NO' FORCE_LOGGING, 'LOCAL' EXTENT_MANAGEMENT, "
        "'SYSTEM' ALLOCATION_TYPE, 'NO' PLUGGED_IN, 'AUTO' SEGMENT_SPACE_MANAGEMENT, 'DISABLED' DEF_TAB_COMPRESSION, "
        "'NOT APPLY' RETENTION, 'NO' BIGFILE";
    views.push_back({"DBA_TABLESPACES", "SELECT " + tablespaceColumns + " FROM SYS.TS$ s",
                     "Description of all tablespaces"});
    views.push_back({"USER_TABLESPACES", "SELECT " + tablespaceColumns + " FROM SYS.TS$ s",
                     "Description of accessible tablespaces"});

    views.push_back({"DBA_DATA_FILES",
                     "SELECT SYS_FILE_PATH(f.NAME) FILE_NAME, f.FILE# FILE_ID, s.NAME TABLESPACE_NAME, f.BYTES BYTES, "
                     "TRUNC(f.BYTES / 8192) BLOCKS, f.STATUS STATUS, f.FILE# RELATIVE_FNO, f.AUTOEXTENSIBLE "
                     "AUTOEXTENSIBLE, f.MAXBYTES MAXBYTES, TRUNC(f.MAXBYTES / 8192) MAXBLOCKS, f.INCREMENT_BY "
                     "INCREMENT_BY, f.BYTES - 65536 USER_BYTES, TRUNC(f.BYTES / 8192) - 8 USER_BLOCKS, "
                     "DECODE(s.NAME, 'SYSTEM', 'SYSTEM', f.ONLINE_STATUS) ONLINE_STATUS "
                     "FROM SYS.FILE$ f, SYS.TS$ s WHERE s.TS# = f.TS# AND s.CONTENTS = 'PERMANENT'",
                     "Information about database data files"});

    views.push_back({"DBA_SEGMENTS",
                     "SELECT g.OWNER OWNER, g.SEGMENT_NAME SEGMENT_NAME, g.PARTITION_NAME PARTITION_NAME, "
                     "g.SEGMENT_TYPE SEGMENT_TYPE, g.TABLESPACE_NAME TABLESPACE_NAME, "
                     "NVL((SELECT MIN(f.FILE#) FROM SYS.FILE$ f, SYS.TS$ s WHERE s.TS# = f.TS# AND "
                     "s.NAME = g.TABLESPACE_NAME), 1) HEADER_FILE, 128 + MOD(g.OBJ, 1000) * 8 HEADER_BLOCK, "
                     "g.BYTES BYTES, g.BYTES / 8192 BLOCKS, CEIL(g.BYTES / 65536) EXTENTS, 65536 INITIAL_EXTENT, "
                     "1048576 NEXT_EXTENT, 1 MIN_EXTENTS, 2147483645 MAX_EXTENTS, CAST(NULL AS NUMBER) PCT_INCREASE, "
                     "1 FREELISTS, 1 FREELIST_GROUPS, 1 RELATIVE_FNO, 'DEFAULT' BUFFER_POOL FROM (" +
                         std::string(kSegments) + ") g",
                     "Storage allocated for all database segments"});

    // Free space: the files' bytes less their 64 KB headers and what the segments of the
    // tablespace take, shown on its first file; a full tablespace has no row.
    const std::string freeBytes = "(SELECT SUM(x.BYTES - 65536) FROM SYS.FILE$ x WHERE x.TS# = s.TS#) - "
                                  "NVL((SELECT SUM(g.BYTES) FROM (" + std::string(kSegments) +
                                  ") g WHERE g.TABLESPACE_NAME = s.NAME), 0)";
    views.push_back({"DBA_FREE_SPACE",
                     "SELECT TABLESPACE_NAME, FILE_ID, 9 BLOCK_ID, BYTES, TRUNC(BYTES / 8192) BLOCKS, "
                     "FILE_ID RELATIVE_FNO FROM (SELECT s.NAME TABLESPACE_NAME, f.FILE# FILE_ID, " + freeBytes +
                         " BYTES FROM SYS.TS$ s, SYS.FILE$ f WHERE f.TS# = s.TS# AND s.CONTENTS = 'PERMANENT' "
                         "AND f.FILE# = (SELECT MIN(y.FILE#) FROM SYS.FILE$ y WHERE y.TS# = s.TS#)) WHERE BYTES > 0",
                     "Free extents in all tablespaces"});

    views.push_back({"DBA_ROLLBACK_SEGS",
                     "SELECT r.NAME SEGMENT_NAME, r.OWNER OWNER, r.TS_NAME TABLESPACE_NAME, r.US# SEGMENT_ID, "
                     "1 FILE_ID, 9 + r.US# * 8 BLOCK_ID, r.INITIAL_EXTENT INITIAL_EXTENT, r.NEXT_EXTENT NEXT_EXTENT, "
                     "r.MIN_EXTENTS MIN_EXTENTS, r.MAX_EXTENTS MAX_EXTENTS, r.PCT_INCREASE PCT_INCREASE, "
                     "r.STATUS STATUS, CAST(NULL AS VARCHAR2(40)) INSTANCE_NUM, 1 RELATIVE_FNO, r.OPTSIZE OPTSIZE "
                     "FROM SYS.UNDO$ r",
                     "Description of rollback segments"});
}

} // namespace inst
