#include "DictionaryFamilies.h"

// Constraints and their columns.
namespace inst {

void addConstraintViews(std::vector<DictionaryView>& views)
{
    addFamily(views, {"CONSTRAINTS", "u.NAME OWNER",
                      "k.NAME CONSTRAINT_NAME, k.TYPE CONSTRAINT_TYPE, o.NAME TABLE_NAME, k.CONDITION SEARCH_CONDITION, "
                      "ru.NAME R_OWNER, rk.NAME R_CONSTRAINT_NAME, k.DELETE_RULE DELETE_RULE, "
                      "DECODE(k.ENABLED, 1, 'ENABLED', 'DISABLED') STATUS, "
                      "DECODE(k.DEFERRABLE, 1, 'DEFERRABLE', 'NOT DEFERRABLE') DEFERRABLE, "
                      "DECODE(k.DEFERRED, 1, 'DEFERRED', 'IMMEDIATE') DEFERRED, "
                      "DECODE(k.VALIDATED, 1, 'VALIDATED', 'NOT VALIDATED') VALIDATED, "
                      "DECODE(k.GENERATED, 1, 'GENERATED NAME', 'USER NAME') GENERATED, CAST(NULL AS VARCHAR2(3)) BAD, "
                      "CAST(NULL AS VARCHAR2(4)) RELY, k.LAST_CHANGE LAST_CHANGE, iu.NAME INDEX_OWNER, "
                      "io.NAME INDEX_NAME, CAST(NULL AS VARCHAR2(7)) INVALID, CAST(NULL AS VARCHAR2(14)) VIEW_RELATED",
                      "SYS.CON$ k, SYS.USER$ u, SYS.OBJ$ o, SYS.CON$ rk, SYS.USER$ ru, SYS.OBJ$ io, SYS.USER$ iu",
                      "u.USER# = k.OWNER# AND o.OBJ# = k.OBJ# AND rk.CON#(+) = k.R_CON# AND ru.USER#(+) = rk.OWNER# "
                      "AND io.OBJ#(+) = k.INDEX_OBJ# AND iu.USER#(+) = io.OWNER#",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "k.OWNER#", "Constraint definitions on tables"});

    addFamily(views, {"CONS_COLUMNS", "u.NAME OWNER",
                      "k.NAME CONSTRAINT_NAME, o.NAME TABLE_NAME, cc.COLUMN_NAME COLUMN_NAME, cc.POSITION POSITION",
                      "SYS.CON$ k, SYS.USER$ u, SYS.OBJ$ o, "
                      "(SELECT CON# CON, NAME COLUMN_NAME, POS# POSITION FROM SYS.CCOL$ UNION ALL "
                      "SELECT CON#, NOTNULL_COL, CAST(NULL AS NUMBER) FROM SYS.CON$ WHERE NOTNULL_COL IS NOT NULL) cc",
                      "u.USER# = k.OWNER# AND o.OBJ# = k.OBJ# AND cc.CON = k.CON#",
                      "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1", "k.OWNER#",
                      "Columns of constraint definitions"});
}

} // namespace inst
