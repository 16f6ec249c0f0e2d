// Sessions of other processes: locks held across processes, a process that dies
// with an open transaction, kills and restricted session from another process.
#include "StateFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace testing_support;

namespace {

class Processes : public StateFixture
{
protected:
    std::unique_ptr<ChildSession> child(const QString& user = "APP", const QString& password = "app")
    {
        return std::make_unique<ChildSession>(alias(), user, password);
    }
};

} // namespace

TEST_F(Processes, AnotherProcessHoldsRowsUntilItCommits)
{
    auto other = child();
    ASSERT_TRUE(other->ready()) << other->firstLine().toStdString();
    EXPECT_EQ(scalar(QString("select program from v$session where sid = %1").arg(other->sid())),
              "state_test_helper");
    EXPECT_EQ(other->run("update app.t set v = 'remote' where id = 1"), "ok 1 <null>");
    auto s = app();
    EXPECT_EQ(value(*s, "select v from app.t where id = 1"), "one");
    EXPECT_EQ(errorOf(*s, "select * from app.t where id = 1 for update nowait"), 54);
    std::future<int> update = inThread(*s, "update app.t set v = v || '+local' where id = 1");
    ASSERT_TRUE(waitsForLock(s->info().sid));
    EXPECT_EQ(other->run("commit"), "ok 0 <null>");
    EXPECT_EQ(update.get(), 0);
    s->commit();
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "remote+local");
}

TEST_F(Processes, TransactionOfADeadProcessIsRolledBack)
{
    auto other = child();
    ASSERT_TRUE(other->ready());
    other->run("update app.t set v = 'lost' where id = 1");
    other->run("insert into app.t values (9, 'lost')");
    auto s = app();
    std::future<int> update = inThread(*s, "update app.t set v = 'mine' where id = 1");
    ASSERT_TRUE(waitsForLock(s->info().sid));
    const int deadSid = other->sid();
    other->die();
    // The waiter finds the holder's process gone and cleans up after it.
    ASSERT_EQ(update.get(), 0);
    EXPECT_EQ(value(*s, "select count(*) from app.t where id = 9"), "0");
    s->rollback();
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "one");
    EXPECT_EQ(
        scalar(QString("select count(*) from v$session where sid = %1 and program = 'state_test_helper'")
                   .arg(deadSid)),
        "0");
}

TEST_F(Processes, ALogonCleansUpAfterADeadProcess)
{
    auto other = child();
    ASSERT_TRUE(other->ready());
    other->run("delete from app.t");
    other->die();
    auto s = app();
    EXPECT_EQ(value(*s, "select count(*) from app.t"), "3");
    EXPECT_EQ(errorOf(*s, "delete from app.t where id = 1"), 0);
}

TEST_F(Processes, AUserConnectedInAnotherProcessIsNotDropped)
{
    auto other = child();
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(errorOf("drop user app cascade"), 1940);
    other->die();
    EXPECT_EQ(errorOf("drop user app cascade"), 0);
}

TEST_F(Processes, KillFromAnotherProcessRollsBackAndEndsTheSession)
{
    auto other = child();
    ASSERT_TRUE(other->ready());
    other->run("update app.t set v = 'doomed' where id = 2");
    run(QString("alter system kill session '%1,%2' immediate").arg(other->sid()).arg(other->serial()));
    // Its locks are gone at once ...
    auto s = app();
    EXPECT_EQ(errorOf(*s, "update app.t set v = 'free' where id = 2"), 0);
    s->rollback();
    EXPECT_EQ(value(*s, "select v from app.t where id = 2"), "two");
    // ... and it learns of the kill with its next call, then is no longer logged on.
    EXPECT_EQ(other->run("select count(*) from app.t"), "error 28");
    EXPECT_EQ(other->run("select count(*) from app.t"), "error 1012");
}

TEST_F(Processes, KillEndsAWaitInAnotherProcess)
{
    auto s = app();
    run(*s, "update app.t set v = 'held' where id = 3");
    auto other = child();
    ASSERT_TRUE(other->ready());
    other->send("update app.t set v = 'waiting' where id = 3");
    ASSERT_TRUE(waitsForLock(other->sid()));
    run(QString("alter system kill session '%1,%2' immediate").arg(other->sid()).arg(other->serial()));
    EXPECT_EQ(other->answer(), "error 28");
    s->commit();
}

TEST_F(Processes, RestrictedSessionRefusesLogonsInOtherProcesses)
{
    run("alter system enable restricted session");
    EXPECT_EQ(scalar("select logins from v$instance"), "RESTRICTED");
    auto refused = child();
    EXPECT_EQ(refused->firstLine(), "error 1035");
    auto dba = child("SYSTEM", "manager");
    EXPECT_TRUE(dba->ready());
    run("alter system disable restricted session");
    auto allowed = child();
    EXPECT_TRUE(allowed->ready());
}

TEST_F(Processes, SqlTraceSwitchedForASessionOfAnotherProcess)
{
    auto other = child();
    ASSERT_TRUE(other->ready()) << other->firstLine().toStdString();
    const QString sid = QString::number(other->sid()), serial = QString::number(other->serial());
    const QString traceOf = "select sql_trace from v$session where sid = " + sid;
    const QString spid =
        scalar("select p.spid from v$session s, v$process p where p.addr = s.paddr and s.sid = " + sid);
    QFile trace(QDir(scalar("select value from v$parameter where name = 'user_dump_dest'"))
                    .filePath("test_ora_" + spid + ".trc"));
    const auto setTrace = [&](const QString& on) {
        return errorOf("begin sys.dbms_system.set_sql_trace_in_session(" + sid + "," + serial + "," + on +
                       "); end;");
    };

    ASSERT_EQ(setTrace("TRUE"), 0);
    EXPECT_EQ(scalar(traceOf), "ENABLED");
    EXPECT_EQ(other->run("select 'traced in the other process' from dual"),
              "ok 1 traced in the other process");
    EXPECT_EQ(scalar(traceOf), "ENABLED");
    ASSERT_EQ(setTrace("FALSE"), 0);
    EXPECT_EQ(scalar(traceOf), "DISABLED");
    EXPECT_EQ(other->run("select 'no longer traced' from dual"), "ok 1 no longer traced");

    ASSERT_TRUE(trace.open(QIODevice::ReadOnly)) << trace.fileName().toStdString();
    const QString text = QString::fromUtf8(trace.readAll());
    EXPECT_TRUE(text.contains("select 'traced in the other process' from dual")) << text.toStdString();
    EXPECT_FALSE(text.contains("no longer traced")) << text.toStdString();
    EXPECT_TRUE(text.contains("pid: " + spid)) << text.toStdString();
}

TEST_F(Processes, StatementsOfAProcessThatEndsAtOnceStayInTheSqlArea)
{
    {
        auto other = child();
        ASSERT_TRUE(other->ready());
        other->run("select count(*) from app.t where id > 100");
    }
    EXPECT_EQ(scalar("select executions from v$sqlarea where sql_text = 'select count(*) from app.t where id > 100'"),
              "1");
}
