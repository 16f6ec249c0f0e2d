#include "PrivilegeSet.h"

namespace inst {

namespace {

// The ANY system privilege that stands in for an object privilege on a type.
const char* anyPrivilege(int type, const std::string& privilege)
{
    const bool tableLike = type == kTable || type == kView;
    if (tableLike) {
        if (privilege == "SELECT") return "SELECT ANY TABLE";
        if (privilege == "INSERT") return "INSERT ANY TABLE";
        if (privilege == "UPDATE") return "UPDATE ANY TABLE";
        if (privilege == "DELETE") return "DELETE ANY TABLE";
        if (privilege == "LOCK") return "LOCK ANY TABLE";
        if (privilege == "ALTER") return "ALTER ANY TABLE";
        if (privilege == "INDEX") return "CREATE ANY INDEX";
        if (privilege == "COMMENT") return "COMMENT ANY TABLE";
        if (privilege == "FLASHBACK") return "FLASHBACK ANY TABLE";
    }
    if (type == kSequence) {
        if (privilege == "SELECT") return "SELECT ANY SEQUENCE";
        if (privilege == "ALTER") return "ALTER ANY SEQUENCE";
    }
    if (type == kProcedure || type == kFunction || type == kPackage) {
        if (privilege == "EXECUTE") return "EXECUTE ANY PROCEDURE";
        if (privilege == "DEBUG") return "DEBUG ANY PROCEDURE";
    }
    if (type == kType && privilege == "EXECUTE") return "EXECUTE ANY TYPE";
    return nullptr;
}

} // namespace

PrivilegeSet::PrivilegeSet(CatalogPtr catalog, std::int64_t userId, bool sysdba,
                           const std::unordered_set<std::int64_t>* enabledRoles)
    : catalog_(std::move(catalog)), userId_(userId), sysdba_(sysdba)
{
    grantees_.insert(userId_);
    grantees_.insert(kPublicUserId);
    // Roles granted to the user, PUBLIC and, in turn, to those roles.
    std::vector<std::int64_t> pending{userId_, kPublicUserId};
    while (!pending.empty()) {
        const std::int64_t g = pending.back();
        pending.pop_back();
        auto it = catalog_->roleGrants.find(g);
        if (it == catalog_->roleGrants.end()) continue;
        const bool granteeOfSession = g == userId_ || g == kPublicUserId;
        for (const RoleGrant& rg : it->second) {
            if (granteeOfSession && enabledRoles && !enabledRoles->count(rg.roleId)) continue;
            if (roles_.insert(rg.roleId).second) {
                grantees_.insert(rg.roleId);
                pending.push_back(rg.roleId);
            }
        }
    }
    for (std::int64_t g : grantees_) {
        auto it = catalog_->sysGrants.find(g);
        if (it == catalog_->sysGrants.end()) continue;
        for (const SysGrant& sg : it->second)
            sys_.insert(sg.privilege);
    }
    for (const auto& [obj, grants] : catalog_->objGrants) {
        for (const ObjGrant& og : grants) {
            if (!grantees_.count(og.granteeId)) continue;
            objPrivs_[obj].insert(og.privilege);
            anyGrant_.insert(obj);
        }
    }
}

bool PrivilegeSet::hasSystem(const std::string& privilege) const
{
    return sysdba_ || sys_.count(privilege) != 0;
}

bool PrivilegeSet::hasObjectGrant(ObjId obj, const std::string& privilege) const
{
    auto it = objPrivs_.find(obj);
    return it != objPrivs_.end() && it->second.count(privilege) != 0;
}

bool PrivilegeSet::may(const CatObject& obj, const std::string& privilege) const
{
    if (sysdba_ || obj.ownerId == userId_) return true;
    if (hasObjectGrant(obj.id, privilege)) return true;
    if (obj.ownerId == kSysUserId)
        return privilege == "SELECT" && (obj.type == kTable || obj.type == kView) && hasSystem("SELECT ANY DICTIONARY");
    const char* any = anyPrivilege(obj.type, privilege);
    return any && hasSystem(any);
}

bool PrivilegeSet::canSee(std::int64_t ownerId, ObjId obj, int type) const
{
    if (sysdba_ || ownerId == userId_ || ownerId == kPublicUserId || anyGrant_.count(obj)) return true;
    if (ownerId == kSysUserId) return hasSystem("SELECT ANY DICTIONARY");
    switch (type) {
    case kTable:
    case kView:
    case kIndex:
    case kTrigger:
        return hasSystem("SELECT ANY TABLE");
    case kSequence:
        return hasSystem("SELECT ANY SEQUENCE");
    case kProcedure:
    case kFunction:
    case kPackage:
    case kPackageBody:
        return hasSystem("EXECUTE ANY PROCEDURE");
    default:
        return hasSystem("SELECT ANY DICTIONARY");
    }
}

} // namespace inst
