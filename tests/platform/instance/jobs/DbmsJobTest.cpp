// DBMS_JOB on the job queue: transactional changes, runs as the job's user,
// intervals, failures and broken jobs, the job views and the queue's limit.
#include "JobFixture.h"
#include "engine/Instance.h"
#include "state/JobRun.h"

#include <chrono>
#include <thread>

using namespace testing_support;

namespace {

using DbmsJob = JobFixture;

const QString kInsertRun = QStringLiteral("INSERT INTO ju.runs VALUES (job, USER, SYSDATE);");

TEST_F(DbmsJob, SubmittedJobExistsForOthersAndRunsOnlyAfterCommit)
{
    run(ju(), "DECLARE j BINARY_INTEGER; BEGIN DBMS_JOB.SUBMIT(j, '" + kInsertRun +
                  "', SYSDATE, 'SYSDATE + 1'); END;");
    const QString job = value(ju(), "SELECT MAX(job) FROM user_jobs");
    ASSERT_FALSE(job.isEmpty());

    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM user_jobs WHERE job = " + job), "1");
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM dba_jobs WHERE job = " + job), "0");
    run(ju(), "COMMIT");
    EXPECT_EQ(
        value(sys(),
              "SELECT log_user || ',' || priv_user || ',' || schema_user || ',' || broken FROM dba_jobs "
              "WHERE job = " +
                  job),
        "JU,JU,JU,N");

    waitFor([&] { return value(sys(), "SELECT COUNT(*) FROM ju.runs") == "1"; }, "the job's run");
    EXPECT_EQ(value(sys(), "SELECT n || ',' || who FROM ju.runs"), job + ",JU");
    waitFor([&] { return value(sys(), "SELECT COUNT(last_date) FROM dba_jobs WHERE job = " + job) == "1"; },
            "the run recorded");
    // The interval is evaluated after the run.
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM dba_jobs WHERE job = " + job +
                               " AND next_date > SYSDATE + 0.9 AND failures = 0 AND this_date IS NULL "
                               "AND next_sec = TO_CHAR(next_date, 'HH24:MI:SS')"),
              "1");
}

TEST_F(DbmsJob, RolledBackSubmitLeavesNoJob)
{
    run(ju(), "DECLARE j BINARY_INTEGER; BEGIN DBMS_JOB.SUBMIT(j, '" + kInsertRun + "'); END;");
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM user_jobs"), "1");
    run(ju(), "ROLLBACK");
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM user_jobs"), "0");
}

TEST_F(DbmsJob, JobWithoutIntervalRunsOnceAndGoes)
{
    const QString job = QString::number(submit(kInsertRun));
    waitFor([&] { return value(sys(), "SELECT COUNT(*) FROM dba_jobs WHERE job = " + job) == "0"; },
            "the job removed after its run");
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM ju.runs"), "1");
}

TEST_F(DbmsJob, ChangesOfTheCallersJobs)
{
    const QString job = QString::number(submit(kInsertRun, "SYSDATE + 10", "SYSDATE + 10"));
    run(ju(), "BEGIN DBMS_JOB.BROKEN(" + job + ", TRUE); COMMIT; END;");
    EXPECT_EQ(value(ju(), "SELECT broken || TO_CHAR(next_date, 'YYYY') FROM user_jobs WHERE job = " + job),
              "Y4000");
    run(ju(), "BEGIN DBMS_JOB.CHANGE(" + job + ", NULL, NULL, 'SYSDATE + 2'); DBMS_JOB.WHAT(" + job +
                  ", 'NULL;'); COMMIT; END;");
    EXPECT_EQ(value(ju(), "SELECT interval || '|' || what FROM user_jobs WHERE job = " + job),
              "SYSDATE + 2|NULL;");
    run(ju(), "BEGIN DBMS_JOB.REMOVE(" + job + "); COMMIT; END;");
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM user_jobs"), "0");
}

TEST_F(DbmsJob, UnknownOrForeignJobsAreRefused)
{
    const QString job = QString::number(submit(kInsertRun, "SYSDATE + 10", "SYSDATE + 10"));
    script(sys(), "CREATE USER other IDENTIFIED BY other\n/\nGRANT CREATE SESSION TO other");
    std::unique_ptr<ora::Connection> other = logon("OTHER", "other");
    struct Case
    {
        const char* call;
        QString job;
    } cases[] = {{"REMOVE(%1)", "999"}, {"BROKEN(%1, TRUE)", "999"}, {"NEXT_DATE(%1, SYSDATE)", "999"},
                 {"RUN(%1)", "999"},    {"REMOVE(%1)", job},         {"WHAT(%1, 'NULL;')", job}};
    for (const Case& c : cases) {
        ora::Connection& caller = c.job == job ? *other : ju();
        EXPECT_EQ(errorOf(caller, "BEGIN DBMS_JOB." + QString(c.call).arg(c.job) + "; END;"), 23421)
            << c.call;
    }
    // A DBA manages every user's jobs, as the monitor does.
    run(sys(), "BEGIN DBMS_JOB.BROKEN(" + job + ", TRUE); DBMS_JOB.REMOVE(" + job + "); COMMIT; END;");
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM dba_jobs"), "0");
}

