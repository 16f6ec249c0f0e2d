#include "DemoDatabases.h"
#include "Driver.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A session of a demo user through the client layer's driver.
class DemoSession
{
public:
    DemoSession(const char* user, const char* password)
    {
        ora::LogonParams p;
        p.user = user;
        p.password = password;
        p.database = "DEMO";
        connection_ = ora::currentDriver()->logon(p);
    }

    std::unique_ptr<ora::Statement> run(const QString& sql, ora::BindSet& binds)
    {
        auto st = connection_->prepare(sql);
        st->execute(binds);
        return st;
    }
    QString value(const QString& sql)
    {
        ora::BindSet none;
        auto st = run(sql, none);
        std::vector<ora::Row> rows;
        st->fetch(1, rows);
        return rows.empty() || rows[0][0].isNull() ? QString() : text(rows[0][0]);
    }
    static QString text(const ora::Value& v)
    {
        if (v.isInt()) return QString::number(v.asInt());
        if (v.isText()) return v.asText();
        return v.isNull() ? QString() : QStringLiteral("?");
    }
    ora::Connection& connection() { return *connection_; }

private:
    std::unique_ptr<ora::Connection> connection_;
};

ora::BindSet binds(std::initializer_list<std::pair<QString, ora::Value>> values)
{
    ora::BindSet b;
    for (const auto& [name, v] : values) {
        b[name].name = name;
        b[name].value = v;
    }
    return b;
}

} // namespace

// The calls the programs make to the demo's server packages, each with its effect.
TEST(PlsqlDemoCalls, ServerRoutinesAnswerThePrograms)
{
    const QString problem = DemoDatabases::prepare();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    DemoSession zarn("ZARN", "zarn");

    ora::BindSet none;
    zarn.run("begin\n  zarn.pckLogParam.InitParam('ANA');\nend;", none);
    EXPECT_EQ(zarn.value("select zarn.pckLogParam.getUser from dual").toStdString(), "ANA");

    ora::BindSet seq = binds({{"NASLEDNJI", {}}});
    zarn.run("BEGIN:NASLEDNJI:=   ZARN.GETSEQUENCE('KA055HC0');END;", seq);
    EXPECT_TRUE(seq["NASLEDNJI"].value.isInt()) << DemoSession::text(seq["NASLEDNJI"].value).toStdString();

    // The refresh window's reader of the pipe.
    zarn.run("begin sendtoPipe('REFRESH', 'hello'); end;", none);
    ora::BindSet pipe = binds({{"OUTNIZ", {}}});
    zarn.run("begin\n  readPipe('REFRESH',1,:outniz);\nend;", pipe);
    EXPECT_EQ(DemoSession::text(pipe["OUTNIZ"].value).toStdString(), "hello");

    // The login activity window: a cursor of log rows, then a log-out.
    ora::BindSet log = binds({{"TERMINATE", "A"},
                              {"DATEFROM", "01.01.2000"},
                              {"USERZPL", {}},
                              {"POSTAJA", {}},
                              {"MODUL", {}},
                              {"NOTEQ", "N"},
                              {"ORD", "UPORABNIK"},
                              {"CURS", {}}});
    zarn.run("begin\nzarn.pckZorvLog.getTerminate(:terminate,:dateFrom,:userZpl,:postaja,:modul,:notEQ,:ord,:"
             "curs);"
             "\nend;",
             log);
    ASSERT_TRUE(log["CURS"].value.isCursor());
    std::vector<ora::Row> logRows;
    while (log["CURS"].value.asCursor()->fetch(100, logRows) > 0) {
    }
    EXPECT_GT(logRows.size(), 100u);
    const QString counter = DemoSession::text(logRows[0].back());
    ora::BindSet out = binds({{"STEVEC", counter}, {"STATUS", "K"}});
    zarn.run("declare rez VARCHAR2(100); begin rez:=zarn.pckZorvLog.logOut(:stevec,:status); end;", out);
    EXPECT_EQ(
        zarn.value("select log_terminate from zarn.zsec_log where log_counter = " + counter).toStdString(),
        "K");

    // The locking console: erasing a connection answers OK or why not.
    ora::BindSet conn = binds({{"CONN", "LOCK1001"}, {"RETVRED", {}}});
    zarn.run("begin zarn.PCKSEMAPHOR.CLOSEALLCONN(:conn,:RETVRED); end;", conn);
    EXPECT_FALSE(conn["RETVRED"].value.isNull());

    // The object status window recompiles a body; the errors query of the worksheet.
    auto compile = zarn.run("ALTER PACKAGE ZARN.\"PCKDEMO\" COMPILE BODY", none);
    EXPECT_FALSE(compile->compiledWithErrors());
    EXPECT_EQ(
        zarn.value("select status from all_objects where owner = 'ZARN' and object_name = 'PCKDEMO' and "
                   "object_type = 'PACKAGE BODY'")
            .toStdString(),
        "VALID");
    auto broken = zarn.run("ALTER PROCEDURE ZARN.\"PRC_BROKEN\" COMPILE", none);
    EXPECT_TRUE(broken->compiledWithErrors());
    ora::BindSet since = binds({{"TRENCAS", QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)}});
    auto errors =
        zarn.run("select  o.name object, e.line line,e.position position,e.text text\n"
                 " from sys.obj$ o, sys.error$ e\n where o.obj#=e.obj#\n and  o.type in (4,7,8,9,11,12)\n"
                 " and o.owner#=userenv('SCHEMAID')\n and o.mtime >= :trenCas\n order by o.name,line",
                 since);
    std::vector<ora::Row> errorRows;
    errors->fetch(10, errorRows);
    ASSERT_FALSE(errorRows.empty());
    EXPECT_EQ(DemoSession::text(errorRows[0][0]).toStdString(), "PRC_BROKEN");
    EXPECT_TRUE(DemoSession::text(errorRows[0][3]).contains("NAZIV_000"));
}

