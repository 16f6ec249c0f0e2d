#include "Packages.h"

#include "engine/Session.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"
#include "plsql/UnitDdl.h"

#include <QDateTime>

// DBMS_UTILITY: the calls the suite uses.
namespace inst::plsql::packages {

namespace {

const PlException* handled(Frame& f)
{
    for (Frame* x = &f; x; x = x->up)
        if (x->handling) return x->handling;
    return nullptr;
}

// Compiles the stored units of a schema (only the INVALID ones unless all).
Value compileSchema(Runtime& rt, std::vector<Value>& a)
{
    const std::string schema = supplied::textArg(rt, a[0]);
    const bool all = !a[1].isBool() || a[1].asBool();
    const CatUser* u = rt.session().catalog().user(schema);
    if (!u) raiseOra(20000, {"ORU-10013: " + schema + " was specified as the schema; it must be a valid schema"});
    std::vector<ObjId> units;
    for (const auto& [id, obj] : rt.session().catalog().objects) {
        const bool unit = obj->type == kProcedure || obj->type == kFunction || obj->type == kPackage ||
                          obj->type == kPackageBody || obj->type == kTrigger;
        if (unit && obj->ownerId == u->id && (all || !obj->valid())) units.push_back(id);
    }
    std::sort(units.begin(), units.end());
    for (ObjId id : units)
        if (rt.session().catalog().object(id)) compileUnitDdl(rt, id);
    return {};
}

} // namespace

void registerDbmsUtility()
{
    using P = supplied::PackageBuilder;
    supplied::registerPackage(
        P("DBMS_UTILITY")
            .function("GET_TIME", {}, integerType(),
                      [](Runtime&, std::vector<Value>&, Frame&) {
                          return Value::integer((QDateTime::currentMSecsSinceEpoch() / 10) % 2147483647);
                      })
            .function("FORMAT_ERROR_STACK", {}, varcharType(2000),
                      [](Runtime&, std::vector<Value>&, Frame& f) {
                          const PlException* e = handled(f);
                          return e ? Value::text(e->message() + "\n") : Value();
                      })
            .function("FORMAT_ERROR_BACKTRACE", {}, varcharType(2000),
                      [](Runtime&, std::vector<Value>&, Frame& f) {
                          const PlException* e = handled(f);
                          if (!e) return Value();
                          std::string text;
                          for (const std::string& line : e->backtrace())
                              text += line + "\n";
                          return Value::text(text);
                      })
            .procedure("COMPILE_SCHEMA",
                       {P::in("SCHEMA", varcharType()), P::opt("COMPILE_ALL", booleanType(), Value::boolean(true))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) { return compileSchema(rt, a); })
            .build());
}

} // namespace inst::plsql::packages
