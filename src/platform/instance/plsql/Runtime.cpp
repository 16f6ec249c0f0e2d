#include "Runtime.h"

#include "UnitCache.h"
#include "engine/Session.h"

namespace inst::plsql {

Runtime::Runtime(Session& session) : session_(session), units_(std::make_unique<UnitCache>(*this)) {}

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

sql::DbContext& Runtime::dbContext(std::int64_t ownerId)
{
    sql::DbContext& local = session_.local();
    if (ownerId < 0 || (ownerId == local.userId && ownerId == local.schemaId)) return local;
    if (ownersVersion_ != catalogVersion()) {
        owners_.clear();
        ownersVersion_ = catalogVersion();
    }
    auto& slot = owners_[ownerId];
    if (!slot) {
        slot = std::make_unique<sql::DbContext>(local);
        const CatUser* u = session_.catalog().user(ownerId);
        slot->privileges = &session_.privilegesOf(local, ownerId);
        slot->schemaId = ownerId;
        slot->schema = u ? u->name : std::string();
    }
    return *slot;
}

PackageState& Runtime::package(std::int64_t id)
{
    auto& slot = packages_[id];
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

RightsScope::RightsScope(Runtime& rt, std::int64_t ownerId) : rt_(rt)
{
    Session& s = rt.session();
    if (ownerId < 0 || ownerId == s.schemaId()) return;
    const CatUser* u = s.catalog().user(ownerId);
    if (!u) return;
    schema_ = s.schemaName();
    s.setCurrentSchema(u->name);
    switched_ = true;
}

RightsScope::~RightsScope()
{
    if (switched_) {
        try {
            rt_.session().setCurrentSchema(schema_);
        } catch (...) {
            // The caller's schema was dropped meanwhile: the session keeps the owner's.
        }
    }
}

} // namespace inst::plsql
