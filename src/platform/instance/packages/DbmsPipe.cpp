#include "Packages.h"

#include "plsql/Runtime.h"
#include "plsql/Supplied.h"
#include "state/Pipes.h"

// DBMS_PIPE over the instance's shared pipes.
namespace inst::plsql::packages {

namespace {

pipes::Item itemOf(const Value& v)
{
    if (v.isNull()) return pipes::Item::null(pipes::Item::Varchar2);
    if (v.isInt()) return pipes::Item::number(v.asInt());
    if (v.isNumber()) return pipes::Item::number(v.asDouble()); // a pipe's number is binary
    if (v.isDate()) return pipes::Item::date(v.asDate().jd);
    if (v.isBytes()) return pipes::Item::raw(v.asBytes());
    if (v.isText()) return pipes::Item::varchar2(v.asText());
    throw PlException(6502, "ORA-06502: PL/SQL: numeric or value error");
}

Value valueOf(const pipes::Item& item)
{
    if (item.isNull) return {};
    switch (item.type) {
    case pipes::Item::Number:
        return item.isInteger ? Value::integer(item.integer) : Value::real(item.real);
    case pipes::Item::Date:
        return Value::date(item.julian);
    case pipes::Item::Raw:
        return Value::bytes(item.text);
    default:
        return Value::text(item.text);
    }
}

Session& session(Runtime& rt)
{
    return rt.session();
}

} // namespace

void registerDbmsPipe()
{
    using P = supplied::PackageBuilder;
    const Value maxWait = Value::integer(pipes::kMaxWait);
    supplied::registerPackage(
        P("DBMS_PIPE")
            .restricted()
            .constant("MAXWAIT", maxWait, integerType())
            .function("CREATE_PIPE",
                      {P::in("PIPENAME", varcharType()), P::opt("MAXPIPESIZE", integerType(), Value::integer(8192)),
                       P::opt("PRIVATE", booleanType(), Value::boolean(true))},
                      integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          const bool isPrivate = !a[2].isBool() || a[2].asBool();
                          return Value::integer(pipes::createPipe(session(rt), supplied::textArg(rt, a[0]),
                                                                  supplied::intArg(a[1], 8192), isPrivate));
                      })
            .function("REMOVE_PIPE", {P::in("PIPENAME", varcharType())}, integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(pipes::removePipe(session(rt), supplied::textArg(rt, a[0])));
                      })
            .procedure("PURGE", {P::in("PIPENAME", varcharType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           pipes::purge(session(rt), supplied::textArg(rt, a[0]));
                           return Value();
                       })
            .procedure("RESET_BUFFER", {},
                       [](Runtime& rt, std::vector<Value>&, Frame&) {
                           pipes::resetBuffer(session(rt));
                           return Value();
                       })
            .procedure("PACK_MESSAGE", {P::in("ITEM", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           pipes::packMessage(session(rt), itemOf(a[0]));
                           return Value();
                       })
            .procedure("PACK_MESSAGE_RAW", {P::in("ITEM", scalarType("RAW", -1, -1, -1, false))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           pipes::packMessage(session(rt), a[0].isNull() ? pipes::Item::null(pipes::Item::Raw)
                                                                          : pipes::Item::raw(a[0].asBytes()));
                           return Value();
                       })
            .function("SEND_MESSAGE",
                      {P::in("PIPENAME", varcharType()), P::opt("TIMEOUT", integerType(), maxWait),
                       P::opt("MAXPIPESIZE", integerType(), Value::integer(8192))},
                      integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(pipes::sendMessage(session(rt), supplied::textArg(rt, a[0]),
                                                                   supplied::intArg(a[1], pipes::kMaxWait),
                                                                   supplied::intArg(a[2], 8192)));
                      })
            .function("RECEIVE_MESSAGE", {P::in("PIPENAME", varcharType()), P::opt("TIMEOUT", integerType(), maxWait)},
                      integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(pipes::receiveMessage(session(rt), supplied::textArg(rt, a[0]),
                                                                      supplied::intArg(a[1], pipes::kMaxWait)));
                      })
            .function("NEXT_ITEM_TYPE", {}, integerType(),
                      [](Runtime& rt, std::vector<Value>&, Frame&) {
                          return Value::integer(pipes::nextItemType(session(rt)));
                      })
            .procedure("UNPACK_MESSAGE", {P::out("ITEM", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           a[0] = valueOf(pipes::unpackMessage(session(rt)));
                           return Value();
                       })
            .function("UNIQUE_SESSION_NAME", {}, varcharType(30),
                      [](Runtime& rt, std::vector<Value>&, Frame&) {
                          return Value::text(pipes::uniqueSessionName(session(rt)));
                      })
            .build());
}

} // namespace inst::plsql::packages
