#include "CheckedName.h"
#include "OraError.h"
#include "Packages.h"
#include "engine/Session.h"
#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"
#include "plsql/Supplied.h"

#include <algorithm>

// DBMS_STATS: table statistics through ANALYZE, which writes them.
namespace inst::plsql::packages {

namespace {

// ANALYZE of one table; an unknown or forbidden table reads as the server words it.
void analyzeTable(Frame& f, const std::string& owner, const std::string& table, const char* action)
{
    std::vector<Value> none;
    const auto unable = [&] {
        return PlException(20000, "ORA-20000: Unable to analyze TABLE \"" + owner + "\".\"" + table +
                                      "\", insufficient privileges or does not exist");
    };
    try {
        runDynamic(f, "ANALYZE TABLE \"" + owner + "\".\"" + table + "\" " + action, none, 0);
    } catch (const OraError& e) {
        if (e.code() != 942 && e.code() != 1031) throw;
        throw unable();
    } catch (const PlException& e) {
        if (e.code() != 942 && e.code() != 1031) throw;
        throw unable();
    }
}

Value gatherSchema(Runtime& rt, std::vector<Value>& a, Frame& f)
{
    const std::string owner = checkedName(rt, a[0]);
    const CatUser* user = rt.session().catalog().user(owner);
    if (!user)
        throw PlException(20000,
                          "ORA-20000: Schema \"" + owner + "\" does not exist or insufficient privileges");
    std::vector<std::string> tables;
    for (const auto& [id, obj] : rt.session().catalog().objects)
        if (obj->type == kTable && obj->ownerId == user->id) tables.push_back(obj->name);
    std::sort(tables.begin(), tables.end());
    for (const std::string& t : tables)
        analyzeTable(f, owner, t, "COMPUTE STATISTICS");
    return {};
}

} // namespace

void registerDbmsStats()
{
    using P = supplied::PackageBuilder;
    const TypeRef v = varcharType(), n = numberType(), b = booleanType();
    supplied::registerPackage(
        P("DBMS_STATS")
            .procedure(
                "GATHER_TABLE_STATS",
                {P::in("OWNNAME", v), P::in("TABNAME", v), P::opt("PARTNAME", v, Value()),
                 P::opt("ESTIMATE_PERCENT", n, Value()), P::opt("BLOCK_SAMPLE", b, Value::boolean(false)),
                 P::opt("METHOD_OPT", v, Value()), P::opt("DEGREE", n, Value()),
                 P::opt("GRANULARITY", v, Value()), P::opt("CASCADE", b, Value())},
                [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                    analyzeTable(f, checkedName(rt, a[0]), checkedName(rt, a[1]), "COMPUTE STATISTICS");
                    return Value();
                })
            .procedure("DELETE_TABLE_STATS",
                       {P::in("OWNNAME", v), P::in("TABNAME", v), P::opt("PARTNAME", v, Value())},
                       [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                           analyzeTable(f, checkedName(rt, a[0]), checkedName(rt, a[1]), "DELETE STATISTICS");
                           return Value();
                       })
            .procedure("GATHER_SCHEMA_STATS",
                       {P::in("OWNNAME", v), P::opt("ESTIMATE_PERCENT", n, Value()),
                        P::opt("BLOCK_SAMPLE", b, Value::boolean(false)), P::opt("METHOD_OPT", v, Value()),
                        P::opt("DEGREE", n, Value()), P::opt("GRANULARITY", v, Value()),
                        P::opt("CASCADE", b, Value())},
                       gatherSchema)
            .build());
}

} // namespace inst::plsql::packages
