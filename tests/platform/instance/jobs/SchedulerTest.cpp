// DBMS_SCHEDULER's jobs: creation with attributes, runs on the queue and in
// the caller's call, the job's state through its life, the run log, stopping
// a job that runs until told, and the errors of missing and existing jobs.
#include "JobFixture.h"

#include <future>

using namespace testing_support;

namespace {

class Scheduler : public JobFixture
{
protected:
    void create(const QString& name, const QString& action, bool enabled)
    {
        run(ju(), "BEGIN DBMS_SCHEDULER.CREATE_JOB(job_name => '" + name +
                      "', job_type => 'PLSQL_BLOCK', job_action => '" + action +
                      "', start_date => SYSDATE, repeat_interval => NULL, end_date => NULL, "
                      "job_class => 'DEFAULT_JOB_CLASS', enabled => FALSE, auto_drop => FALSE, comments => "
                      "'test'); "
                      "DBMS_SCHEDULER.SET_ATTRIBUTE('" +
                      name +
                      "', 'LOGGING_LEVEL', DBMS_SCHEDULER.LOGGING_RUNS); "
                      "DBMS_SCHEDULER.SET_ATTRIBUTE('" +
                      name + "', 'RESTARTABLE', TRUE); " +
                      (enabled ? "DBMS_SCHEDULER.ENABLE('" + name + "'); " : QString()) + "END;");
    }
    QString state(const QString& name)
    {
        return value(sys(),
                     "SELECT state FROM dba_scheduler_jobs WHERE owner = 'JU' AND job_name = '" + name + "'");
    }
};

TEST_F(Scheduler, EnabledJobRunsOnceAndLogsItsRun)
{
    create("JU.ONCE", "BEGIN INSERT INTO runs VALUES (1, USER, SYSDATE); END;", true);
    waitFor([&] { return state("ONCE") == "SUCCEEDED"; }, "the run");
    EXPECT_EQ(
        value(sys(),
              "SELECT run_count || ',' || failure_count || ',' || enabled || ',' || logging_level || ',' || "
              "comments FROM dba_scheduler_jobs WHERE job_name = 'ONCE'"),
        "1,0,FALSE,RUNS,test");
    EXPECT_EQ(value(sys(),
                    "SELECT owner || ',' || status || ',' || error# FROM dba_scheduler_job_run_details "
                    "WHERE job_name = 'ONCE'"),
              "JU,SUCCEEDED,0");
    EXPECT_EQ(value(sys(), "SELECT who FROM ju.runs"), "JU");
}

TEST_F(Scheduler, DisabledJobWaitsAndRunsInTheCallersCall)
{
    create("TWICE", "BEGIN INSERT INTO runs VALUES (2, USER, SYSDATE); END;", false);
    EXPECT_EQ(state("TWICE"), "DISABLED");
    run(ju(), "BEGIN DBMS_SCHEDULER.RUN_JOB(job_name => 'JU.TWICE', use_current_session => TRUE); END;");
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM runs"), "1");
    run(ju(), "BEGIN DBMS_SCHEDULER.RUN_JOB(job_name => 'JU.TWICE', use_current_session => FALSE); END;");
    waitFor([&] { return value(ju(), "SELECT COUNT(*) FROM runs") == "2"; }, "the queued run");
}

TEST_F(Scheduler, FailedRunIsCountedAndLogged)
{
    create("BAD", "BEGIN RAISE_APPLICATION_ERROR(-20002, ''no''); END;", true);
    waitFor([&] { return state("BAD") == "FAILED"; }, "the failed run");
    EXPECT_EQ(value(sys(), "SELECT failure_count FROM dba_scheduler_jobs WHERE job_name = 'BAD'"), "1");
    EXPECT_EQ(
        value(sys(),
              "SELECT status || ',' || error# FROM dba_scheduler_job_run_details WHERE job_name = 'BAD'"),
        "FAILED,20002");
}

// The servers of the application run until told to stop; the monitor stops
// them with STOP_JOB and DISABLE.
TEST_F(Scheduler, PermanentJobRunsUntilStopped)
{
    create("SERVER", "DECLARE r INTEGER; BEGIN r := DBMS_PIPE.RECEIVE_MESSAGE(''NEVER'', 600); END;", true);
    waitFor([&] { return state("SERVER") == "RUNNING"; }, "the server running");
    EXPECT_EQ(value(sys(), "SELECT s.username FROM dba_scheduler_running_jobs r, v$session s "
                           "WHERE r.session_id = s.sid AND r.job_name = 'SERVER'"),
              "JU");
    EXPECT_EQ(value(ju(), "SELECT state FROM all_scheduler_jobs WHERE job_name = 'SERVER'"), "RUNNING");
    // A running job is disabled only by force; in a list, the names before it are disabled.
    create("IDLE", "BEGIN NULL; END;", false);
    run(ju(), "BEGIN DBMS_SCHEDULER.SET_ATTRIBUTE('IDLE', 'START_DATE', SYSDATE + 1); "
              "DBMS_SCHEDULER.ENABLE('IDLE'); END;");
    try {
        run(ju(), "BEGIN DBMS_SCHEDULER.DISABLE(name => 'JU.IDLE, JU.SERVER'); END;");
        ADD_FAILURE() << "a running job was disabled without force";
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.Message().section('\n', 0, 0).toStdString(), "ORA-27478: job \"JU.SERVER\" is running");
    }
    const auto job = [&](const QString& name) {
        return value(sys(),
                     "SELECT state || ',' || enabled FROM dba_scheduler_jobs WHERE job_name = '" + name + "'")
            .toStdString();
    };
    EXPECT_EQ(job("IDLE"), "DISABLED,FALSE");
    EXPECT_EQ(job("SERVER"), "RUNNING,TRUE");
    run(ju(), "BEGIN DBMS_SCHEDULER.DISABLE(name => 'JU.SERVER', force => TRUE); END;");
    EXPECT_EQ(job("SERVER"), "RUNNING,FALSE");
    run(ju(), "BEGIN DBMS_SCHEDULER.STOP_JOB(job_name => 'JU.SERVER', force => TRUE); END;");
    EXPECT_EQ(state("SERVER"), "STOPPED");
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM dba_scheduler_running_jobs"), "0");
    EXPECT_EQ(value(sys(), "SELECT status FROM dba_scheduler_job_run_details WHERE job_name = 'SERVER'"),
              "STOPPED");
    run(ju(), "BEGIN DBMS_SCHEDULER.DISABLE(name => 'JU.SERVER'); COMMIT; END;");
    EXPECT_EQ(job("SERVER"), "DISABLED,FALSE");
}