// Every server routine of the demo compiles, except the one left broken on purpose.
TEST(PlsqlDemoCalls, EveryRoutineIsValidButTheBrokenOne)
{
    const QString problem = DemoDatabases::prepare();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    DemoSession admin("ADMIN", "admin");
    EXPECT_EQ(admin
                  .value("select count(*) from dba_objects where status = 'INVALID' and object_type in "
                         "('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER') "
                         "and object_name <> 'PRC_BROKEN'")
                  .toStdString(),
              "0");
    EXPECT_EQ(
        admin
            .value("select count(*) from dba_objects where object_name = 'PRC_BROKEN' and status = 'INVALID'")
            .toStdString(),
        "3");
}

// The monitor's statistic jobs: the seed started statistic 1 as a job whose
// interval is the statistic's own next reading time; starting it again says
// so, and a broken job is mended to its next reading.
TEST(PlsqlDemoCalls, StatisticJobsOfTheMonitor)
{
    const QString problem = DemoDatabases::prepare();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    DemoSession util("ZORV_UTIL", "zorv_util");
    const QString job = util.value("select jobnr_x0 from zorv_util.zorv_stat where statnrx0 = 1");
    ASSERT_FALSE(job.isEmpty());
    EXPECT_EQ(util.value("select interval from user_jobs where job = " + job).toStdString(),
              "zorv_util.zorv_mon.next_time(1)");

    ora::BindSet start = binds({{"STATNR", 1}, {"RET", {}}});
    util.run("begin\n  zorv_util.zorv_mon.start_monitor(:statnr,:ret);\nend;", start);
    EXPECT_EQ(DemoSession::text(start["RET"].value), "STATISTIC 1 IS RUNNING AS JOB " + job);

    ora::BindSet none;
    util.run("begin\n  dbms_job.broken(" + job + ",TRUE);\nend;", none);
    util.run("commit", none);
    EXPECT_EQ(util.value("select broken from user_jobs where job = " + job).toStdString(), "Y");
    util.run("begin\n  zorv_util.zorv_mon.change_job_stat_next(" + job + ");\nend;", none);
    EXPECT_EQ(util.value("select broken || ',' || decode(j.next_date, s.nasl__x0, 'same', 'differs') from "
                         "user_jobs j, "
                         "zorv_util.zorv_stat s where s.jobnr_x0 = j.job and j.job = " +
                         job)
                  .toStdString(),
              "N,same");
}

namespace {

// Polls a condition of the demo (the job queue works in the background).
bool eventually(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace

// The lock server is the scheduler job LOCK_JOB: it runs as ZARN until the
// locking console's stop call makes it return.
TEST(PlsqlDemoCalls, LockServerJobRunsUntilItsShutdown)
{
    const QString problem = DemoDatabases::prepare();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    DemoSession zarn("ZARN", "zarn");
    const auto state = [&] {
        return zarn.value(
            "select state from all_scheduler_jobs where owner = 'ZARN' and job_name = 'LOCK_JOB'");
    };
    ASSERT_TRUE(eventually([&] { return state() == "RUNNING"; })) << state().toStdString();
    EXPECT_EQ(zarn.value("select upper(job_action) from all_scheduler_jobs where job_name = 'LOCK_JOB'")
                  .toStdString(),
              "BEGIN ZARN.PCKSEMAPHORSERVER.SERVER; END;");

    ora::BindSet none;
    zarn.run("begin zarn.pckSemaphor.shutdownSemaphor; end;", none);
    EXPECT_TRUE(eventually([&] { return state() == "SUCCEEDED"; })) << state().toStdString();
    EXPECT_EQ(
        zarn.value("select failure_count from all_scheduler_jobs where job_name = 'LOCK_JOB'").toStdString(),
        "0");
}
