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

// The rows a hold changed get their undo from the table as it was before the
// hold: rows that traded key values, a row changed before and after a
// savepoint, a row deleted and inserted again under the same key.
TEST_F(HeldWrites, RowsChangedInsideAHoldComeBackAsTheyWere)
{
    struct Case
    {
        const char* what;
        QStringList statements;
        QString inside;         // the rows as the session sees them
        QString afterSavepoint; // after ROLLBACK TO SAVEPOINT p (empty: none)
    };
    const Case cases[] = {
        {"keys traded",
         {"update app.t set id = 10 where id = 1", "update app.t set id = 1 where id = 2",
          "update app.t set id = 2 where id = 10"},
         "1two,2one,3three",
         ""},
        {"a row changed before and after a savepoint",
         {"update app.t set v = 'a' where id = 1", "savepoint p", "update app.t set v = 'b' where id = 1",
          "update app.t set v = 'c' where id = 1"},
         "1c,2two,3three",
         "1a,2two,3three"},
        {"a row deleted and inserted again",
         {"delete from app.t where id = 3", "insert into app.t values (3, 'again')"},
         "1one,2two,3again",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = app();
        runInARow(*s, c.statements);
        // Another session's call ends the hold: its undo is written now.
        auto other = app();
        EXPECT_EQ(rowsOf(*other), "1one,2two,3three");
        EXPECT_EQ(rowsOf(*s), c.inside);
        if (!c.afterSavepoint.isEmpty()) {
            run(*s, "rollback to savepoint p");
            EXPECT_EQ(rowsOf(*s), c.afterSavepoint);
        }
        s->rollback();
        EXPECT_EQ(rowsOf(*s), "1one,2two,3three");
        EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
    }
}

// A COMMIT that does not wait for the disk ends its transaction for good: what
// the session does after it inside the same run of calls, rolled back while
// still held or after another session's call ended the hold, leaves it.
TEST_F(HeldWrites, ACommitThatDoesNotWaitForTheDiskOutlivesTheNextRollback)
{
    struct Case
    {
        const char* what;
        bool othersLookFirst; // another session's call ends the hold before the rollback
    };
    const Case cases[] = {{"rolled back while held", false}, {"rolled back after the hold ended", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = app();
        runInARow(*s, {"update app.t set v = 'a' where id = 1", "insert into app.t values (4, 'four')",
                       "commit write nowait", "update app.t set v = 'b' where id = 1",
                       "delete from app.t where id = 4"});
        if (c.othersLookFirst) {
            auto other = app();
            EXPECT_EQ(rowsOf(*other), "1a,2two,3three,4four");
        }
        s->rollback();
        EXPECT_EQ(rowsOf(*s), "1a,2two,3three,4four");
        auto after = app();
        EXPECT_EQ(rowsOf(*after), "1a,2two,3three,4four");
        run("update app.t set v = 'one' where id = 1");
        run("delete from app.t where id = 4");
        run("commit");
    }
}
