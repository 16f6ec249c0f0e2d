#include "UnitLookup.h"

namespace inst::plsql {

namespace {

bool isUnitObject(const CatObject* o)
{
    return o && (o->type == kPackage || o->type == kProcedure || o->type == kFunction);
}

const CatObject* findUnitObject(const Catalog& cat, std::int64_t ownerId, const std::string& name, bool publicToo)
{
    const CatObject* o = cat.find(ownerId, name, 1);
    if (!o && publicToo) o = cat.find(kPublicUserId, name, 1);
    for (int hops = 0; o && o->type == kSynonym && hops < 8; ++hops) {
        if (!o->synonym.link.empty()) return nullptr;
        o = cat.find(o->synonym.targetOwner, o->synonym.targetName, 1);
    }
    return isUnitObject(o) ? o : nullptr;
}

} // namespace

const CatObject* lookupUnit(const Catalog& cat, std::int64_t schemaId, const std::vector<std::string>& names,
                            size_t& used)
{
    if (names.empty()) return nullptr;
    used = 1;
    if (const CatObject* o = findUnitObject(cat, schemaId, names[0], true)) return o;
    if (names.size() >= 2) {
        if (const CatUser* u = cat.user(names[0]); u && !u->isRole) {
            used = 2;
            return findUnitObject(cat, u->id, names[1], false);
        }
    }
    return nullptr;
}

} // namespace inst::plsql
