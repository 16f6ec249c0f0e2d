#include "PlsqlDictionary.h"

#include <string>

namespace inst {

namespace {

const char* const kVisible = "SYS_CAN_SEE(o.OWNER#, o.OBJ#, o.TYPE#) = 1";
const char* const kUnitTypes = "o.TYPE# IN (7, 8, 9, 11, 12)";

} // namespace

void addPlsqlViews(std::vector<DictionaryView>& views, const char* objectType)
{
    const std::string type = std::string(objectType) + " TYPE";
    const std::string sourceSelect = "o.NAME NAME, " + type + ", s.LINE LINE, s.SOURCE TEXT";
    addFamily(views, {"SOURCE", "u.NAME OWNER", sourceSelect.c_str(), "SYS.OBJ$ o, SYS.USER$ u, SYS.SOURCE$ s",
                      "u.USER# = o.OWNER# AND s.OBJ# = o.OBJ#", kVisible, "o.OWNER#", "Source of stored objects"});

    const std::string errorSelect = "o.NAME NAME, " + type +
                                    ", e.SEQUENCE# SEQUENCE, e.LINE LINE, e.POSITION POSITION, e.TEXT TEXT, "
                                    "e.ATTRIBUTE ATTRIBUTE, e.MESSAGE_NUMBER MESSAGE_NUMBER";
    addFamily(views, {"ERRORS", "u.NAME OWNER", errorSelect.c_str(), "SYS.OBJ$ o, SYS.USER$ u, SYS.ERROR$ e",
                      "u.USER# = o.OWNER# AND e.OBJ# = o.OBJ#", kVisible, "o.OWNER#",
                      "Current errors on stored objects"});

    addFamily(views,
              {"TRIGGERS", "u.NAME OWNER",
               "o.NAME TRIGGER_NAME, t.TIMING || DECODE(t.TIMING, 'INSTEAD OF', '', DECODE(t.ROWLEVEL, 1, ' EACH ROW', "
               "' STATEMENT')) TRIGGER_TYPE, SUBSTR(DECODE(t.INSERT$, 1, ' OR INSERT') || DECODE(t.UPDATE$, 1, ' OR "
               "UPDATE') || DECODE(t.DELETE$, 1, ' OR DELETE'), 5) TRIGGERING_EVENT, bu.NAME TABLE_OWNER, "
               "DECODE(b.TYPE#, 4, 'VIEW', 'TABLE') BASE_OBJECT_TYPE, b.NAME TABLE_NAME, "
               "CAST(NULL AS VARCHAR2(4000)) COLUMN_NAME, t.REFERENCING REFERENCING_NAMES, t.WHENCLAUSE WHEN_CLAUSE, "
               "DECODE(t.ENABLED, 1, 'ENABLED', 'DISABLED') STATUS, t.DESCRIPTION DESCRIPTION, 'PL/SQL     ' "
               "ACTION_TYPE, t.BODY TRIGGER_BODY",
               "SYS.OBJ$ o, SYS.USER$ u, SYS.TRIGGER$ t, SYS.OBJ$ b, SYS.USER$ bu",
               "u.USER# = o.OWNER# AND t.OBJ# = o.OBJ# AND b.OBJ# = t.BASEOBJECT AND bu.USER# = b.OWNER#", kVisible,
               "o.OWNER#", "Triggers"});

    addFamily(views,
              {"ARGUMENTS", "u.NAME OWNER",
               "a.OBJECT_NAME OBJECT_NAME, a.PACKAGE_NAME PACKAGE_NAME, o.OBJ# OBJECT_ID, a.OVERLOAD OVERLOAD, "
               "a.SUBPROGRAM_ID SUBPROGRAM_ID, a.ARGUMENT_NAME ARGUMENT_NAME, a.POSITION# POSITION, a.SEQUENCE# "
               "SEQUENCE, a.DATA_LEVEL DATA_LEVEL, a.DATA_TYPE DATA_TYPE, a.DEFAULTED DEFAULTED, a.DEFAULT_VALUE "
               "DEFAULT_VALUE, LENGTH(a.DEFAULT_VALUE) DEFAULT_LENGTH, a.IN_OUT IN_OUT, CAST(NULL AS NUMBER) "
               "DATA_LENGTH, CAST(NULL AS NUMBER) DATA_PRECISION, CAST(NULL AS NUMBER) DATA_SCALE, "
               "CAST(NULL AS NUMBER) RADIX, CAST(NULL AS VARCHAR2(44)) CHARACTER_SET_NAME, CAST(NULL AS "
               "VARCHAR2(128)) TYPE_OWNER, CAST(NULL AS VARCHAR2(128)) TYPE_NAME, CAST(NULL AS VARCHAR2(128)) "
               "TYPE_SUBNAME, CAST(NULL AS VARCHAR2(128)) TYPE_LINK, a.DATA_TYPE PLS_TYPE",
               "SYS.OBJ$ o, SYS.USER$ u, SYS.ARGUMENT$ a", "u.USER# = o.OWNER# AND a.OBJ# = o.OBJ#", kVisible,
               "o.OWNER#", "Arguments of procedures and functions"});

    const std::string procedureSelect = std::string("o.NAME OBJECT_NAME, p.PROCEDURENAME PROCEDURE_NAME, o.OBJ# "
                                                    "OBJECT_ID, p.PROCEDURE# SUBPROGRAM_ID, p.OVERLOAD# OVERLOAD, ") +
                                        objectType +
                                        " OBJECT_TYPE, 'NO' AGGREGATE, 'NO' PIPELINED, CAST(NULL AS VARCHAR2(128)) "
                                        "IMPLTYPEOWNER, CAST(NULL AS VARCHAR2(128)) IMPLTYPENAME, 'NO' PARALLEL, "
                                        "'NO' INTERFACE, 'NO' DETERMINISTIC, p.AUTHID AUTHID";
    addFamily(views, {"PROCEDURES", "u.NAME OWNER", procedureSelect.c_str(),
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.PROCEDUREINFO$ p", "u.USER# = o.OWNER# AND p.OBJ# = o.OBJ#",
                      kVisible, "o.OWNER#", "Procedures and functions"});

    const std::string referencedType = std::string(objectType).replace(std::string(objectType).find("o.TYPE#"), 7,
                                                                       "r.TYPE#");
    const std::string dependencySelect = "o.NAME NAME, " + type + ", ru.NAME REFERENCED_OWNER, r.NAME "
                                         "REFERENCED_NAME, " + referencedType +
                                         " REFERENCED_TYPE, CAST(NULL AS VARCHAR2(128)) REFERENCED_LINK_NAME, "
                                         "'HARD' DEPENDENCY_TYPE";
    addFamily(views, {"DEPENDENCIES", "u.NAME OWNER", dependencySelect.c_str(),
                      "SYS.OBJ$ o, SYS.USER$ u, SYS.DEPENDENCY$ d, SYS.OBJ$ r, SYS.USER$ ru",
                      "u.USER# = o.OWNER# AND d.D_OBJ# = o.OBJ# AND r.OBJ# = d.P_OBJ# AND ru.USER# = r.OWNER#",
                      kVisible, "o.OWNER#", "Dependencies to and from objects"});

    views.push_back({"DBA_OBJECT_SIZE",
                     "SELECT u.NAME OWNER, o.NAME NAME, " + type +
                         ", (SELECT NVL(SUM(LENGTH(s.SOURCE)), 0) FROM SYS.SOURCE$ s WHERE s.OBJ# = o.OBJ#) "
                         "SOURCE_SIZE, (SELECT NVL(SUM(LENGTH(s.SOURCE)), 0) * 2 FROM SYS.SOURCE$ s WHERE s.OBJ# = "
                         "o.OBJ#) PARSED_SIZE, (SELECT NVL(SUM(LENGTH(s.SOURCE)), 0) * 3 FROM SYS.SOURCE$ s WHERE "
                         "s.OBJ# = o.OBJ#) CODE_SIZE, (SELECT NVL(SUM(LENGTH(e.TEXT)), 0) FROM SYS.ERROR$ e WHERE "
                         "e.OBJ# = o.OBJ#) ERROR_SIZE FROM SYS.OBJ$ o, SYS.USER$ u WHERE u.USER# = o.OWNER# AND " +
                         kUnitTypes,
                     "Sizes of PL/SQL objects"});
}

} // namespace inst
