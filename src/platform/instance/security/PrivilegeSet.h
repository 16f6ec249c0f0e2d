#pragma once

#include "catalog/Catalog.h"

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace inst {

// What one user may do, worked out from one catalog snapshot: direct grants,
// grants to PUBLIC and to the roles the user holds (recursively).
class PrivilegeSet
{
public:
    // `enabledRoles`: the roles granted to the user or PUBLIC that count (SET ROLE);
    // null for all of them. The roles those roles hold count with them.
    PrivilegeSet(CatalogPtr catalog, std::int64_t userId, bool sysdba,
                 const std::unordered_set<std::int64_t>* enabledRoles = nullptr);

    std::int64_t userId() const { return userId_; }
    bool sysdba() const { return sysdba_; }
    bool hasSystem(const std::string& privilege) const;
    bool hasRole(std::int64_t roleId) const { return roles_.count(roleId) != 0; }
    const std::set<std::string>& systemPrivileges() const { return sys_; }
    const std::unordered_set<std::int64_t>& roles() const { return roles_; }

    // Object privilege (SELECT, INSERT, EXECUTE, ...) through a grant, not through ownership.
    bool hasObjectGrant(ObjId obj, const std::string& privilege) const;
    bool hasAnyObjectGrant(ObjId obj) const { return anyGrant_.count(obj) != 0; }

    // Whether the user may use the object for the privilege: ownership, a grant or
    // an ANY system privilege (SYS objects need SELECT ANY DICTIONARY).
    bool may(const CatObject& obj, const std::string& privilege) const;
    // Whether ALL_ views list the object for this user.
    bool canSee(std::int64_t ownerId, ObjId obj, int type) const;

private:
    CatalogPtr catalog_;
    std::int64_t userId_;
    bool sysdba_;
    std::unordered_set<std::int64_t> roles_;
    std::unordered_set<std::int64_t> grantees_; // user, PUBLIC and roles
    std::set<std::string> sys_;
    std::unordered_map<ObjId, std::set<std::string>> objPrivs_;
    std::unordered_set<ObjId> anyGrant_;
};

} // namespace inst
