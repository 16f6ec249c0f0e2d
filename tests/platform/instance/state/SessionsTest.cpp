// The session registry: V$SESSION and its neighbours, kills, parameters and the
// counters the monitor reads.
#include "StateFixture.h"

#include <chrono>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// APP reads the dynamic views too.
class Sessions : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        run("grant select any dictionary to app");
    }
};

} // namespace

TEST_F(Sessions, EverySessionIsListedWithWhoAndWhere)
{
    auto s = app();
    const QString sid = QString::number(s->info().sid);
    const auto rows = run(QString("select username, schemaname, status, type, server, osuser, machine, "
                                  "program from v$session where sid = %1")
                              .arg(sid));
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<QString> r = texts(rows[0]);
    EXPECT_EQ(r[0], "APP");
    EXPECT_EQ(r[1], "APP");
    EXPECT_EQ(r[2], "INACTIVE");
    EXPECT_EQ(r[3], "USER");
    EXPECT_EQ(r[4], "DEDICATED");
    EXPECT_NE(r[5], "<null>") << "the OS user is known";
    EXPECT_NE(r[6], "<null>");
    EXPECT_NE(r[7], "<null>");
    // The logon time is a DATE, whole seconds: it can be found again by its text.
    EXPECT_EQ(scalar("select count(*) from v$session where sid = " + sid +
                     " and logon_time = to_date(to_char(logon_time, 'DD.MM.YYYY HH24:MI:SS'), "
                     "'DD.MM.YYYY HH24:MI:SS')"),
              "1");
    // A session reading V$SESSION is busy with that very call.
    EXPECT_EQ(value(*s, "select status from v$session where sid = userenv('SID')"), "ACTIVE");
    EXPECT_EQ(
        value(*s, "select sid from gv$session where user# = uid and status = 'ACTIVE' and last_call_et = 0"),
        sid);
    EXPECT_EQ(
        value(*s, "select count(*) from v$process p, v$session s where s.paddr = p.addr and s.sid = " + sid),
        "1");
    EXPECT_EQ(scalar("select count(*) from v$session where username = 'APP'"), "1");
    s->logoff();
    EXPECT_EQ(scalar("select count(*) from v$session where username = 'APP'"), "0");
}

TEST_F(Sessions, TheMonitorsSessionListFilters)
{
    auto s = app();
    const char* list =
        "select substr(username,1,25) i_USERNAME,SID,substr(osUser,1,25) i_OSUSER,\n"
        "LOGON_TIME,TERMINAL,substr(program,1,50) i_PROGRAM,TADDR,substr(machine,1,20) i_MACHINE,\n"
        "substr(module,1,20) i_MODULE,STATUS,SADDR,SERIAL#,AUDSID,PADDR,USER#,COMMAND,LOCKWAIT,\n"
        "SERVER,SCHEMA#,substr(schemaname,1,10) i_SCHEMANAME,PROCESS,TYPE,SQL_ADDRESS,\n"
        "SQL_HASH_VALUE,PREV_SQL_ADDR,PREV_HASH_VALUE,MODULE_HASH,ACTION,ACTION_HASH,CLIENT_INFO,\n"
        "FIXED_TABLE_SEQUENCE,ROW_WAIT_OBJ#,ROW_WAIT_FILE#,ROW_WAIT_ROW#,LAST_CALL_ET\n"
        "from v$session where username is not null\n"
        "and (:active = 'ALL' or (status = 'ACTIVE' and last_call_et <> 0))\n"
        "and (:upor = 'ALL' or upper(username) like :upor)\n"
        "and (:OSupor = 'ALL' or upper(OSUser) like :OSUpor)\n"
        "and (:prog = 'ALL' or upper(program) like :prog)\n"
        "ORDER BY SID";
    auto count = [&](const char* active, const char* user) {
        return run(sys(), QString(list),
                   binds({{"ACTIVE", QString(active)},
                          {"UPOR", QString(user)},
                          {"OSUPOR", QString("ALL")},
                          {"PROG", QString("ALL")}}))
            .size();
    };
    EXPECT_EQ(count("ALL", "ALL"), 2u); // SYS and APP
    EXPECT_EQ(count("ALL", "AP%"), 1u);
    EXPECT_EQ(count("ACTIVE", "ALL"), 0u);
}

