#include "PlsqlTestSupport.h"

#include "OraError.h"
#include "engine/Instance.h"
#include "engine/InstanceAdmin.h"
#include "plsql/PlsqlEngine.h"

using namespace inst;

void PlsqlTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    qputenv("ZORV_INSTANCES", dir_.path().toUtf8());
    plsql::installPlsql();
    createInstance("T", CreateOptions{});
    session_ = logon("SYS", "change_on_install");
}

void PlsqlTest::TearDown()
{
    session_.reset();
}

std::unique_ptr<Session> PlsqlTest::logon(const std::string& user, const std::string& password)
{
    LogonRequest r;
    r.user = user;
    r.password = password;
    r.sysdba = user == "SYS"; // as on the server, SYS logs on only AS SYSDBA
    r.program = "plsql-tests";
    return Session::logon(Instance::open("T"), r);
}

ExecResult PlsqlTest::run(const std::string& sql)
{
    ora::BindSet binds;
    return run(sql, binds);
}

ExecResult PlsqlTest::run(const std::string& sql, ora::BindSet& binds)
{
    return executeStatement(*session_, sql, binds);
}

std::vector<std::string> PlsqlTest::rows(const std::string& sql)
{
    ora::BindSet binds;
    return rows(sql, binds);
}

std::vector<std::string> PlsqlTest::rows(const std::string& sql, ora::BindSet& binds)
{
    ExecResult r = run(sql, binds);
    std::vector<std::string> out;
    std::vector<ora::Row> fetched;
    while (r.cursor && r.cursor->fetch(100, fetched) > 0) {
    }
    for (const ora::Row& row : fetched) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            const ora::Value& v = row[i];
            std::string cell = "NULL";
            if (v.isInt()) cell = std::to_string(v.asInt());
            else if (v.isDouble()) cell = QString::number(v.asDouble()).toStdString();
            else if (v.isDecimal())
                cell = v.asDecimalText().toStdString();
            else if (v.isText()) cell = v.asText().toStdString();
            else if (v.isDate()) cell = v.asDate().toString("yyyy-MM-dd hh:mm:ss").toStdString();
            line += (i ? "|" : "") + cell;
        }
        out.push_back(line);
    }
    return out;
}

std::string PlsqlTest::scalar(const std::string& sql)
{
    const std::vector<std::string> r = rows(sql);
    return r.empty() ? std::string("<no rows>") : r[0];
}

int PlsqlTest::errorCode(const std::string& sql, std::string* message)
{
    try {
        run(sql);
    } catch (const OraError& e) {
        if (message) *message = e.text();
        return e.code();
    }
    return 0;
}

ora::BindVariable PlsqlTest::bind(const ora::Value& v, ora::DataType type)
{
    ora::BindVariable b;
    b.type = type;
    b.value = v;
    return b;
}

std::string PlsqlTest::printed(const std::string& block)
{
    run("begin dbms_output.enable(1000000); end;");
    try {
        run(block);
    } catch (const OraError& e) {
        return "error: " + e.text();
    }
    std::string out;
    while (true) {
        ora::BindSet binds;
        binds["LINE"] = bind(ora::Value());
        binds["STATUS"] = bind(ora::Value());
        run("begin dbms_output.get_line(:line, :status); end;", binds);
        if (binds["STATUS"].value.asInt() != 0) break;
        if (!out.empty()) out += "\n";
        if (!binds["LINE"].value.isNull()) out += binds["LINE"].value.asText().toStdString();
    }
    run("begin dbms_output.disable; end;");
    return out;
}