TEST_F(DbmsJob, BadIntervalIsRefusedAtSubmit)
{
    EXPECT_EQ(
        errorOf(ju(),
                "DECLARE j BINARY_INTEGER; BEGIN DBMS_JOB.SUBMIT(j, 'NULL;', SYSDATE, 'no_such_fn(1)'); "
                "END;"),
        904);
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM user_jobs"), "0");
}

TEST_F(DbmsJob, FailuresAreCountedAndTheSixteenthBreaksTheJob)
{
    const QString job =
        QString::number(submit("RAISE_APPLICATION_ERROR(-20001, 'fails');", "SYSDATE + 10", "SYSDATE + 1"));
    for (int run = 1; run <= 16; ++run) {
        EXPECT_EQ(errorOf(ju(), "BEGIN DBMS_JOB.RUN(" + job + "); END;"), 12011);
        EXPECT_EQ(value(ju(), "SELECT failures || broken FROM user_jobs WHERE job = " + job),
                  QString::number(run) + (run < 16 ? "N" : "Y"));
    }
    // A successful run mends it.
    run(ju(),
        "BEGIN DBMS_JOB.WHAT(" + job + ", '" + kInsertRun + "'); COMMIT; DBMS_JOB.RUN(" + job + "); END;");
    EXPECT_EQ(value(ju(), "SELECT failures || broken FROM user_jobs WHERE job = " + job), "0N");
    EXPECT_EQ(value(ju(), "SELECT COUNT(*) FROM runs"), "1");
}

TEST_F(DbmsJob, EndlessRecursionFailsTheJobAndTheQueuesProcessGoesOn)
{
    script(sys(), "CREATE USER jr IDENTIFIED BY jr\n/\nGRANT CREATE SESSION TO jr");
    auto jr = logon("JR", "jr");
    const QString recursion = "DECLARE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN f(n + 1); END; "
                              "BEGIN IF f(1) > 0 THEN NULL; END IF; END;";
    run(*jr, "DECLARE j BINARY_INTEGER; BEGIN DBMS_JOB.SUBMIT(j, '" + recursion +
                 "', SYSDATE, 'SYSDATE + 1'); COMMIT; END;");
    // The queue of this process runs it on its own thread.
    waitFor([&] { return value(sys(), "SELECT failures FROM dba_jobs WHERE log_user = 'JR'") == "1"; },
            "the failed run counted");
    EXPECT_EQ(value(*jr, "SELECT broken FROM user_jobs"), "N");
    const QString job = value(*jr, "SELECT job FROM user_jobs");
    EXPECT_EQ(errorOf(*jr, "BEGIN DBMS_JOB.RUN(" + job + "); END;"), 12011);
    EXPECT_EQ(value(*jr, "SELECT failures FROM user_jobs"), "2");
}

TEST_F(DbmsJob, RunningJobIsInTheRunningViewWithItsSession)
{
    const QString job =
        QString::number(submit("DECLARE r INTEGER; BEGIN r := DBMS_PIPE.RECEIVE_MESSAGE('JOBEND', 60); END;",
                               "SYSDATE", "SYSDATE + 1"));
    waitFor([&] { return value(sys(), "SELECT COUNT(*) FROM dba_jobs_running WHERE job = " + job) == "1"; },
            "the job running");
    EXPECT_EQ(
        value(sys(),
              "SELECT s.username FROM dba_jobs_running r, v$session s WHERE r.sid = s.sid AND r.job = " +
                  job),
        "JU");
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM dba_jobs WHERE this_sec = TO_CHAR(this_date, 'HH24:MI:SS') "
                           "AND job = " +
                               job),
              "1");
    sendPipe("JOBEND", "stop");
    waitFor([&] { return value(sys(), "SELECT COUNT(*) FROM dba_jobs_running") == "0"; }, "the run ended");
    EXPECT_EQ(value(sys(), "SELECT failures FROM dba_jobs WHERE job = " + job), "0");
}

TEST_F(DbmsJob, NoJobRunsWhileTheQueueHasNoProcesses)
{
    run(sys(), "ALTER SYSTEM SET job_queue_processes = 0");
    EXPECT_EQ(value(sys(), "SELECT value FROM v$parameter WHERE UPPER(name) = 'JOB_QUEUE_PROCESSES'"), "0");
    submit(kInsertRun);
    // The runner looks twice a second: give it several looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM ju.runs"), "0");
    run(sys(), "ALTER SYSTEM SET job_queue_processes = 2");
    waitFor([&] { return value(sys(), "SELECT COUNT(*) FROM ju.runs") == "1"; }, "the run once allowed");
}

// The queue chooses a due job, then logs on its sessions before it claims the
// run: a run chosen before the queue was switched off does not start after.
TEST_F(DbmsJob, RunChosenBeforeTheQueueStoppedDoesNotStart)
{
    run(sys(), "ALTER SYSTEM SET job_queue_processes = 0");
    const int job = submit(kInsertRun);
    const std::shared_ptr<inst::Instance> instance = inst::Instance::open(alias());
    inst::jobs::RunSlot slot;
    EXPECT_EQ(inst::jobs::runJob(instance, job, false, slot).result, inst::jobs::RunResult::NotRun);
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM ju.runs"), "0");
    // A run asked for in the caller's call (DBMS_JOB.RUN) does not need the queue.
    EXPECT_EQ(inst::jobs::runJob(instance, job, true, slot).result, inst::jobs::RunResult::Succeeded);
    EXPECT_EQ(value(sys(), "SELECT COUNT(*) FROM ju.runs"), "1");
}

} // namespace
