#include "DictionaryFamilies.h"

// Users, roles and privileges.
namespace inst {

namespace {

const char* const kAccountStatus =
    "DECODE(BITAND(u.ASTATUS, 9), 0, 'OPEN', 1, 'EXPIRED', 8, 'LOCKED', 'EXPIRED & LOCKED')";

const char* const kObjectType =
    "DECODE(o.TYPE#, 2, 'TABLE', 4, 'VIEW', 6, 'SEQUENCE', 7, 'PROCEDURE', 8, 'FUNCTION', 9, 'PACKAGE', "
    "13, 'TYPE', 'UNDEFINED')";

} // namespace

void addSecurityViews(std::vector<DictionaryView>& views)
{
    views.push_back({"DBA_USERS",
                     std::string("SELECT u.NAME USERNAME, u.USER# USER_ID, CAST(NULL AS VARCHAR2(30)) PASSWORD, ") +
                         kAccountStatus +
                         " ACCOUNT_STATUS, u.LTIME LOCK_DATE, u.EXPTIME EXPIRY_DATE, u.DEFAULT_TS DEFAULT_TABLESPACE, "
                         "u.TEMP_TS TEMPORARY_TABLESPACE, u.CTIME CREATED, u.PROFILE PROFILE, "
                         "'DEFAULT_CONSUMER_GROUP' INITIAL_RSRC_CONSUMER_GROUP, CAST(NULL AS VARCHAR2(4000)) "
                         "EXTERNAL_NAME FROM SYS.USER$ u WHERE u.TYPE# = 1",
                     "Information about all users of the database"});
    views.push_back({"ALL_USERS",
                     "SELECT u.NAME USERNAME, u.USER# USER_ID, u.CTIME CREATED FROM SYS.USER$ u WHERE u.TYPE# = 1",
                     "Information about all users of the database"});
    views.push_back({"USER_USERS",
                     std::string("SELECT u.NAME USERNAME, u.USER# USER_ID, ") + kAccountStatus +
                         " ACCOUNT_STATUS, u.LTIME LOCK_DATE, u.EXPTIME EXPIRY_DATE, u.DEFAULT_TS DEFAULT_TABLESPACE, "
                         "u.TEMP_TS TEMPORARY_TABLESPACE, u.CTIME CREATED, 'DEFAULT_CONSUMER_GROUP' "
                         "INITIAL_RSRC_CONSUMER_GROUP, CAST(NULL AS VARCHAR2(4000)) EXTERNAL_NAME "
                         "FROM SYS.USER$ u WHERE u.USER# = UID",
                     "Information about the current user"});
    views.push_back({"DBA_ROLES",
                     "SELECT u.NAME ROLE, 'NO' PASSWORD_REQUIRED FROM SYS.USER$ u WHERE u.TYPE# = 0 AND u.USER# <> 1",
                     "All roles which exist in the database"});
    views.push_back({"DBA_ROLE_PRIVS",
                     "SELECT g.NAME GRANTEE, r.NAME GRANTED_ROLE, DECODE(a.OPTION$, 1, 'YES', 'NO') ADMIN_OPTION, "
                     "DECODE(a.DEFAULT$, 1, 'YES', 'NO') DEFAULT_ROLE FROM SYS.ROLEAUTH$ a, SYS.USER$ g, SYS.USER$ r "
                     "WHERE g.USER# = a.GRANTEE# AND r.USER# = a.ROLE#",
                     "Roles granted to users and roles"});
    views.push_back({"USER_ROLE_PRIVS",
                     "SELECT g.NAME USERNAME, r.NAME GRANTED_ROLE, DECODE(a.OPTION$, 1, 'YES', 'NO') ADMIN_OPTION, "
                     "DECODE(a.DEFAULT$, 1, 'YES', 'NO') DEFAULT_ROLE, 'NO' OS_GRANTED FROM SYS.ROLEAUTH$ a, "
                     "SYS.USER$ g, SYS.USER$ r WHERE g.USER# = a.GRANTEE# AND r.USER# = a.ROLE# AND a.GRANTEE# IN (UID, 1)",
                     "Roles granted to current user"});
    views.push_back({"DBA_SYS_PRIVS",
                     "SELECT g.NAME GRANTEE, a.PRIVILEGE PRIVILEGE, DECODE(a.OPTION$, 1, 'YES', 'NO') ADMIN_OPTION "
                     "FROM SYS.SYSAUTH$ a, SYS.USER$ g WHERE g.USER# = a.GRANTEE# AND a.PRIVILEGE NOT IN ('SYSDBA', "
                     "'SYSOPER')",
                     "System privileges granted to users and roles"});
    views.push_back({"USER_SYS_PRIVS",
                     "SELECT g.NAME USERNAME, a.PRIVILEGE PRIVILEGE, DECODE(a.OPTION$, 1, 'YES', 'NO') ADMIN_OPTION "
                     "FROM SYS.SYSAUTH$ a, SYS.USER$ g WHERE g.USER# = a.GRANTEE# AND a.GRANTEE# IN (UID, 1) "
                     "AND a.PRIVILEGE NOT IN ('SYSDBA', 'SYSOPER')",
                     "System privileges granted to current user"});
    views.push_back({"ROLE_SYS_PRIVS",
                     "SELECT g.NAME ROLE, a.PRIVILEGE PRIVILEGE, DECODE(a.OPTION$, 1, 'YES', 'NO') ADMIN_OPTION "
                     "FROM SYS.SYSAUTH$ a, SYS.USER$ g WHERE g.USER# = a.GRANTEE# AND g.TYPE# = 0 "
                     "AND SYS_HAS_ROLE(a.GRANTEE#) = 1",
                     "System privileges granted to roles"});
    views.push_back({"SESSION_PRIVS",
                     "SELECT DISTINCT a.PRIVILEGE PRIVILEGE FROM SYS.SYSAUTH$ a WHERE (a.GRANTEE# IN (UID, 1) OR "
                     "SYS_HAS_ROLE(a.GRANTEE#) = 1) AND a.PRIVILEGE NOT IN ('SYSDBA', 'SYSOPER')",
                     "Privileges which the user currently has set"});
    views.push_back({"SESSION_ROLES",
                     "SELECT u.NAME ROLE FROM SYS.USER$ u WHERE u.TYPE# = 0 AND u.USER# <> 1 AND SYS_HAS_ROLE(u.USER#) = 1",
                     "Roles which the user currently has enabled"});

    const std::string tabPrivs = std::string("SELECT g.NAME GRANTEE, ou.NAME OWNER, o.NAME TABLE_NAME, gr.NAME GRANTOR, "
                                             "a.PRIVILEGE PRIVILEGE, DECODE(a.GRANTABLE, 1, 'YES', 'NO') GRANTABLE, "
                                             "'NO' HIERARCHY, ") +
                                 kObjectType +
                                 " TYPE FROM SYS.OBJAUTH$ a, SYS.OBJ$ o, SYS.USER$ ou, SYS.USER$ g, SYS.USER$ gr "
                                 "WHERE o.OBJ# = a.OBJ# AND ou.USER# = o.OWNER# AND g.USER# = a.GRANTEE# "
                                 "AND gr.USER# = a.GRANTOR#";
    views.push_back({"DBA_TAB_PRIVS", tabPrivs, "All grants on objects in the database"});
    views.push_back({"USER_TAB_PRIVS", tabPrivs + " AND UID IN (a.GRANTEE#, a.GRANTOR#, o.OWNER#)",
                     "Grants on objects for which the user is the owner, grantor or grantee"});
    views.push_back({"ALL_TAB_PRIVS",
                     "SELECT gr.NAME GRANTOR, g.NAME GRANTEE, ou.NAME TABLE_SCHEMA, o.NAME TABLE_NAME, "
                     "a.PRIVILEGE PRIVILEGE, DECODE(a.GRANTABLE, 1, 'YES', 'NO') GRANTABLE, 'NO' HIERARCHY "
                     "FROM SYS.OBJAUTH$ a, SYS.OBJ$ o, SYS.USER$ ou, SYS.USER$ g, SYS.USER$ gr "
                     "WHERE o.OBJ# = a.OBJ# AND ou.USER# = o.OWNER# AND g.USER# = a.GRANTEE# AND gr.USER# = a.GRANTOR# "
                     "AND (UID IN (a.GRANTEE#, a.GRANTOR#, o.OWNER#) OR a.GRANTEE# = 1 OR SYS_HAS_ROLE(a.GRANTEE#) = 1)",
                     "Grants on objects for which the user or PUBLIC or an enabled role is the grantee"});

    views.push_back({"DBA_TS_QUOTAS",
                     "SELECT q.TS_NAME TABLESPACE_NAME, u.NAME USERNAME, 0 BYTES, q.MAXBYTES MAX_BYTES, 0 BLOCKS, "
                     "DECODE(q.MAXBYTES, -1, -1, TRUNC(q.MAXBYTES / 8192)) MAX_BLOCKS, 'NO' DROPPED "
                     "FROM SYS.TSQ$ q, SYS.USER$ u WHERE u.USER# = q.USER#",
                     "Tablespace quotas for all users"});
}

} // namespace inst