// The queue claims a run by locking the job's row and naming the run's session
// in it. A call that meets the claim acts on the job as the claim left it:
// running, though the job was idle when the call looked it up.
TEST_F(Scheduler, CallsThatWaitForAClaimSeeTheRun)
{
    create("CLAIMED", "BEGIN NULL; END;", false);
    const QString ju_sid = value(ju(), "SELECT USERENV('SID') FROM DUAL");
    std::unique_ptr<ora::Connection> queue = logon("SYS", "sys", true);
    struct Case
    {
        const char* call;
        const char* enabled; // before the claim
        int code;
        const char* job; // state, enabled, run_now afterwards
    } cases[] = {
        {"DISABLE('JU.CLAIMED')", "TRUE", 27478, "RUNNING,TRUE,0"},
        {"DISABLE('JU.CLAIMED', force => TRUE)", "TRUE", 0, "RUNNING,FALSE,0"},
        {"ENABLE('JU.CLAIMED')", "FALSE", 0, "RUNNING,TRUE,0"},
        {"RUN_JOB(job_name => 'JU.CLAIMED', use_current_session => FALSE)", "FALSE", 27478,
         "RUNNING,FALSE,0"},
    };
    for (const Case& c : cases) {
        run(*queue, "UPDATE sys.job$ SET this_sid = USERENV('SID'), state = 'RUNNING', enabled = '" +
                        QString(c.enabled) + "' WHERE job_name = 'CLAIMED'");
        std::future<int> call = std::async(std::launch::async, [&] {
            return errorOf(ju(), "BEGIN DBMS_SCHEDULER." + QString(c.call) + "; END;");
        });
        // The call waits for the claim's row lock, or sees the claimed row at once.
        waitFor(
            [&] {
                return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
                       value(sys(), "SELECT COUNT(*) FROM v$session WHERE lockwait IS NOT NULL AND sid = " +
                                        ju_sid) == "1";
            },
            c.call);
        run(*queue, "COMMIT");
        EXPECT_EQ(call.get(), c.code) << c.call;
        EXPECT_EQ(
            value(sys(),
                  "SELECT state || ',' || enabled || ',' || run_now FROM sys.job$ WHERE job_name = 'CLAIMED'")
                .toStdString(),
            c.job)
            << c.call;
        run(*queue, "UPDATE sys.job$ SET this_sid = NULL, state = 'DISABLED', enabled = 'FALSE', run_now = 0 "
                    "WHERE job_name = 'CLAIMED'");
        run(*queue, "COMMIT");
    }
}

TEST_F(Scheduler, ErrorsOfNamesAndAttributes)
{
    create("EXISTS", "BEGIN NULL; END;", false);
    struct Case
    {
        const char* call;
        int code;
    } cases[] = {
        {"CREATE_JOB(job_name => 'EXISTS', job_type => 'PLSQL_BLOCK', job_action => 'NULL;')", 27477},
        {"CREATE_JOB(job_name => 'X', job_type => 'EXECUTABLE', job_action => '/bin/true')", 27465},
        {"DROP_JOB('MISSING')", 27476},
        {"ENABLE('JU.MISSING')", 27476},
        {"STOP_JOB('EXISTS')", 27366},
        {"SET_ATTRIBUTE('EXISTS', 'NO_SUCH_ATTRIBUTE', 1)", 27469},
        {"CREATE_JOB(job_name => 'SYSTEM.X', job_type => 'PLSQL_BLOCK', job_action => 'NULL;')", 27486},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(ju(), "BEGIN DBMS_SCHEDULER." + QString(c.call) + "; END;"), c.code) << c.call;
    run(ju(), "BEGIN DBMS_SCHEDULER.DROP_JOB('EXISTS'); END;");
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM user_scheduler_jobs"), "0");
}

} // namespace
