#include "Runtime.h"

#include "Triggers.h"
#include "UnitCache.h"
#include "UnitStore.h"
#include "engine/Instance.h"
#include "engine/Session.h"
#include "security/PrivilegeSet.h"

namespace inst::plsql {

Runtime::Runtime(Session& session)
    : session_(session),
      memory_(std::make_shared<SessionMemory>(
          session.instance().parameters().integer("pga_aggregate_limit").value_or(std::int64_t(1) << 31))),
      units_(std::make_unique<UnitCache>(*this)), triggers_(std::make_unique<TriggerSet>())
{
}

Runtime::~Runtime() = default;

const fn::Nls& Runtime::nls() const
{
    return session_.nls();
}

sqlite3* Runtime::db() const
{
    return session_.db();
}

std::int64_t Runtime::catalogVersion() const
{
    return session_.catalog().version;
}

sql::TranslateEnv& Runtime::translateEnv()
{
    return session_;
}

struct Runtime::OwnerContext
{
    CatalogPtr catalog;
    std::unique_ptr<PrivilegeSet> privileges;
    sql::DbContext context;
};

sql::DbContext& Runtime::dbContext(std::int64_t ownerId)
{
    sql::DbContext& local = session_.local();
    if (ownerId < 0 || (ownerId == local.userId && ownerId == local.schemaId)) return local;
    if (ownersVersion_ != catalogVersion()) {
        // A compile under way may still hold the contexts of the older catalog.
        constexpr size_t kRetired = 16;
        for (auto& [id, owner] : owners_)
            retiredOwners_.push_back(std::move(owner));
        owners_.clear();
        if (retiredOwners_.size() > kRetired)
            retiredOwners_.erase(retiredOwners_.begin(), retiredOwners_.end() - long(kRetired));
        ownersVersion_ = catalogVersion();
    }
    auto& slot = owners_[ownerId];
    if (!slot) {
        slot = std::make_unique<OwnerContext>();
        slot->catalog = session_.catalogPtr();
        slot->privileges = std::make_unique<PrivilegeSet>(slot->catalog, ownerId, false);
        const CatUser* u = slot->catalog->user(ownerId);
        slot->context = local;
        slot->context.catalog = slot->catalog.get();
        slot->context.privileges = slot->privileges.get();
        slot->context.schemaId = ownerId;
        slot->context.schema = u ? u->name : std::string();
    }
    return slot->context;
}

std::int64_t Runtime::unitStamp(ObjId unit)
{
    if (stampsVersion_ != catalogVersion()) {
        stamps_ = readUnitStamps(db());
        stampsVersion_ = catalogVersion();
    }
    auto it = stamps_.find(unit);
    return it == stamps_.end() ? 0 : it->second;
}

void Runtime::retainCatalog(std::shared_ptr<const Catalog> catalog)
{
    constexpr size_t kKept = 8;
    if (retained_.size() >= kKept) retained_.erase(retained_.begin());
    retained_.push_back(std::move(catalog));
}

namespace {

// The state belongs to a package that was compiled again since.
bool outdated(Runtime& rt, const PackageState& state)
{
    const Catalog& cat = rt.session().catalog();
    const CatObject* spec = cat.object(state.id);
    if (!spec || rt.unitStamp(spec->id) != state.specStamp) return true;
    const CatObject* body = cat.find(spec->ownerId, spec->name, namespaceOf(kPackageBody));
    return (body ? rt.unitStamp(body->id) : 0) != state.bodyStamp;
}

} // namespace

PackageState& Runtime::package(std::int64_t id)
{
    auto& slot = packages_[id];
    if (slot && outdated(*this, *slot)) {
        const bool hadState = slot->hasState;
        slot.reset();
        if (hadState) {
            const CatObject* spec = session_.catalog().object(id);
            const std::string name = spec ? "\"" + spec->owner + "." + spec->name + "\"" : std::to_string(id);
            throw PlException(4068, "ORA-04068: existing state of packages has been discarded\n"
                                    "ORA-04061: existing state of package body " + name + " has been invalidated\n"
                                    "ORA-04065: not executed, altered or dropped package body " + name + "\n"
                                    "ORA-06508: PL/SQL: could not find program unit being called: " + name);
        }
    }
    if (!slot) {
        slot = std::make_unique<PackageState>();
        slot->id = id;
        try {
            units_->instantiate(*slot);
        } catch (...) {
            packages_.erase(id);
            throw;
        }
    }
    return *slot;
}

int Runtime::sqlRoutineIndex(const RoutinePtr& r)
{
    for (size_t i = 0; i < sqlRoutines_.size(); ++i)
        if (sqlRoutines_[i] == r) return int(i);
    sqlRoutines_.push_back(r);
    return int(sqlRoutines_.size()) - 1;
}

RightsScope::RightsScope(Runtime& rt, std::int64_t ownerId) : rt_(rt)
{
    Session& s = rt.session();
    if (ownerId < 0 || (ownerId == s.schemaId() && ownerId == s.userId())) return;
    const CatUser* u = s.catalog().user(ownerId);
    if (!u) return;
    schema_ = s.schemaName();
    user_ = s.userId();
    s.setCurrentSchema(u->name);
    s.setPrivilegeUser(ownerId);
    switched_ = true;
}

RightsScope::~RightsScope()
{
    if (!switched_) return;
    Session& s = rt_.session();
    s.setPrivilegeUser(user_);
    try {
        s.setCurrentSchema(schema_);
    } catch (...) {
        // The caller's schema was dropped meanwhile: the session keeps the owner's.
    }
}

} // namespace inst::plsql
