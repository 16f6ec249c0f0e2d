#include "JobCalls.h"
#include "Packages.h"
#include "engine/Session.h"
#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"
#include "plsql/Supplied.h"
#include "state/JobRun.h"

#include <QString>

// DBMS_JOB over the job queue. Its changes are part of the caller's
// transaction: a submitted job exists for others (and runs) after COMMIT.
namespace inst::plsql::packages {

namespace {

using namespace jobcalls;

[[noreturn]] void notAJob(std::int64_t job)
{
    throw PlException(23421,
                      "ORA-23421: job number " + std::to_string(job) + " is not a job in the job queue");
}

std::int64_t jobArg(const Value& v)
{
    if (v.isNull()) throw PlException(23421, "ORA-23421: job number  is not a job in the job queue");
    return supplied::intArg(v);
}

// The condition on the caller's own jobs (":2" is the caller's user).
std::string ownJob(Runtime& rt)
{
    return managesAnyJob(rt) ? " AND KIND = 'J'" : " AND KIND = 'J' AND (LOWNER = :2 OR POWNER = :2)";
}

std::vector<Value> keyBinds(Runtime& rt, std::int64_t job)
{
    return {Value::integer(job), Value::text(rt.session().userName())};
}

// Changes the caller's job; ORA-23421 when there is none.
void changeJob(Frame& f, std::int64_t job, const std::string& assignments, const std::vector<Value>& values)
{
    std::vector<Value> binds = keyBinds(f.rt, job);
    binds.insert(binds.end(), values.begin(), values.end());
    if (sysExec(f, "UPDATE SYS.JOB$ SET " + assignments + " WHERE JOB = :1" + ownJob(f.rt), binds) == 0)
        notAJob(job);
}

bool isNullInterval(const Value& interval)
{
    return interval.isNull() || QString::fromStdString(interval.asText()).trimmed().toUpper() == "NULL";
}

// An interval that cannot be evaluated is refused when it is given, not at the
// first run.
void checkInterval(Frame& f, const Value& interval)
{
    if (isNullInterval(interval)) return;
    std::vector<Value> none;
    runDynamic(f, "SELECT " + interval.asText() + " FROM DUAL", none, 1);
}

Value sysdate(Runtime& rt)
{
    return Value::date(rt.session().sysdate());
}

std::string nlsEnv(Runtime& rt)
{
    const fn::Nls& nls = rt.session().nls();
    return "NLS_LANGUAGE='" + nls.language + "' NLS_DATE_FORMAT='" + nls.dateFormat + "'";
}

std::int64_t submit(Frame& f, const Value& what, const Value& next, const Value& interval)
{
    Runtime& rt = f.rt;
    checkInterval(f, interval);
    const std::int64_t job = supplied::intArg(sysRow(f, "SELECT SYS.JOBSEQ.NEXTVAL FROM DUAL", {}).at(0));
    sysExec(f,
            "INSERT INTO SYS.JOB$ (JOB, KIND, LOWNER, POWNER, COWNER, WHAT, INTERVAL#, NEXT_DATE, NLS_ENV) "
            "VALUES (:1, 'J', :2, :3, :4, :5, :6, :7, :8)",
            {Value::integer(job), Value::text(rt.session().userName()), Value::text(privilegeUser(f)),
             Value::text(rt.session().schemaName()), what,
             isNullInterval(interval) ? Value::text("null") : interval, next.isNull() ? sysdate(rt) : next,
             Value::text(nlsEnv(rt))});
    return job;
}

void run(Frame& f, std::int64_t job)
{
    Runtime& rt = f.rt;
    if (sysRow(f, "SELECT JOB FROM SYS.JOB$ WHERE JOB = :1" + ownJob(rt), keyBinds(rt, job)).empty())
        notAJob(job);
    commit(rt);
    jobs::RunSlot slot;
    const jobs::RunOutcome outcome = jobs::runJob(rt.session().instancePtr(), job, true, slot);
    if (outcome.result != jobs::RunResult::Succeeded)
        throw PlException(12011, "ORA-12011: execution of 1 jobs failed");
}

} // namespace

void registerDbmsJob()
{
    using P = supplied::PackageBuilder;
    const TypeRef text = varcharType(4000);
    supplied::registerPackage(
        P("DBMS_JOB")
            .procedure("SUBMIT",
                       {P::out("JOB", integerType()), P::in("WHAT", text),
                        P::opt("NEXT_DATE", dateType(), Value()),
                        P::opt("INTERVAL", text, Value::text("null")),
                        P::opt("NO_PARSE", booleanType(), Value::boolean(false)),
                        P::opt("INSTANCE", integerType(), Value::integer(0)),
                        P::opt("FORCE", booleanType(), Value::boolean(false))},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           a[0] = Value::integer(submit(f, a[1], a[2], a[3]));
                           return Value();
                       })
            .procedure("REMOVE", {P::in("JOB", integerType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                           const std::int64_t job = jobArg(a[0]);
                           if (sysExec(f, "DELETE FROM SYS.JOB$ WHERE JOB = :1" + ownJob(rt),
                                       keyBinds(rt, job)) == 0)
                               notAJob(job);
                           return Value();
                       })
            .procedure("BROKEN",
                       {P::in("JOB", integerType()), P::in("BROKEN", booleanType()),
                        P::opt("NEXT_DATE", dateType(), Value())},
                       [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                           const bool broken = a[1].isBool() && a[1].asBool();
                           // A broken job waits for the year 4000, as on the server.
                           changeJob(f, jobArg(a[0]),
                                     broken ? "BROKEN = 'Y', NEXT_DATE = TO_DATE('01.01.4000', 'DD.MM.YYYY')"
                                            : "BROKEN = 'N', FAILURES = 0, NEXT_DATE = :3",
                                     broken ? std::vector<Value>{}
                                            : std::vector<Value>{a[2].isNull() ? sysdate(rt) : a[2]});
                           return Value();
                       })
            .procedure("NEXT_DATE", {P::in("JOB", integerType()), P::in("NEXT_DATE", dateType())},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           changeJob(f, jobArg(a[0]), "NEXT_DATE = :3", {a[1]});
                           return Value();
                       })
            .procedure("INTERVAL", {P::in("JOB", integerType()), P::in("INTERVAL", text)},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           checkInterval(f, a[1]);
                           changeJob(f, jobArg(a[0]), "INTERVAL# = :3",
                                     {isNullInterval(a[1]) ? Value::text("null") : a[1]});
                           return Value();
                       })
            .procedure("WHAT", {P::in("JOB", integerType()), P::in("WHAT", text)},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           changeJob(f, jobArg(a[0]), "WHAT = :3", {a[1]});
                           return Value();
                       })
            .procedure("CHANGE",
                       {P::in("JOB", integerType()), P::in("WHAT", text), P::in("NEXT_DATE", dateType()),
                        P::in("INTERVAL", text), P::opt("INSTANCE", integerType(), Value()),
                        P::opt("FORCE", booleanType(), Value::boolean(false))},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           // NULL leaves a value as it is.
                           if (!a[3].isNull()) checkInterval(f, a[3]);
                           changeJob(f, jobArg(a[0]),
                                     "WHAT = NVL(:3, WHAT), NEXT_DATE = NVL(:4, NEXT_DATE), INTERVAL# = "
                                     "NVL(:5, INTERVAL#)",
                                     {a[1], a[2], a[3]});
                           return Value();
                       })
            .procedure("RUN",
                       {P::in("JOB", integerType()), P::opt("FORCE", booleanType(), Value::boolean(false))},
                       [](Runtime&, std::vector<Value>& a, Frame& f) {
                           run(f, jobArg(a[0]));
                           return Value();
                       })
            .build());
}

} // namespace inst::plsql::packages
