#pragma once

#include "ColumnType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace inst {

using ObjId = std::int64_t;

// Object type codes of SYS.OBJ$ (TYPE#), as the server numbers them.
enum ObjType : int
{
    kIndex = 1,
    kTable = 2,
    kView = 4,
    kSynonym = 5,
    kSequence = 6,
    kProcedure = 7,
    kFunction = 8,
    kPackage = 9,
    kPackageBody = 11,
    kTrigger = 12,
    kType = 13,
    kTypeBody = 14,
    kDbLink = 99, // links are objects of their own here, listed as DATABASE LINK
};

const char* objectTypeName(int type); // TABLE, VIEW, ...
int objectTypeCode(const std::string& name);
// Namespace of an object type: tables, views, sequences, synonyms and stored
// units share 1; bodies 2; triggers 3; indexes 4; links 5.
int namespaceOf(int type);

constexpr std::int64_t kSysUserId = 0;
constexpr std::int64_t kPublicUserId = 1;

struct CatColumn
{
    std::string name;
    ColumnType type;
    bool nullable = true; // no enabled NOT NULL constraint
    std::string defaultText;
    int position = 0; // COLUMN_ID, 1-based
};

struct CatConstraint
{
    std::int64_t id = 0;
    std::int64_t ownerId = 0;
    std::string owner;
    std::string name;
    char type = 'C'; // P U R C, and C for NOT NULL checks
    ObjId tableId = 0;
    std::vector<std::string> columns;
    std::string condition; // check text; for NOT NULL: "COL" IS NOT NULL
    std::int64_t refConstraintId = 0;
    std::string deleteRule; // CASCADE, SET NULL, NO ACTION
    bool enabled = true;
    bool validated = true;
    bool deferrable = false;
    bool deferred = false;
    bool generatedName = false;
    ObjId indexId = 0;
    double lastChange = 0;
    bool isNotNull() const { return type == 'C' && notNullColumn; }
    bool notNullColumn = false;
};

struct CatIndexColumn
{
    std::string name; // column name, or the expression text
    bool desc = false;
    bool expression = false;
};

struct CatIndex
{
    ObjId tableId = 0;
    bool unique = false;
    std::string type = "NORMAL";
    std::string tablespace;
    std::string status = "VALID";
    bool generated = false;
    std::vector<CatIndexColumn> columns;
};

struct CatSequence
{
    long double increment = 1, minValue = 1, maxValue = 1e28L;
    bool cycle = false, order = false;
    std::int64_t cache = 20;
    long double highwater = 1; // next value to hand out (LAST_NUMBER)
};

struct CatSynonym
{
    std::string targetOwner;
    std::string targetName;
    std::string link;
};

struct CatView
{
    std::string text;
    bool readOnly = false;
    bool checkOption = false;
};

struct CatTable
{
    std::string tablespace;
    bool iot = false;
    int temporary = 0; // 1 ON COMMIT DELETE ROWS, 2 PRESERVE ROWS
    std::vector<std::int64_t> constraintIds;
    std::vector<ObjId> indexIds;
};

// The first data file of a tablespace, which the server names when it refuses a write.
struct CatDataFile
{
    std::int64_t number = 0;
    std::string name; // as SYS.FILE$ keeps it
};

struct CatLink
{
    std::string host; // USING text: the alias of another instance
    std::string user;
    std::string passwordSealed;
};

struct CatObject
{
    ObjId id = 0;
    std::int64_t ownerId = 0;
    std::string owner;
    std::string name;
    int type = kTable;
    int status = 1; // 1 VALID, 5 INVALID
    double created = 0, lastDdl = 0, specTime = 0;
    std::vector<CatColumn> columns; // tables and views
    CatTable table;
    CatView view;
    CatIndex index;
    CatSequence sequence;
    CatSynonym synonym;
    CatLink link;

    const CatColumn* column(const std::string& n) const;
    bool valid() const { return status == 1; }
    // "OWNER.NAME": the SQLite table of a table object.
    std::string storageName() const { return owner + "." + name; }
    // A fixed table of the instance's live state (SYS.X$...): only read, through the V$ views.
    bool isFixedTable() const { return ownerId == kSysUserId && type == kTable && name.rfind("X$", 0) == 0; }
    // A V$ or GV$ view of SYS over the fixed tables.
    bool isFixedView() const
    {
        return ownerId == kSysUserId && type == kView && (name.rfind("V$", 0) == 0 || name.rfind("GV$", 0) == 0);
    }
};

struct CatUser
{
    std::int64_t id = 0;
    std::string name;
    bool isRole = false;
    std::string passwordHash;   // of the upper-cased password (case-insensitive logon)
    std::string passwordHashCs; // of the password as given
    std::string defaultTablespace = "USERS";
    std::string temporaryTablespace = "TEMP";
    double created = 0;
    double lockDate = 0;
    double expiryDate = 0;
    int status = 0; // 0 OPEN, 1 EXPIRED, 8 LOCKED, 9 EXPIRED & LOCKED
    std::string profile = "DEFAULT";
    bool locked() const { return status & 8; }
};

struct SysGrant
{
    std::string privilege;
    bool admin = false;
};

struct RoleGrant
{
    std::int64_t roleId = 0;
    bool admin = false;
    bool defaultRole = true;
};

struct ObjGrant
{
    std::int64_t grantorId = 0;
    std::int64_t granteeId = 0;
    std::string privilege;
    std::string column;
    bool grantable = false;
};

// An immutable picture of the catalog at one DDL sequence number. Sessions share
// it; a DDL anywhere (this or another process) makes the next statement load a
// new one.
class Catalog
{
public:
    std::int64_t version = -1;

    std::unordered_map<ObjId, std::shared_ptr<CatObject>> objects;
    // (owner id, namespace, name) -> object
    std::map<std::tuple<std::int64_t, int, std::string>, ObjId> byName;
    std::unordered_map<std::int64_t, CatConstraint> constraints;
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> constraintByName;
    std::unordered_map<std::int64_t, CatUser> users;
    std::unordered_map<std::string, std::int64_t> userByName;
    std::unordered_map<std::int64_t, std::vector<SysGrant>> sysGrants;
    std::unordered_map<std::int64_t, std::vector<RoleGrant>> roleGrants;
    std::unordered_map<ObjId, std::vector<ObjGrant>> objGrants;
    std::unordered_map<ObjId, std::vector<ObjId>> dependents; // referenced -> referencing
    // Tablespaces that take no writes (READ ONLY), by name.
    std::map<std::string, CatDataFile> readOnlyTablespaces;

    const CatObject* object(ObjId id) const;
    const CatObject* find(std::int64_t ownerId, const std::string& name, int ns = 1) const;
    const CatObject* find(const std::string& owner, const std::string& name, int ns = 1) const;
    const CatUser* user(const std::string& name) const;
    const CatUser* user(std::int64_t id) const;
    const CatConstraint* constraint(std::int64_t id) const;
    const CatConstraint* constraint(std::int64_t ownerId, const std::string& name) const;
    // Constraints of a table, in creation order.
    std::vector<const CatConstraint*> constraintsOf(const CatObject& table) const;
    // Enabled foreign keys that reference the table.
    std::vector<const CatConstraint*> referencingKeys(ObjId tableId, bool enabledOnly) const;
};

using CatalogPtr = std::shared_ptr<const Catalog>;

} // namespace inst
