#include "JobRun.h"

#include "JobSql.h"
#include "OraError.h"
#include "engine/Instance.h"
#include "engine/Session.h"

namespace inst::jobs {

namespace {

const char* const kProgram = "zorv_instance (J000)";

// What the runner reads of the job once it holds the run.
struct JobRow
{
    bool scheduler = false;
    std::string logUser, privUser, schemaUser;
    std::string what, interval, jobType;
    ora::Value requested; // NEXT_DATE when the run was claimed
};

std::string text(const ora::Value& v)
{
    return v.isText() ? v.asText().toStdString() : std::string();
}

std::int64_t number(const ora::Value& v)
{
    return v.isNull() ? 0 : v.isInt() ? v.asInt() : std::int64_t(v.asDouble());
}

std::string upperTrimmed(const std::string& s)
{
    return QString::fromStdString(s).trimmed().toUpper().toStdString();
}

// A calendar string of the scheduler ("FREQ=MINUTELY;INTERVAL=5") as a date
// expression; only FREQ and INTERVAL count.
std::string calendarExpression(const std::string& calendar)
{
    std::string freq;
    long step = 1;
    for (const QString& part : QString::fromStdString(calendar).split(';', Qt::SkipEmptyParts)) {
        const QStringList kv = part.split('=');
        if (kv.size() != 2) continue;
        const QString key = kv[0].trimmed().toUpper();
        if (key == "FREQ") freq = kv[1].trimmed().toUpper().toStdString();
        if (key == "INTERVAL") step = kv[1].trimmed().toLong();
    }
    const std::string n = std::to_string(step > 0 ? step : 1);
    if (freq == "YEARLY") return "ADD_MONTHS(SYSDATE, 12 * " + n + ")";
    if (freq == "MONTHLY") return "ADD_MONTHS(SYSDATE, " + n + ")";
    if (freq == "WEEKLY") return "SYSDATE + 7 * " + n;
    if (freq == "DAILY") return "SYSDATE + " + n;
    if (freq == "HOURLY") return "SYSDATE + " + n + " / 24";
    if (freq == "MINUTELY") return "SYSDATE + " + n + " / 1440";
    if (freq == "SECONDLY") return "SYSDATE + " + n + " / 86400";
    throw OraError(27465, "ORA-27465: invalid value " + calendar + " for attribute REPEAT_INTERVAL");
}

// The next date after a successful run: the interval evaluated by the job's
// user, NULL when the job runs once.
ora::Value nextDate(Session& session, const JobRow& job)
{
    const std::string interval = upperTrimmed(job.interval);
    if (interval.empty() || interval == "NULL") return {};
    const std::string expression =
        job.scheduler && interval.rfind("FREQ=", 0) == 0 ? calendarExpression(job.interval) : job.interval;
    const std::optional<ora::Row> row = queryRow(session, "SELECT " + expression + " FROM DUAL");
    return row ? row->at(0) : ora::Value();
}

std::string block(std::int64_t job, const JobRow& row)
{
    const std::string body =
        row.scheduler && upperTrimmed(row.jobType) == "STORED_PROCEDURE" ? row.what + ";" : row.what;
    return "DECLARE job BINARY_INTEGER := " + std::to_string(job) + "; BEGIN " + body + "\nEND;";
}

// Takes the run in SYS.JOB$ for the job's session; false when the job is not
// due or another live session runs it.
bool claim(Session& admin, std::int64_t job, int sid, bool forced)
{
    try {
        queryRow(admin, "SELECT JOB FROM SYS.JOB$ WHERE JOB = :J FOR UPDATE NOWAIT", {{"J", job}});
    } catch (const OraError& e) {
        if (e.code() == 54) return false;
        throw;
    }
    const std::int64_t rows =
        execSql(admin,
                "UPDATE SYS.JOB$ SET THIS_DATE = SYSDATE, THIS_SID = :SID, RUN_NOW = 0, STOP_REQ = 0, "
                "STATE = DECODE(KIND, 'S', 'RUNNING', STATE) WHERE JOB = :J "
                "AND (THIS_SID IS NULL OR THIS_SID NOT IN (SELECT SID FROM SYS.X$SESSION)) "
                "AND (:FORCED = 1 OR (KIND = 'J' AND BROKEN = 'N' AND NEXT_DATE <= SYSDATE) "
                "OR (KIND = 'S' AND ((ENABLED = 'TRUE' AND NEXT_DATE <= SYSDATE) OR RUN_NOW = 1)))",
                {{"SID", sid}, {"J", job}, {"FORCED", forced ? 1 : 0}});
    execSql(admin, rows ? "COMMIT" : "ROLLBACK");
    return rows > 0;
}

std::optional<JobRow> readJob(Session& admin, std::int64_t job)
{
    const std::optional<ora::Row> r = queryRow(admin,
                                               "SELECT KIND, LOWNER, POWNER, COWNER, WHAT, INTERVAL#, "
                                               "JOB_TYPE, NEXT_DATE FROM SYS.JOB$ WHERE JOB = :J",
                                               {{"J", job}});
    if (!r) return std::nullopt;
    return JobRow{text(r->at(0)) == "S", text(r->at(1)), text(r->at(2)), text(r->at(3)),
                  text(r->at(4)),        text(r->at(5)), text(r->at(6)), r->at(7)};
}

// The job's session takes the rights and schema the job was submitted with.
void actAsSubmitter(Session& session, const JobRow& job)
{
    if (job.scheduler) return;
    if (const CatUser* priv = session.catalog().user(job.privUser)) session.setPrivilegeUser(priv->id);
    if (session.catalog().user(job.schemaUser)) session.setCurrentSchema(job.schemaUser);
}

void recordDbmsJob(Session& admin, std::int64_t job, const RunOutcome& outcome, const ora::Value& next)
{
    const Binds key = {{"J", job}};
    if (outcome.result == RunResult::Succeeded && next.isNull()) {
        execSql(admin, "DELETE FROM SYS.JOB$ WHERE JOB = :J", key);
    } else if (outcome.result == RunResult::Succeeded) {
        execSql(admin,
                "UPDATE SYS.JOB$ SET LAST_DATE = THIS_DATE, THIS_DATE = NULL, THIS_SID = NULL, NEXT_DATE = "
                ":NEXT, "
                "FAILURES = 0, BROKEN = 'N', TOTAL_TIME = TOTAL_TIME + ROUND((SYSDATE - THIS_DATE) * 86400) "
                "WHERE JOB = :J",
                {{"NEXT", next}, {"J", job}});
    } else {
        // Retried after 1, 2, 4 ... minutes (at most a day), broken at the limit.
        execSql(admin,
                "UPDATE SYS.JOB$ SET THIS_DATE = NULL, THIS_SID = NULL, FAILURES = FAILURES + 1, "
                "TOTAL_TIME = TOTAL_TIME + ROUND((SYSDATE - THIS_DATE) * 86400), "
                "BROKEN = CASE WHEN FAILURES + 1 >= :MAXF THEN 'Y' ELSE BROKEN END, "
                "NEXT_DATE = CASE WHEN FAILURES + 1 >= :MAXF THEN TO_DATE('01.01.4000', 'DD.MM.YYYY') "
                "ELSE SYSDATE + LEAST(POWER(2, FAILURES), 1440) / 1440 END WHERE JOB = :J",
                {{"MAXF", kMaxJobFailures}, {"J", job}});
    }
}

void recordSchedulerJob(Session& admin, std::int64_t job, const JobRow& row, const RunOutcome& outcome,
                        const ora::Value& next)
{
    const std::optional<ora::Row> r = queryRow(admin,
                                               "SELECT STOP_REQ, LOGGING_LEVEL, MAX_FAILURES, AUTO_DROP, "
                                               "FAILURES, ENABLED FROM SYS.JOB$ WHERE JOB = :J",
                                               {{"J", job}});
    if (!r) return; // dropped while it ran
    const bool stopped = number(r->at(0)) == 1;
    const bool failed = outcome.result == RunResult::Failed && !stopped;
    const std::int64_t logging = r->at(1).isNull() ? 64 : number(r->at(1));
    const std::int64_t failures = number(r->at(4)) + (failed ? 1 : 0);
    const bool broken = failed && !r->at(2).isNull() && failures >= number(r->at(2));
    const bool enabled = text(r->at(5)) == "TRUE";
    const bool again = !next.isNull() && enabled && !broken && !stopped;
    const std::string state = stopped                      ? "STOPPED"
                              : broken                     ? "BROKEN"
                              : again                      ? "SCHEDULED"
                              : !enabled && !next.isNull() ? "DISABLED"
                              : failed                     ? "FAILED"
                                                           : "SUCCEEDED";
    const std::string status = stopped ? "STOPPED" : failed ? "FAILED" : "SUCCEEDED";
    if (logging == 64 || logging == 256 || (logging == 128 && failed)) {
        const std::optional<ora::Row> id = queryRow(admin, "SELECT SYS.SCHEDULER_LOGSEQ.NEXTVAL FROM DUAL");
        execSql(admin,
                "INSERT INTO SYS.SCHEDULER_LOG$ (LOG_ID, LOG_DATE, OWNER, JOB_NAME, STATUS, ERROR#, "
                "REQ_START_DATE, "
                "ACTUAL_START_DATE, RUN_DURATION, CPU_USED, ADDITIONAL_INFO) SELECT :ID, SYSDATE, COWNER, "
                "JOB_NAME, "
                ":STATUS, :ERR, :REQ, THIS_DATE, ROUND((SYSDATE - THIS_DATE) * 86400), "
                "ROUND((SYSDATE - THIS_DATE) * 86400), :INFO FROM SYS.JOB$ WHERE JOB = :J",
                {{"ID", id->at(0)},
                 {"STATUS", QString::fromStdString(status)},
                 {"ERR", outcome.error},
                 {"REQ", row.requested},
                 {"INFO", QString::fromStdString(outcome.message)},
                 {"J", job}});
    }
    if (state == "SUCCEEDED" && text(r->at(3)) == "TRUE") {
        execSql(admin, "DELETE FROM SYS.JOB$ WHERE JOB = :J", {{"J", job}});
        return;
    }
    execSql(admin,
            "UPDATE SYS.JOB$ SET LAST_START_DATE = THIS_DATE, LAST_RUN_DURATION = ROUND((SYSDATE - "
            "THIS_DATE) * 86400), "
            "THIS_DATE = NULL, THIS_SID = NULL, RUN_COUNT = RUN_COUNT + 1, FAILURES = :FAILURES, NEXT_DATE = "
            ":NEXT, "
            "STATE = :STATE, ENABLED = :ENABLED, STOP_REQ = 0 WHERE JOB = :J",
            {{"FAILURES", failures},
             {"NEXT", next},
             {"STATE", QString::fromStdString(state)},
             {"ENABLED", QString(enabled && !broken && !next.isNull() ? "TRUE" : "FALSE")},
             {"J", job}});
}

// A run cut short by the queue stopping is left to be redone.
void release(Session& admin, std::int64_t job)
{
    execSql(
        admin,
        "UPDATE SYS.JOB$ SET THIS_DATE = NULL, THIS_SID = NULL, "
        "STATE = CASE WHEN KIND = 'S' AND ENABLED = 'TRUE' THEN 'SCHEDULED' ELSE STATE END WHERE JOB = :J",
        {{"J", job}});
}

struct SlotSession
{
    SlotSession(RunSlot& slot, Session& session) : slot_(slot)
    {
        std::lock_guard lock(slot_.mutex);
        slot_.session = &session;
    }
    ~SlotSession()
    {
        std::lock_guard lock(slot_.mutex);
        slot_.session = nullptr;
    }
    RunSlot& slot_;
};

} // namespace

void RunSlot::stopForShutdown()
{
    std::lock_guard lock(mutex);
    shuttingDown = true;
    if (session) session->interrupt();
}

RunOutcome runJob(const std::shared_ptr<Instance>& instance, std::int64_t job, bool forced, RunSlot& slot)
{
    RunOutcome outcome;
    std::unique_ptr<Session> admin = backgroundSession(instance, "SYS", kProgram);
    std::optional<JobRow> row = readJob(*admin, job);
    if (!row) return outcome;
    std::unique_ptr<Session> session =
        backgroundSession(instance, row->scheduler ? row->schemaUser : row->logUser, kProgram);
    // The queue may have been switched off since it chose the job: no run starts then.
    if (!forced && instance->parameters().integer("job_queue_processes").value_or(0) <= 0) return outcome;
    if (!claim(*admin, job, session->sid(), forced)) return outcome;
    row = readJob(*admin, job);
    admin.reset();
    if (!row) return outcome;

    ora::Value next;
    {
        SlotSession running(slot, *session);
        try {
            if (slot.shuttingDown) throw oraError(1013);
            actAsSubmitter(*session, *row);
            execSql(*session, block(job, *row));
            execSql(*session, "COMMIT");
            next = nextDate(*session, *row);
            outcome.result = RunResult::Succeeded;
        } catch (const OraError& e) {
            outcome.result = RunResult::Failed;
            outcome.error = e.code();
            outcome.message = e.text();
        }
    }
    if (outcome.result == RunResult::Failed) {
        try {
            execSql(*session, "ROLLBACK");
        } catch (const OraError&) {
            // A killed session has nothing left to roll back.
        }
    }
    session.reset();

    admin = backgroundSession(instance, "SYS", kProgram);
    if (slot.shuttingDown && outcome.result == RunResult::Failed)
        release(*admin, job);
    else if (row->scheduler)
        recordSchedulerJob(*admin, job, *row, outcome, next);
    else
        recordDbmsJob(*admin, job, outcome, next);
    execSql(*admin, "COMMIT");
    return outcome;
}

} // namespace inst::jobs
