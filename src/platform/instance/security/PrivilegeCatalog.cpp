#include "PrivilegeCatalog.h"

#include "catalog/Catalog.h"

#include <algorithm>

namespace inst {

const std::vector<std::string>& systemPrivileges()
{
    static const std::vector<std::string> privs = {
        "ADMINISTER DATABASE TRIGGER", "ADVISOR", "ALTER ANY CLUSTER", "ALTER ANY INDEX", "ALTER ANY PROCEDURE",
        "ALTER ANY ROLE", "ALTER ANY SEQUENCE", "ALTER ANY TABLE", "ALTER ANY TRIGGER", "ALTER ANY TYPE",
        "ALTER DATABASE", "ALTER PROFILE", "ALTER RESOURCE COST", "ALTER ROLLBACK SEGMENT", "ALTER SESSION",
        "ALTER SYSTEM", "ALTER TABLESPACE", "ALTER USER", "ANALYZE ANY", "ANALYZE ANY DICTIONARY", "AUDIT ANY",
        "AUDIT SYSTEM", "BACKUP ANY TABLE", "BECOME USER", "COMMENT ANY TABLE", "CREATE ANY CLUSTER",
        "CREATE ANY CONTEXT", "CREATE ANY DIRECTORY", "CREATE ANY INDEX", "CREATE ANY JOB",
        "CREATE ANY MATERIALIZED VIEW", "CREATE ANY PROCEDURE", "CREATE ANY SEQUENCE", "CREATE ANY SYNONYM",
        "CREATE ANY TABLE", "CREATE ANY TRIGGER", "CREATE ANY TYPE", "CREATE ANY VIEW", "CREATE CLUSTER",
        "CREATE DATABASE LINK", "CREATE JOB", "CREATE MATERIALIZED VIEW", "CREATE PROCEDURE", "CREATE PROFILE",
        "CREATE PUBLIC DATABASE LINK", "CREATE PUBLIC SYNONYM", "CREATE ROLE", "CREATE ROLLBACK SEGMENT",
        "CREATE SEQUENCE", "CREATE SESSION", "CREATE SYNONYM", "CREATE TABLE", "CREATE TABLESPACE",
        "CREATE TRIGGER", "CREATE TYPE", "CREATE USER", "CREATE VIEW", "DEBUG ANY PROCEDURE",
        "DEBUG CONNECT SESSION", "DELETE ANY TABLE", "DROP ANY CLUSTER", "DROP ANY CONTEXT", "DROP ANY DIRECTORY",
        "DROP ANY INDEX", "DROP ANY MATERIALIZED VIEW", "DROP ANY PROCEDURE", "DROP ANY ROLE",
        "DROP ANY SEQUENCE", "DROP ANY SYNONYM", "DROP ANY TABLE", "DROP ANY TRIGGER", "DROP ANY TYPE",
        "DROP ANY VIEW", "DROP PROFILE", "DROP PUBLIC DATABASE LINK", "DROP PUBLIC SYNONYM",
        "DROP ROLLBACK SEGMENT", "DROP TABLESPACE", "DROP USER", "EXECUTE ANY PROCEDURE", "EXECUTE ANY TYPE",
        "EXEMPT ACCESS POLICY", "EXPORT FULL DATABASE", "FLASHBACK ANY TABLE", "FORCE ANY TRANSACTION",
        "FORCE TRANSACTION", "GRANT ANY OBJECT PRIVILEGE", "GRANT ANY PRIVILEGE", "GRANT ANY ROLE",
        "IMPORT FULL DATABASE", "INSERT ANY TABLE", "LOCK ANY TABLE", "MANAGE SCHEDULER", "MANAGE TABLESPACE",
        "ON COMMIT REFRESH", "QUERY REWRITE", "RESTRICTED SESSION", "RESUMABLE", "SELECT ANY DICTIONARY",
        "SELECT ANY SEQUENCE", "SELECT ANY TABLE", "SELECT ANY TRANSACTION", "UNDER ANY TYPE", "UNDER ANY VIEW",
        "UNLIMITED TABLESPACE", "UPDATE ANY TABLE", "SYSDBA", "SYSOPER"};
    return privs;
}

bool isSystemPrivilege(const std::string& name)
{
    const auto& all = systemPrivileges();
    return std::find(all.begin(), all.end(), name) != all.end();
}

std::vector<std::string> objectPrivilegesFor(int objectType)
{
    switch (objectType) {
    case kTable:
        return {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE", "DEBUG", "FLASHBACK",
                "ON COMMIT REFRESH", "QUERY REWRITE"};
    case kView:
        return {"DELETE", "INSERT", "REFERENCES", "SELECT", "UPDATE", "DEBUG", "FLASHBACK", "MERGE VIEW",
                "ON COMMIT REFRESH", "QUERY REWRITE", "UNDER"};
    case kSequence:
        return {"ALTER", "SELECT"};
    case kProcedure:
    case kFunction:
    case kPackage:
    case kType:
        return {"EXECUTE", "DEBUG"};
    default:
        return {};
    }
}

bool isObjectPrivilege(const std::string& name)
{
    static const char* const all[] = {"ALTER",  "DELETE",  "INDEX", "INSERT", "REFERENCES", "SELECT",
                                      "UPDATE", "EXECUTE", "DEBUG", "FLASHBACK", "READ",    "WRITE",
                                      "ON COMMIT REFRESH", "QUERY REWRITE", "MERGE VIEW", "UNDER", "ALL"};
    return std::any_of(std::begin(all), std::end(all), [&](const char* p) { return name == p; });
}

const std::vector<StandardRole>& standardRoles()
{
    static const std::vector<StandardRole> roles = {
        {"CONNECT", 2, {"CREATE SESSION"}, {}},
        {"RESOURCE", 3,
         {"CREATE CLUSTER", "CREATE PROCEDURE", "CREATE SEQUENCE", "CREATE TABLE", "CREATE TRIGGER", "CREATE TYPE"},
         {}},
        {"DBA", 4, {}, {"SELECT_CATALOG_ROLE", "EXECUTE_CATALOG_ROLE", "EXP_FULL_DATABASE", "IMP_FULL_DATABASE"}},
        {"SELECT_CATALOG_ROLE", 6, {}, {}},
        {"EXECUTE_CATALOG_ROLE", 7, {}, {}},
        {"EXP_FULL_DATABASE", 8, {"EXPORT FULL DATABASE", "SELECT ANY TABLE", "BACKUP ANY TABLE"}, {}},
        {"IMP_FULL_DATABASE", 9, {"IMPORT FULL DATABASE", "CREATE ANY TABLE", "INSERT ANY TABLE"}, {}},
        {"SNMPAGENT", 10, {}, {}},
    };
    return roles;
}

} // namespace inst