TEST_F(Sessions, KillEndsASessionOfThisProcess)
{
    auto victim = app();
    run(*victim, "update app.t set v = 'x' where id = 1");
    const QString sid = QString::number(victim->info().sid), serial = QString::number(victim->info().serial);
    EXPECT_EQ(errorOf(QString("alter system kill session '%1,%2'").arg(sid, serial)), 0);
    EXPECT_EQ(scalar("select status from v$session where sid = " + sid), "KILLED");
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "one");
    EXPECT_EQ(errorOf(*victim, "select 1 from dual"), 28);
    EXPECT_EQ(errorOf(*victim, "select 1 from dual"), 1012);
    EXPECT_EQ(scalar("select count(*) from v$session where sid = " + sid), "0");

    const auto self = sys().info();
    EXPECT_EQ(errorOf(QString("alter system kill session '%1,%2'").arg(self.sid).arg(self.serial)), 27);
    EXPECT_EQ(errorOf("alter system kill session '9999,1'"), 30);
    EXPECT_EQ(errorOf("alter system kill session 'x'"), 26);
}

TEST_F(Sessions, ABusySessionIsOnlyMarkedUnlessImmediate)
{
    auto holder = app();
    auto busy = app();
    run(*holder, "update app.t set v = 'held' where id = 1");
    std::future<int> waiting = inThread(*busy, "update app.t set v = 'b' where id = 1");
    ASSERT_TRUE(waitsForLock(busy->info().sid));
    const auto who = busy->info();
    EXPECT_EQ(errorOf(QString("alter system kill session '%1,%2'").arg(who.sid).arg(who.serial)), 31);
    EXPECT_EQ(waiting.get(), 28);
    holder->rollback();
}

TEST_F(Sessions, ParametersFollowAlterSystemAndAlterSession)
{
    auto s = app();
    EXPECT_EQ(value(*s, "select value from v$parameter where name = 'nls_date_format'"), "DD.MM.RR");
    run(*s, "alter session set nls_date_format = 'DD.MM.YYYY'");
    EXPECT_EQ(value(*s, "select value || ' ' || ismodified from v$parameter where name = 'nls_date_format'"),
              "DD.MM.YYYY MODIFIED");
    EXPECT_EQ(scalar("select value from v$parameter where name = 'nls_date_format'"), "DD.MM.RR");
    run("alter system set job_queue_processes=4");
    EXPECT_EQ(
        scalar("select value || ' ' || isdefault from v$parameter where upper(name)='JOB_QUEUE_PROCESSES'"),
        "4 FALSE");
    EXPECT_EQ(scalar("select substr(value,1,1) from v$parameter where name='compatible'"), "1");
    EXPECT_EQ(scalar("select count(*) from V$VERSION where upper(banner) like 'ORACLE%RELEASE %'"), "1");
}

TEST_F(Sessions, CountersGrowWithTheWorkDone)
{
    auto s = app();
    const QString sid = QString::number(s->info().sid);
    auto stat = [&](const char* name) {
        return scalar(
                   QString("select s.value from v$sesstat s, v$statname n where s.statistic# = n.statistic# "
                           "and n.name = '%1' and s.sid = %2")
                       .arg(name, sid))
            .toLongLong();
    };
    const qlonglong calls = stat("user calls"), commits = stat("user commits");
    const qlonglong gets = scalar("select consistent_gets from v$sess_io where sid = " + sid).toLongLong();
    for (int i = 0; i < 5; ++i)
        run(*s, "select count(*) from app.t a, app.t b");
    run(*s, "update app.t set v = v where id = 1");
    s->commit();
    EXPECT_GE(stat("user calls"), calls + 6);
    EXPECT_EQ(stat("user commits"), commits + 1);
    EXPECT_GT(scalar("select consistent_gets from v$sess_io where sid = " + sid).toLongLong(), gets);
    EXPECT_EQ(scalar("select name from v$statname where statistic# = 20"), "session pga memory");
    EXPECT_GT(stat("session pga memory"), 0);
    EXPECT_EQ(value(*s, "select count(*) from v$mystat where statistic# = 20"), "1");
    EXPECT_EQ(value(*s, "select sid from v$sess_io where sid = (select sid from v$mystat where rownum < 2)"), sid);
    // The system sums include the sessions that have ended.
    const qlonglong before = scalar("select value from v$sysstat where name = 'user commits'").toLongLong();
    s->logoff();
    EXPECT_EQ(scalar("select value from v$sysstat where name = 'user commits'").toLongLong(), before);
}

