#include "JobSql.h"

#include "engine/Executor.h"
#include "engine/Session.h"

namespace inst::jobs {

namespace {

ora::BindSet bindSet(const Binds& binds)
{
    ora::BindSet set;
    for (const auto& [name, value] : binds) {
        ora::BindVariable v;
        v.name = QString::fromStdString(name);
        v.direction = ora::BindDirection::In;
        v.type = value.isNumber() ? ora::DataType::Number
                 : value.isDate() ? ora::DataType::Date
                                  : ora::DataType::Varchar2;
        v.value = value;
        set[v.name] = v;
    }
    return set;
}

} // namespace

std::unique_ptr<Session> backgroundSession(const std::shared_ptr<Instance>& instance, const std::string& user,
                                           const std::string& program)
{
    LogonRequest request;
    request.user = user;
    request.background = true;
    request.program = program;
    return Session::logon(instance, request);
}

std::int64_t execSql(Session& session, const std::string& sql, const Binds& binds)
{
    ora::BindSet set = bindSet(binds);
    ExecResult r = executeStatement(session, sql, set);
    if (r.cursor) r.cursor->close();
    return r.rowsProcessed;
}

std::optional<ora::Row> queryRow(Session& session, const std::string& sql, const Binds& binds)
{
    ora::BindSet set = bindSet(binds);
    ExecResult r = executeStatement(session, sql, set);
    if (!r.cursor) return std::nullopt;
    std::vector<ora::Row> rows;
    r.cursor->fetch(1, rows);
    r.cursor->close();
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

} // namespace inst::jobs
