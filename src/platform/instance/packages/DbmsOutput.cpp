#include "Packages.h"

#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"

#include <deque>

// DBMS_OUTPUT: lines a session writes for its client to read after each call.
namespace inst::plsql::packages {

namespace {

struct OutputBuffer
{
    bool enabled = false;
    std::int64_t limit = 20000; // bytes; 0: unlimited
    std::deque<std::string> lines;
    std::string partial;
    std::int64_t bytes = 0;
};

OutputBuffer& buffer(Runtime& rt)
{
    return rt.state<OutputBuffer>("DBMS_OUTPUT");
}

void append(Runtime& rt, const Value& v, bool endLine)
{
    OutputBuffer& b = buffer(rt);
    if (!b.enabled) return;
    const std::string text = supplied::textArg(rt, v);
    if (b.partial.size() + text.size() > 32767)
        raiseOra(20000, {"ORU-10028: line length overflow, limit of 32767 bytes per line"});
    if (b.limit > 0 && b.bytes + std::int64_t(text.size()) > b.limit)
        raiseOra(20000, {"ORU-10027: buffer overflow, limit of " + std::to_string(b.limit) + " bytes"});
    b.partial += text;
    b.bytes += std::int64_t(text.size());
    if (endLine) {
        b.lines.push_back(std::move(b.partial));
        b.partial.clear();
    }
}

TypeRef chararr()
{
    auto t = std::make_shared<PlType>();
    t->kind = PlType::Collection;
    t->name = "CHARARR";
    t->element = varcharType(32767);
    return t;
}

} // namespace

void registerDbmsOutput()
{
    using P = supplied::PackageBuilder;
    const TypeRef lines = chararr();
    supplied::registerPackage(
        P("DBMS_OUTPUT")
            .type("CHARARR", lines)
            .procedure("ENABLE", {P::opt("BUFFER_SIZE", integerType(), Value::integer(20000))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           OutputBuffer& b = buffer(rt);
                           b.enabled = true;
                           // NULL means no limit; the server keeps sizes within 2000 .. 1000000.
                           b.limit = a[0].isNull() ? 0 : std::clamp<std::int64_t>(supplied::intArg(a[0]), 2000, 1000000);
                           return Value();
                       })
            .procedure("DISABLE", {},
                       [](Runtime& rt, std::vector<Value>&, Frame&) {
                           buffer(rt) = OutputBuffer();
                           return Value();
                       })
            .procedure("PUT_LINE", {P::in("A", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           append(rt, a[0], true);
                           return Value();
                       })
            .procedure("PUT", {P::in("A", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           append(rt, a[0], false);
                           return Value();
                       })
            .procedure("NEW_LINE", {},
                       [](Runtime& rt, std::vector<Value>&, Frame&) {
                           append(rt, Value(), true);
                           return Value();
                       })
            .procedure("GET_LINE", {P::out("LINE", varcharType(32767)), P::out("STATUS", integerType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           OutputBuffer& b = buffer(rt);
                           if (b.lines.empty()) {
                               a[0] = Value();
                               a[1] = Value::integer(1);
                               b.bytes = std::int64_t(b.partial.size());
                               return Value();
                           }
                           a[0] = Value::text(std::move(b.lines.front()));
                           b.lines.pop_front();
                           a[1] = Value::integer(0);
                           return Value();
                       })
            .procedure("GET_LINES", {P::out("LINES", lines), P::inOut("NUMLINES", integerType())},
                       [lines](Runtime& rt, std::vector<Value>& a, Frame&) {
                           OutputBuffer& b = buffer(rt);
                           const std::int64_t wanted = supplied::intArg(a[1]);
                           Value out = initialValue(lines);
                           std::int64_t n = 0;
                           while (n < wanted && !b.lines.empty()) {
                               out.asCollection()->byInt[++n] = Value::text(std::move(b.lines.front()));
                               b.lines.pop_front();
                           }
                           if (b.lines.empty()) b.bytes = std::int64_t(b.partial.size());
                           a[0] = out;
                           a[1] = Value::integer(n);
                           return Value();
                       })
            .build());
}

} // namespace inst::plsql::packages
