#include "JobCalls.h"

#include "catalog/Catalog.h"
#include "engine/Session.h"
#include "plsql/Code.h"
#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"

namespace inst::plsql::packages::jobcalls {

namespace {

// Dynamic SQL takes values in the order the names first appear: ":n" takes
// the n-th value.
std::vector<Value> inAppearanceOrder(Frame& f, const std::string& sql, const std::vector<Value>& numbered)
{
    std::vector<Value> ordered;
    for (const std::string& name : dynamicBindNames(f, sql))
        ordered.push_back(numbered.at(size_t(std::stoi(name) - 1)));
    return ordered;
}

// Runs with SYS's rights: a frame of no unit, so that the calling unit's
// owner's rights do not apply.
DynamicResult sysDynamic(Frame& f, const std::string& sql, const std::vector<Value>& binds, size_t maxRows)
{
    Frame own(f.rt, 0);
    RightsScope sys(f.rt, kSysUserId);
    std::vector<Value> values = inAppearanceOrder(own, sql, binds);
    return runDynamic(own, sql, values, maxRows);
}

} // namespace

std::vector<Value> sysRow(Frame& f, const std::string& sql, const std::vector<Value>& binds)
{
    DynamicResult r = sysDynamic(f, sql, binds, 1);
    return r.rows.empty() ? std::vector<Value>() : r.rows.front();
}

std::int64_t sysExec(Frame& f, const std::string& sql, const std::vector<Value>& binds)
{
    return sysDynamic(f, sql, binds, 0).rowsProcessed;
}

std::string privilegeUser(Frame& f)
{
    Session& s = f.rt.session();
    const std::int64_t id = f.code && f.code->ownerId >= 0 ? f.code->ownerId : s.userId();
    const CatUser* u = s.catalog().user(id);
    return u ? u->name : s.userName();
}

bool managesAnyJob(Runtime& rt)
{
    return rt.session().isSysdba() || rt.session().privileges().hasSystem("CREATE ANY JOB");
}

void commit(Runtime& rt)
{
    rt.session().commitTransaction();
}

std::string textOf(const Value& v)
{
    return v.isText() ? v.asText() : std::string();
}

} // namespace inst::plsql::packages::jobcalls
