#include "Packages.h"

#include "engine/RowId.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"
#include "state/Pipes.h"


// DBMS_APPLICATION_INFO, DBMS_LOCK.SLEEP and DBMS_ROWID.
namespace inst::plsql::packages {

namespace {

struct ApplicationInfo
{
    Value module, action, clientInfo;
};

ApplicationInfo& info(Runtime& rt)
{
    return rt.state<ApplicationInfo>("DBMS_APPLICATION_INFO");
}

DecodedRowId decoded(Runtime& rt, const Value& v)
{
    const std::optional<DecodedRowId> r = decodeRowId(supplied::textArg(rt, v));
    if (!r) raiseOra(1410);
    return *r;
}

} // namespace

void registerDbmsApplicationInfo()
{
    using P = supplied::PackageBuilder;
    supplied::registerPackage(
        P("DBMS_APPLICATION_INFO")
            .procedure("SET_MODULE", {P::in("MODULE_NAME", varcharType(48)), P::in("ACTION_NAME", varcharType(32))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           info(rt).module = a[0];
                           info(rt).action = a[1];
                           return Value();
                       })
            .procedure("SET_ACTION", {P::in("ACTION_NAME", varcharType(32))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           info(rt).action = a[0];
                           return Value();
                       })
            .procedure("SET_CLIENT_INFO", {P::in("CLIENT_INFO", varcharType(64))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           info(rt).clientInfo = a[0];
                           return Value();
                       })
            .procedure("READ_MODULE", {P::out("MODULE_NAME", varcharType(48)), P::out("ACTION_NAME", varcharType(32))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           a[0] = info(rt).module;
                           a[1] = info(rt).action;
                           return Value();
                       })
            .procedure("READ_CLIENT_INFO", {P::out("CLIENT_INFO", varcharType(64))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           a[0] = info(rt).clientInfo;
                           return Value();
                       })
            .build());
}

void registerDbmsLock()
{
    using P = supplied::PackageBuilder;
    supplied::registerPackage(P("DBMS_LOCK")
            .restricted()
                                  .procedure("SLEEP", {P::in("SECONDS", numberType())},
                                             [](Runtime& rt, std::vector<Value>& a, Frame&) {
                                                 const double s = a[0].isNull() ? 0 : numberOf(a[0]).asDouble();
                                                 if (s < 0) raiseOra(6502);
                                                 pipes::sleep(rt.session(), s);
                                                 return Value();
                                             })
                                  .build());
}

void registerDbmsRowid()
{
    using P = supplied::PackageBuilder;
    supplied::registerPackage(
        P("DBMS_ROWID")
            .function("ROWID_CREATE",
                      {P::in("ROWID_TYPE", numberType()), P::in("OBJECT_NUMBER", numberType()),
                       P::in("RELATIVE_FNO", numberType()), P::in("BLOCK_NUMBER", numberType()),
                       P::in("ROW_NUMBER", numberType())},
                      rowIdType(),
                      [](Runtime&, std::vector<Value>& a, Frame&) {
                          // The file number is the instance's own: block and row carry the row key.
                          const std::int64_t key = (supplied::intArg(a[3]) << 12) | (supplied::intArg(a[4]) & 0xFFF);
                          return Value::text(encodeRowId(supplied::intArg(a[1]), key));
                      })
            .function("ROWID_OBJECT", {P::in("ROW_ID", rowIdType())}, numberType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(decoded(rt, a[0]).objectId);
                      })
            .function("ROWID_BLOCK_NUMBER", {P::in("ROW_ID", rowIdType())}, numberType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(decoded(rt, a[0]).rowKey >> 12);
                      })
            .function("ROWID_ROW_NUMBER", {P::in("ROW_ID", rowIdType())}, numberType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(decoded(rt, a[0]).rowKey & 0xFFF);
                      })
            .build());
}

} // namespace inst::plsql::packages
