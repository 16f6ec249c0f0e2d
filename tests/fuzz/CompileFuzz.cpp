// libFuzzer target of the compilers behind the parsers: every input is compiled, never run,
// in a session of a fresh instance that holds a small schema. As a SQL statement it is
// parsed, translated and prepared by SQLite; as PL/SQL it is compiled as an anonymous
// block and as a stored unit's CREATE text. Their errors are expected, except ORA-00600:
// an internal error, a crash, an escaping exception or a sanitizer finding is a fault.
#include "OraError.h"
#include "engine/Compiled.h"
#include "engine/Executor.h"
#include "engine/Instance.h"
#include "engine/InstanceAdmin.h"
#include "engine/Session.h"
#include "plsql/Runtime.h"
#include "plsql/PlsqlEngine.h"
#include "plsql/UnitCache.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// What the seeds of the corpus refer to most: tables, a view, a sequence, stored units.
const char* const kSchema[] = {
    "CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), sal NUMBER(7,2), deptno NUMBER(2), "
    "hiredate DATE, comments VARCHAR2(200))",
    "CREATE TABLE t (a NUMBER, b VARCHAR2(20), c DATE)",
    "CREATE VIEW v AS SELECT a, b FROM t",
    "CREATE SEQUENCE s",
    "CREATE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN n; END;",
    "CREATE FUNCTION f_col RETURN t.a%TYPE IS BEGIN RETURN 1; END;",
    "CREATE PACKAGE pkg IS TYPE rec IS RECORD (a NUMBER); FUNCTION g RETURN NUMBER; END;",
};

void failSetup(const char* what, const inst::OraError& e)
{
    std::fprintf(stderr, "fuzz setup: %s: %s\n", what, e.text().c_str());
    std::abort();
}

void internalError(const inst::OraError& e)
{
    if (e.code() != 600) return;
    std::fprintf(stderr, "internal error: %s\n", e.text().c_str());
    std::abort();
}

// A statement's translation goes to SQLite as it would run; prepared, not stepped.
void prepare(inst::Session& session, const std::string& sql)
{
    if (sql.empty()) return;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(session.db(), sql.c_str(), int(sql.size()), &st, nullptr);
    const std::string message = rc == SQLITE_OK ? std::string() : sqlite3_errmsg(session.db());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "SQLite refuses the translation (%s):\n%s\n", message.c_str(), sql.c_str());
        std::abort();
    }
}

void compileSql(inst::Session& session, const std::string& text)
{
    try {
        session.beginCall();
        const std::shared_ptr<inst::Compiled> c = inst::compileStatement(session, text);
        if (c->kind == ora::StatementKind::Query) prepare(session, c->tr.sql);
        if (c->kind == ora::StatementKind::Dml)
            for (const std::string& step : c->tr.steps)
                prepare(session, step);
    } catch (const inst::OraError& e) {
        internalError(e);
    }
}

void compilePlsql(inst::Session& session, const std::string& text)
{
    inst::plsql::Runtime& rt = inst::plsql::runtimeOf(session);
    try {
        rt.units().block(text);
    } catch (const inst::OraError& e) {
        internalError(e);
    }
    // A unit of its own, never stored: nothing of it stays for the next input.
    inst::CatObject unit;
    unit.id = 1'000'000'000;
    unit.ownerId = session.userId();
    unit.owner = session.userName();
    try {
        rt.units().compileStored(unit, text, nullptr);
    } catch (const inst::OraError& e) {
        internalError(e);
    }
}

std::unique_ptr<inst::Session> openSession()
{
    static QTemporaryDir root;
    qputenv("ZORV_INSTANCES", root.path().toUtf8());
    inst::CreateOptions options;
    options.sysPassword = "sys";
    options.systemPassword = "manager";
    std::unique_ptr<inst::Session> session;
    try {
        inst::createInstance("FUZZ", options);
        inst::plsql::installPlsql();
        inst::LogonRequest logon;
        logon.user = "SYSTEM";
        logon.password = "manager";
        session = inst::Session::logon(inst::Instance::open("FUZZ"), logon);
    } catch (const inst::OraError& e) {
        failSetup("instance", e);
    }
    for (const char* statement : kSchema) {
        try {
            ora::BindSet none;
            inst::executeStatement(*session, statement, none);
        } catch (const inst::OraError& e) {
            failSetup(statement, e);
        }
    }
    return session;
}

// Made after the instance's own process-wide state, so that it ends before that state.
inst::Session& session()
{
    static const std::unique_ptr<inst::Session> s = openSession();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    compileSql(session(), text);
    compilePlsql(session(), text);
    return 0;
}
