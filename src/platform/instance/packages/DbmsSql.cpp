#include "Packages.h"

#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"
#include "sql/Lexer.h"

#include <map>

// DBMS_SQL: dynamic SQL through numbered cursors. DDL runs when it is parsed,
// as on the server; queries read their rows when executed.
namespace inst::plsql::packages {

namespace {

struct SqlCursor
{
    std::string text;
    bool parsed = false;
    bool ddl = false;
    std::map<std::string, Value> binds;
    std::vector<std::vector<Value>> rows;
    size_t next = 0;
    std::vector<Value> current;
};

struct Cursors
{
    std::map<std::int64_t, SqlCursor> open;
    std::int64_t next = 1;
    std::int64_t lastRowCount = 0;
};

Cursors& cursors(Runtime& rt)
{
    return rt.state<Cursors>("DBMS_SQL");
}

SqlCursor& cursor(Runtime& rt, const Value& id)
{
    auto it = cursors(rt).open.find(supplied::intArg(id, -1));
    if (it == cursors(rt).open.end()) throw PlException(1001, "ORA-01001: invalid cursor");
    return it->second;
}

// Statements that PARSE runs at once: everything but queries, DML and blocks.
bool isDdl(const std::string& text)
{
    const std::vector<sql::Token> toks = sql::tokenize(text);
    if (toks.empty() || toks[0].kind != sql::Tok::Ident) return false;
    for (const char* w : {"SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "MERGE", "BEGIN", "DECLARE", "LOCK", "CALL"})
        if (toks[0].text == w) return false;
    return true;
}

std::string bindName(Runtime& rt, const Value& v)
{
    std::string n = supplied::textArg(rt, v);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
    return sql::upperIdent(n);
}

std::int64_t execute(Runtime& rt, SqlCursor& c, Frame& f)
{
    if (!c.parsed) throw PlException(1003, "ORA-01003: no statement parsed");
    if (c.ddl) return 0;
    const std::vector<std::string> names = dynamicBindNames(f, c.text);
    std::vector<Value> values;
    for (const std::string& n : names) {
        auto it = c.binds.find(n);
        if (it == c.binds.end()) raiseOra(1008);
        values.push_back(it->second);
    }
    DynamicResult r = runDynamic(f, c.text, values, SIZE_MAX);
    for (size_t i = 0; i < names.size(); ++i)
        c.binds[names[i]] = values[i];
    c.rows = std::move(r.rows);
    c.next = 0;
    cursors(rt).lastRowCount = r.isQuery ? 0 : r.rowsProcessed;
    return r.isQuery ? 0 : r.rowsProcessed;
}

std::int64_t fetchRow(Runtime& rt, SqlCursor& c)
{
    if (c.next >= c.rows.size()) return 0;
    c.current = std::move(c.rows[c.next++]);
    cursors(rt).lastRowCount = std::int64_t(c.next);
    return 1;
}

TypeRef tableOf(TypeRef element, const char* name)
{
    auto t = std::make_shared<PlType>();
    t->kind = PlType::Collection;
    t->name = name;
    t->element = std::move(element);
    return t;
}

} // namespace

void registerDbmsSql()
{
    using P = supplied::PackageBuilder;
    supplied::registerPackage(
        P("DBMS_SQL")
            .constant("V6", Value::integer(0), integerType())
            .constant("NATIVE", Value::integer(1), integerType())
            .constant("V7", Value::integer(2), integerType())
            .type("VARCHAR2_TABLE", tableOf(varcharType(2000), "VARCHAR2_TABLE"))
            .type("NUMBER_TABLE", tableOf(numberType(), "NUMBER_TABLE"))
            .function("OPEN_CURSOR", {}, integerType(),
                      [](Runtime& rt, std::vector<Value>&, Frame&) {
                          Cursors& c = cursors(rt);
                          const std::int64_t id = c.next++;
                          c.open[id] = SqlCursor();
                          return Value::integer(id);
                      })
            .function("IS_OPEN", {P::in("C", integerType())}, booleanType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::boolean(cursors(rt).open.count(supplied::intArg(a[0], -1)) != 0);
                      })
            .procedure("PARSE",
                       {P::in("C", integerType()), P::in("STATEMENT", varcharType()),
                        P::in("LANGUAGE_FLAG", integerType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                           SqlCursor& c = cursor(rt, a[0]);
                           c = SqlCursor();
                           c.text = supplied::textArg(rt, a[1]);
                           c.ddl = isDdl(c.text);
                           if (c.ddl) {
                               std::vector<Value> none;
                               runDynamic(f, c.text, none, 0);
                           } else {
                               dynamicBindNames(f, c.text); // parse errors surface here
                           }
                           c.parsed = true;
                           return Value();
                       })
            .procedure("BIND_VARIABLE", {P::in("C", integerType()), P::in("NAME", varcharType()), P::in("VALUE", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           cursor(rt, a[0]).binds[bindName(rt, a[1])] = a[2];
                           return Value();
                       })
            .procedure("DEFINE_COLUMN",
                       {P::in("C", integerType()), P::in("POSITION", integerType()), P::in("COLUMN", anyType()),
                        P::opt("COLUMN_SIZE", integerType(), Value())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           cursor(rt, a[0]);
                           return Value();
                       })
            .function("EXECUTE", {P::in("C", integerType())}, integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                          return Value::integer(execute(rt, cursor(rt, a[0]), f));
                      })
            .function("FETCH_ROWS", {P::in("C", integerType())}, integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          return Value::integer(fetchRow(rt, cursor(rt, a[0])));
                      })
            .function("EXECUTE_AND_FETCH", {P::in("C", integerType()), P::opt("EXACT", booleanType(), Value::boolean(false))},
                      integerType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                          SqlCursor& c = cursor(rt, a[0]);
                          execute(rt, c, f);
                          const bool exact = a[1].isBool() && a[1].asBool();
                          if (exact && c.rows.size() != 1)
                              throw PlException(c.rows.empty() ? 1403 : 1422,
                                                c.rows.empty() ? "ORA-01403: no data found"
                                                               : "ORA-01422: exact fetch returns more than requested "
                                                                 "number of rows");
                          return Value::integer(fetchRow(rt, c));
                      })
            .procedure("COLUMN_VALUE",
                       {P::in("C", integerType()), P::in("POSITION", integerType()), P::out("VALUE", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           const SqlCursor& c = cursor(rt, a[0]);
                           const std::int64_t pos = supplied::intArg(a[1]);
                           if (pos < 1 || size_t(pos) > c.current.size())
                               throw PlException(1007, "ORA-01007: variable not in select list");
                           a[2] = c.current[size_t(pos - 1)];
                           return Value();
                       })
            .procedure("VARIABLE_VALUE",
                       {P::in("C", integerType()), P::in("NAME", varcharType()), P::out("VALUE", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           SqlCursor& c = cursor(rt, a[0]);
                           auto it = c.binds.find(bindName(rt, a[1]));
                           if (it == c.binds.end()) raiseOra(1006);
                           a[2] = it->second;
                           return Value();
                       })
            .function("LAST_ROW_COUNT", {}, integerType(),
                      [](Runtime& rt, std::vector<Value>&, Frame&) { return Value::integer(cursors(rt).lastRowCount); })
            .procedure("CLOSE_CURSOR", {P::inOut("C", integerType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           cursor(rt, a[0]);
                           cursors(rt).open.erase(supplied::intArg(a[0]));
                           a[0] = Value();
                           return Value();
                       })
            .build());
}

} // namespace inst::plsql::packages
