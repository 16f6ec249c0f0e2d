// DML statements a client sends one right after another share one SQLite
// write transaction. What others see and wait for, what a break undoes and
// what a crash leaves must be what it is when each statement commits alone.
#include "StateFixture.h"

#include <QThread>

#include <thread>

using namespace testing_support;

namespace {

class HeldWrites : public StateFixture
{
protected:
    // Statements run back to back on one session, the way a script runs them.
    // (The first of them follows the session's previous call: its transaction
    // may begin held only when it comes right after one.)
    void runInARow(ora::Connection& c, const QStringList& statements)
    {
        for (const QString& sql : statements)
            ASSERT_EQ(errorOf(c, sql), 0) << sql.toStdString();
    }

    // APP.T as the session sees it: "1one,2two,...".
    QString rowsOf(ora::Connection& c)
    {
        QStringList rows;
        for (const ora::Row& r : run(c, "select id || v from app.t order by id"))
            rows << text(r.at(0));
        return rows.join(u',');
    }
};

} // namespace

TEST_F(HeldWrites, OtherSessionsOfTheProcessSeeTheTransactionAndItsLocks)
{
    auto holder = app();
    runInARow(*holder, {"update app.t set v = 'a' where id = 1", "update app.t set v = 'b' where id = 2"});
    auto other = app();
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "1");
    EXPECT_EQ(value(*other, "select v from app.t where id = 2"), "two");
    EXPECT_EQ(errorOf(*other, "select * from app.t where id = 2 for update nowait"), 54);
    EXPECT_EQ(errorOf(*other, "update app.t set v = 'c' where id = 3"), 0);
    other->commit();
    holder->commit();
    EXPECT_EQ(value(*other, "select count(*) from app.t where v in ('a', 'b', 'c')"), "3");
}

TEST_F(HeldWrites, ABreakUndoesOnlyTheBrokenStatement)
{
    run("create table app.big (n number)");
    auto s = app();
    std::thread breaker([&] {
        QThread::msleep(300);
        s->breakExecution();
    });
    runInARow(*s, {"insert into app.t values (10, 'ten')", "insert into app.t values (11, 'eleven')"});
    const int broken = errorOf(*s, "insert into app.big select level from dual connect by level <= 3000000");
    breaker.join();
    EXPECT_EQ(broken, 1013);
    EXPECT_EQ(value(*s, "select count(*) from app.big"), "0");
    EXPECT_EQ(value(*s, "select count(*) from app.t where id >= 10"), "2");
    s->commit();
    EXPECT_EQ(scalar("select count(*) from app.t where id >= 10"), "2");
}

TEST_F(HeldWrites, AProcessThatPausesLetsOthersWriteAndKeepsItsRowLocks)
{
    ChildSession child(alias(), "APP", "app");
    ASSERT_TRUE(child.ready()) << child.firstLine().toStdString();
    // The child's transaction begins inside its hold: what it kept aside reaches
    // data.db when the child pauses.
    child.send("commit");
    child.send("update app.t set v = 'x' where id = 1");
    child.send("update app.t set v = 'y' where id = 2");
    EXPECT_EQ(child.answer(), "ok 0 <null>");
    EXPECT_EQ(child.answer(), "ok 1 <null>");
    EXPECT_EQ(child.answer(), "ok 1 <null>");
    auto s = app();
    EXPECT_EQ(errorOf(*s, "update app.t set v = 'z' where id = 3"), 0);
    EXPECT_EQ(errorOf(*s, "select * from app.t where id = 2 for update nowait"), 54);
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "2");
    EXPECT_EQ(errorOf(*s, "truncate table app.t"), 54);
    s->commit();
    EXPECT_EQ(child.run("commit"), "ok 0 <null>");
    EXPECT_EQ(value(*s, "select count(*) from app.t where v in ('x', 'y', 'z')"), "3");
}

TEST_F(HeldWrites, ACrashLeavesNoLockAndHandsOutNoSequenceNumberTwice)
{
    script(sys(), "create sequence app.s start with 100\n/\n"
                  "create function app.next_id return number is begin return app.s.nextval; end;");
    ChildSession child(alias(), "APP", "app");
    ASSERT_TRUE(child.ready()) << child.firstLine().toStdString();
    child.send("update app.t set v = 'lost' where id = 1");
    child.send("insert into app.t values (app.next_id, 'lost')");
    child.send("insert into app.t values (app.next_id, 'lost')");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(child.answer(), "ok 1 <null>");
    child.die();
    auto s = app();
    EXPECT_EQ(errorOf(*s, "update app.t set v = 'kept' where id = 1"), 0);
    EXPECT_EQ(value(*s, "select count(*) from app.t where v = 'lost'"), "0");
    EXPECT_EQ(value(*s, "select app.s.nextval from dual"), "102");
}

TEST_F(HeldWrites, AStatementInsideTheHoldSeesItsWholeTransaction)
{
    run("create table app.seen (records number, tables number)");
    auto s = logon("SYSTEM", "manager");
    runInARow(*s, {"commit", "update app.t set v = 'a' where id = 1", "update app.t set v = 'b' where id = 2",
                   "insert into app.seen select (select sum(used_urec) from v$transaction), "
                   "(select count(*) from v$locked_object) from dual"});
    EXPECT_EQ(value(*s, "select records || ' ' || tables from app.seen"), "2 2");
    s->commit();
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
}

TEST_F(HeldWrites, RollbacksInsideTheHoldUndoWhatItKeptAside)
{
    auto s = app();
    runInARow(*s, {"commit", "update app.t set v = 'a' where id = 1", "savepoint p",
                   "update app.t set v = 'b' where id = 2", "insert into app.t values (4, 'four')",
                   "rollback to savepoint p", "insert into app.t values (5, 'five')"});
    EXPECT_EQ(errorOf(*s, "insert into app.t values (1, 'again')"), 1);
    EXPECT_EQ(rowsOf(*s), "1a,2two,3three,5five");
    s->rollback();
    EXPECT_EQ(rowsOf(*s), "1one,2two,3three");
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
}
