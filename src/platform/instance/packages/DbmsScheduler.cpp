#include "JobCalls.h"
#include "Packages.h"
#include "engine/Session.h"
#include "engine/SystemControl.h"
#include "functions/OraError.h"
#include "plsql/Runtime.h"
#include "plsql/Supplied.h"
#include "state/JobQueue.h"
#include "state/JobRun.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <thread>

// DBMS_SCHEDULER's jobs, on the same queue as DBMS_JOB. Each call commits,
// as on the server.
namespace inst::plsql::packages {

namespace {

using namespace jobcalls;

struct JobName
{
    std::string owner, name;
    std::string quoted() const { return "\"" + owner + "." + name + "\""; }
};

std::string nameToken(const QString& s)
{
    const QString t = s.trimmed();
    if (t.size() >= 2 && t.startsWith('"') && t.endsWith('"')) return t.mid(1, t.size() - 2).toStdString();
    return t.toUpper().toStdString();
}

JobName jobName(Runtime& rt, const Value& v)
{
    const QStringList parts = QString::fromStdString(textOf(v)).split('.');
    if (parts.size() == 2) return {nameToken(parts[0]), nameToken(parts[1])};
    return {rt.session().schemaName(), nameToken(parts.value(0))};
}

// The job, its number and the session running it (0 when none); ORA-27476
// when there is none, ORA-27486 for another user's job without the right.
struct FoundJob
{
    JobName name;
    std::int64_t job = 0;
    std::int64_t sid = 0;
};

void checkRight(Frame& f, const JobName& name)
{
    if (name.owner != privilegeUser(f) && !managesAnyJob(f.rt))
        throw PlException(27486, "ORA-27486: insufficient privileges");
}

FoundJob findJob(Frame& f, const Value& v)
{
    const JobName name = jobName(f.rt, v);
    const std::vector<Value> row =
        sysRow(f,
               "SELECT JOB, (SELECT s.SID FROM SYS.X$SESSION s WHERE s.SID = j.THIS_SID) FROM SYS.JOB$ j "
               "WHERE KIND = 'S' AND COWNER = :1 AND JOB_NAME = :2",
               {Value::text(name.owner), Value::text(name.name)});
    if (row.empty()) throw PlException(27476, "ORA-27476: " + name.quoted() + " does not exist");
    checkRight(f, name);
    return {name, supplied::intArg(row.at(0)), supplied::intArg(row.at(1))};
}

[[noreturn]] void running(const JobName& name)
{
    throw PlException(oraError(27478, {name.owner, name.name}));
}

void commitAndWake(Runtime& rt)
{
    commit(rt);
    jobs::wakeQueue(rt.session());
}

std::string upperText(const Value& v)
{
    return QString::fromStdString(textOf(v)).trimmed().toUpper().toStdString();
}

Value flag(const Value& v)
{
    return Value::text(v.isBool() && v.asBool() ? "TRUE" : "FALSE");
}

void checkJobType(const Value& type)
{
    const std::string t = upperText(type);
    if (t != "PLSQL_BLOCK" && t != "STORED_PROCEDURE")
        throw PlException(27465, "ORA-27465: invalid value " + textOf(type) + " for attribute JOB_TYPE");
}

void createJob(Frame& f, std::vector<Value>& a)
{
    Runtime& rt = f.rt;
    const JobName name = jobName(rt, a[0]);
    checkRight(f, name);
    checkJobType(a[1]);
    if (!sysRow(f, "SELECT JOB FROM SYS.JOB$ WHERE KIND = 'S' AND COWNER = :1 AND JOB_NAME = :2",
                {Value::text(name.owner), Value::text(name.name)})
             .empty())
        throw PlException(27477, "ORA-27477: " + name.quoted() + " already exists");
    const bool enabled = a[8].isBool() && a[8].asBool();
    const std::int64_t job = supplied::intArg(sysRow(f, "SELECT SYS.JOBSEQ.NEXTVAL FROM DUAL", {}).at(0));
    sysExec(
        f,
        "INSERT INTO SYS.JOB$ (JOB, KIND, LOWNER, POWNER, COWNER, JOB_NAME, JOB_TYPE, WHAT, START_DATE, "
        "INTERVAL#, END_DATE, JOB_CLASS, ENABLED, AUTO_DROP, COMMENTS, STATE, NEXT_DATE, LOGGING_LEVEL) "
        "VALUES (:1, 'S', :2, :3, :3, :4, :5, :6, :7, :8, :9, NVL(:10, 'DEFAULT_JOB_CLASS'), :11, :12, :13, "
        ":14, NVL(:7, SYSDATE), 64)",
        {Value::integer(job), Value::text(rt.session().userName()), Value::text(name.owner),
         Value::text(name.name), Value::text(upperText(a[1])), a[2], a[4], a[5], a[6], a[7], flag(a[8]),
         flag(a[9]), a[10], Value::text(enabled ? "SCHEDULED" : "DISABLED")});
    commitAndWake(rt);
}

// Attributes kept in a column of SYS.JOB$, and those accepted with no effect
// on this queue.
const std::map<std::string, std::string>& attributeColumns()
{
    static const std::map<std::string, std::string> columns = {
        {"JOB_ACTION", "WHAT"},       {"JOB_TYPE", "JOB_TYPE"},           {"REPEAT_INTERVAL", "INTERVAL#"},
        {"START_DATE", "START_DATE"}, {"END_DATE", "END_DATE"},           {"COMMENTS", "COMMENTS"},
        {"JOB_CLASS", "JOB_CLASS"},   {"LOGGING_LEVEL", "LOGGING_LEVEL"}, {"MAX_FAILURES", "MAX_FAILURES"},
        {"AUTO_DROP", "AUTO_DROP"},
    };
    return columns;
}

bool acceptedWithoutEffect(const std::string& attribute)
{
    static const char* const names[] = {
        "RESTARTABLE",          "RESTART_ON_RECOVERY", "RESTART_ON_FAILURE",
        "STOP_ON_WINDOW_CLOSE", "JOB_PRIORITY",        "MAX_RUNS",
        "MAX_RUN_DURATION",     "SCHEDULE_LIMIT",      "INSTANCE_STICKINESS",
        "RAISE_EVENTS",         "JOB_WEIGHT",          "FOLLOW_DEFAULT_TIMEZONE",
        "STORE_OUTPUT",         "NUMBER_OF_ARGUMENTS"};
    for (const char* n : names)
        if (attribute == n) return true;
    return false;
}

void setAttribute(Frame& f, std::vector<Value>& a)
{
    const FoundJob found = findJob(f, a[0]);
    const std::string attribute = upperText(a[1]);
    const auto it = attributeColumns().find(attribute);
    if (it == attributeColumns().end()) {
        if (acceptedWithoutEffect(attribute)) return commit(f.rt);
        throw PlException(27469, "ORA-27469: " + textOf(a[1]) + " is not a valid job attribute");
    }
    if (attribute == "JOB_TYPE") checkJobType(a[2]);
    Value value = a[2].isBool() ? flag(a[2]) : attribute == "JOB_TYPE" ? Value::text(upperText(a[2])) : a[2];
    // A new start date is the next run of a job that is not running.
    const std::string alsoNext = attribute == "START_DATE" ? ", NEXT_DATE = NVL(:2, SYSDATE)" : "";
    sysExec(f, "UPDATE SYS.JOB$ SET " + it->second + " = :2" + alsoNext + " WHERE JOB = :1",
            {Value::integer(found.job), value});
    commitAndWake(f.rt);
}

std::vector<Value> names(const Value& list)
{
    std::vector<Value> out;
    for (const QString& n : QString::fromStdString(textOf(list)).split(',', Qt::SkipEmptyParts))
        out.push_back(Value::text(n.trimmed().toStdString()));
    if (out.empty()) out.push_back(Value());
    return out;
}

// Whether a live session runs the job, as the row is when the statement writes
// it: the queue may have claimed a run since the call looked (its update waits
// for the claim's row lock).
const char* const kRunning = "THIS_SID IN (SELECT SID FROM SYS.X$SESSION)";

// A running job is disabled only by force (its run goes on); without it the
// call stops at that job, keeping what it did to the names before it.
void enable(Frame& f, const Value& list, bool on, bool force)
{
    const std::string notRunning = std::string(" AND (THIS_SID IS NULL OR NOT ") + kRunning + ")";
    const std::string sql =
        on ? std::string("UPDATE SYS.JOB$ SET ENABLED = 'TRUE', NEXT_DATE = NVL(NEXT_DATE, "
                         "NVL(START_DATE, SYSDATE)), STATE = CASE WHEN ") +
                 kRunning + " THEN STATE ELSE 'SCHEDULED' END WHERE JOB = :1"
           : std::string("UPDATE SYS.JOB$ SET ENABLED = 'FALSE', STATE = CASE WHEN ") + kRunning +
                 " THEN STATE ELSE 'DISABLED' END WHERE JOB = :1" + (force ? "" : notRunning);
    const bool onlyIdle = !on && !force;
    const auto refuse = [&](const JobName& name) {
        commitAndWake(f.rt);
        running(name);
    };
    for (const Value& n : names(list)) {
        const FoundJob found = findJob(f, n);
        if (onlyIdle && found.sid) refuse(found.name);
        if (sysExec(f, sql, {Value::integer(found.job)}) == 0 && onlyIdle) refuse(found.name);
    }
    commitAndWake(f.rt);
}

// Ends the run: the job's session is killed and the call waits (a while) for
// its runner to record the stop.
void stop(Frame& f, const FoundJob& found)
{
    Runtime& rt = f.rt;
    sysExec(f, "UPDATE SYS.JOB$ SET STOP_REQ = 1 WHERE JOB = :1", {Value::integer(found.job)});
    const std::vector<Value> session =
        sysRow(f, "SELECT SERIAL# FROM SYS.V$SESSION WHERE SID = :1", {Value::integer(found.sid)});
    commit(rt);
    if (!session.empty())
        systemControl().killSession(rt.session(), int(found.sid), int(supplied::intArg(session.at(0))), true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        const std::vector<Value> row =
            sysRow(f, "SELECT THIS_SID FROM SYS.JOB$ WHERE JOB = :1", {Value::integer(found.job)});
        if (row.empty() || row.at(0).isNull()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void runJob(Frame& f, const Value& name, bool currentSession)
{
    Runtime& rt = f.rt;
    const FoundJob found = findJob(f, name);
    if (found.sid) running(found.name);
    if (!currentSession) {
        const std::string sql =
            std::string("UPDATE SYS.JOB$ SET RUN_NOW = 1 WHERE JOB = :1 AND (THIS_SID IS NULL OR NOT ") +
            kRunning + ")";
        if (sysExec(f, sql, {Value::integer(found.job)}) == 0) running(found.name);
        return commitAndWake(rt);
    }
    commit(rt);
    jobs::RunSlot slot;
    const jobs::RunOutcome outcome = jobs::runJob(rt.session().instancePtr(), found.job, true, slot);
    if (outcome.result == jobs::RunResult::Failed) throw PlException(outcome.error, outcome.message);
}

} // namespace

void registerDbmsScheduler()
{
    using P = supplied::PackageBuilder;
    const TypeRef name = varcharType(261);
    const TypeRef text = varcharType(4000);
    const Value no = Value::boolean(false);
    supplied::registerPackage(
        P("DBMS_SCHEDULER")
            .constant("LOGGING_OFF", Value::integer(32), integerType())
            .constant("LOGGING_RUNS", Value::integer(64), integerType())
            .constant("LOGGING_FAILED_RUNS", Value::integer(128), integerType())
            .constant("LOGGING_FULL", Value::integer(256), integerType())
            .procedure("CREATE_JOB",
                       {P::in("JOB_NAME", name), P::in("JOB_TYPE", text), P::in("JOB_ACTION", text),
                        P::opt("NUMBER_OF_ARGUMENTS", integerType(), Value::integer(0)),
                        P::opt("START_DATE", dateType(), Value()), P::opt("REPEAT_INTERVAL", text, Value()),
                        P::opt("END_DATE", dateType(), Value()),
                        P::opt("JOB_CLASS", name, Value::text("DEFAULT_JOB_CLASS")),
                        P::opt("ENABLED", booleanType(), no),
                        P::opt("AUTO_DROP", booleanType(), Value::boolean(true)),
                        P::opt("COMMENTS", text, Value())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           createJob(f, a);
                           return Value();
                       })
            .procedure("SET_ATTRIBUTE",
                       {P::in("NAME", name), P::in("ATTRIBUTE", text), P::in("VALUE", anyType())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           setAttribute(f, a);
                           return Value();
                       })
            .procedure("ENABLE", {P::in("NAME", text), P::opt("COMMIT_SEMANTICS", text, Value())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           enable(f, a[0], true, false);
                           return Value();
                       })
            .procedure("DISABLE",
                       {P::in("NAME", text), P::opt("FORCE", booleanType(), no),
                        P::opt("COMMIT_SEMANTICS", text, Value())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           enable(f, a[0], false, a[1].isBool() && a[1].asBool());
                           return Value();
                       })
            .procedure(
                "RUN_JOB",
                {P::in("JOB_NAME", text), P::opt("USE_CURRENT_SESSION", booleanType(), Value::boolean(true))},
                [](Runtime&, std::vector<Value>& a, Frame& f) {
                    runJob(f, a[0], !a[1].isBool() || a[1].asBool());
                    return Value();
                })
            .procedure("STOP_JOB",
                       {P::in("JOB_NAME", text), P::opt("FORCE", booleanType(), no),
                        P::opt("COMMIT_SEMANTICS", text, Value())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           for (const Value& n : names(a[0])) {
                               const FoundJob found = findJob(f, n);
                               if (!found.sid)
                                   throw PlException(27366, "ORA-27366: job " + found.name.quoted() +
                                                                " is not running");
                               stop(f, found);
                           }
                           return Value();
                       })
            .procedure("DROP_JOB",
                       {P::in("JOB_NAME", text), P::opt("FORCE", booleanType(), no),
                        P::opt("DEFER", booleanType(), no), P::opt("COMMIT_SEMANTICS", text, Value())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           const bool force = a[1].isBool() && a[1].asBool();
                           for (const Value& n : names(a[0])) {
                               const FoundJob found = findJob(f, n);
                               if (found.sid && !force) running(found.name);
                               if (found.sid) stop(f, found);
                               sysExec(f, "DELETE FROM SYS.JOB$ WHERE JOB = :1", {Value::integer(found.job)});
                               commit(f.rt);
                           }
                           return Value();
                       })
            .build());
}

} // namespace inst::plsql::packages
