#include "Catalog.h"

#include <algorithm>

namespace inst {

const char* objectTypeName(int type)
{
    switch (type) {
    case kIndex:
        return "INDEX";
    case kTable:
        return "TABLE";
    case kView:
        return "VIEW";
    case kSynonym:
        return "SYNONYM";
    case kSequence:
        return "SEQUENCE";
    case kProcedure:
        return "PROCEDURE";
    case kFunction:
        return "FUNCTION";
    case kPackage:
        return "PACKAGE";
    case kPackageBody:
        return "PACKAGE BODY";
    case kTrigger:
        return "TRIGGER";
    case kType:
        return "TYPE";
    case kTypeBody:
        return "TYPE BODY";
    case kDbLink:
        return "DATABASE LINK";
    default:
        return "UNDEFINED";
    }
}

int objectTypeCode(const std::string& name)
{
    for (int t : {kIndex, kTable, kView, kSynonym, kSequence, kProcedure, kFunction, kPackage, kPackageBody,
                  kTrigger, kType, kTypeBody, kDbLink})
        if (name == objectTypeName(t)) return t;
    return 0;
}

int namespaceOf(int type)
{
    switch (type) {
    case kPackageBody:
    case kTypeBody:
        return 2;
    case kTrigger:
        return 3;
    case kIndex:
        return 4;
    case kDbLink:
        return 5;
    default:
        return 1;
    }
}

const CatColumn* CatObject::column(const std::string& n) const
{
    for (const CatColumn& c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

const CatObject* Catalog::object(ObjId id) const
{
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second.get();
}

const CatObject* Catalog::find(std::int64_t ownerId, const std::string& name, int ns) const
{
    auto it = byName.find({ownerId, ns, name});
    return it == byName.end() ? nullptr : object(it->second);
}

const CatObject* Catalog::find(const std::string& owner, const std::string& name, int ns) const
{
    const CatUser* u = user(owner);
    return u ? find(u->id, name, ns) : nullptr;
}

const CatUser* Catalog::user(const std::string& name) const
{
    auto it = userByName.find(name);
    return it == userByName.end() ? nullptr : user(it->second);
}

const CatUser* Catalog::user(std::int64_t id) const
{
    auto it = users.find(id);
    return it == users.end() ? nullptr : &it->second;
}

const CatConstraint* Catalog::constraint(std::int64_t id) const
{
    auto it = constraints.find(id);
    return it == constraints.end() ? nullptr : &it->second;
}

const CatConstraint* Catalog::constraint(std::int64_t ownerId, const std::string& name) const
{
    auto it = constraintByName.find({ownerId, name});
    return it == constraintByName.end() ? nullptr : constraint(it->second);
}

std::vector<const CatConstraint*> Catalog::constraintsOf(const CatObject& table) const
{
    std::vector<const CatConstraint*> out;
    for (std::int64_t id : table.table.constraintIds)
        if (const CatConstraint* c = constraint(id)) out.push_back(c);
    return out;
}

std::vector<const CatConstraint*> Catalog::referencingKeys(ObjId tableId, bool enabledOnly) const
{
    std::vector<const CatConstraint*> out;
    for (const auto& [id, c] : constraints) {
        if (c.type != 'R' || (enabledOnly && !c.enabled)) continue;
        const CatConstraint* ref = constraint(c.refConstraintId);
        if (ref && ref->tableId == tableId) out.push_back(&c);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->id < b->id; });
    return out;
}

} // namespace inst