TEST_F(Sessions, TheStatementCacheCountsAndKeepsTheTexts)
{
    auto s = app();
    const QString statement = "select v\nfrom app.t\nwhere id = 2";
    for (int i = 0; i < 3; ++i)
        run(*s, statement);
    const auto rows = run("select executions, rows_processed, parse_calls, hash_value, first_load_time "
                          "from v$sqlarea where sql_text like 'select v%from app.t%where id = 2'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0][0]), "3");
    EXPECT_EQ(text(rows[0][1]), "3");
    EXPECT_EQ(text(rows[0][2]), "3");
    EXPECT_EQ(text(rows[0][4]).size(), 19);
    const QString hash = text(rows[0][3]);
    QString joined;
    for (const ora::Row& r :
         run(sys(),
             "select sql_text from  v$sqltext_with_newLines\n  where  hash_value=:currSQL\norder by piece",
             binds({{"CURRSQL", hash}})))
        joined += text(r[0]);
    EXPECT_EQ(joined, statement);
    EXPECT_EQ(scalar("select sql_text from v$sqltext where hash_value = " + hash + " and piece = 0"),
              "select v from app.t where id = 2");
    EXPECT_EQ(scalar("select count(*) from v$sql where hash_value = " + hash), "1");
    EXPECT_EQ(scalar("select parsing_user_id from v$sqlarea where hash_value = " + hash),
              scalar("select user_id from dba_users where username = 'APP'"));
    // The session holds the statement, and V$SESSION points to its last one.
    EXPECT_EQ(scalar(QString("select count(*) from gv$open_cursor where sid = %1 and hash_value = %2")
                         .arg(s->info().sid)
                         .arg(hash)),
              "1");
    EXPECT_EQ(scalar(QString("select sql_hash_value from v$session where sid = %1").arg(s->info().sid)),
              hash);
}

TEST_F(Sessions, TheMonitorsTransactionAndCursorLists)
{
    auto s = app();
    const QString sid = QString::number(s->info().sid);
    run(*s, "update app.t set v = 'changed' where id in (1, 2)");
    // The transactions per session, as the monitor joins them.
    const auto rows = run("select substr(s.username,1,12) USERNAME, substr(to_char(s.sid),1,5) CONN,\r\n"
                          "  (sysdate - to_date(t.start_time,'MM/DD/YY HH24:MI:SS')) * 86400 SEC,\r\n"
                          "  substr(t.start_time,1,17) STARTTIME, t.cr_change CHANGED, t.cr_get GET,\r\n"
                          "  t.used_urec USED, s.serial# SERIAL, s.sql_hash_value CURRSQL\r\n"
                          "from v$transaction t, v$session s where s.saddr = t.ses_addr");
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<QString> r = texts(rows[0]);
    EXPECT_EQ(r[0], "APP");
    EXPECT_EQ(r[1], sid);
    EXPECT_GE(r[2].toDouble(), 0);
    EXPECT_LT(r[2].toDouble(), 60);
    EXPECT_EQ(r[6], "2"); // two rows changed
    EXPECT_EQ(r[7], scalar("select serial# from v$session where sid = " + sid));
    EXPECT_EQ(scalar("select taddr from v$session where sid = " + sid),
              scalar("select rawtohex(addr) from v$transaction"));
    s->rollback();
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
    EXPECT_EQ(scalar("select taddr from v$session where sid = " + sid), "<null>");

    // The open cursors per session: every statement the session keeps, once.
    const QString perSession = "select sid,user_name,count(*) from GV$OPEN_CURSOR\ngroup by sid,user_name";
    auto countOf = [&] {
        for (const ora::Row& c : run(perSession))
            if (text(c[0]) == sid) return text(c[2]).toInt();
        return 0;
    };
    const int before = countOf();
    EXPECT_GT(before, 0);
    run(*s, "select v from app.t where id = 3");
    EXPECT_EQ(countOf(), before + 1);
    run(*s, "select v from app.t where id = 3");
    EXPECT_EQ(countOf(), before + 1);
}
