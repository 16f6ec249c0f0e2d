// A process killed during a large DELETE or UPDATE, or after one before its
// COMMIT: what it committed stays, nothing it did not commit shows, and its
// locks go with it.
#include "StateFixture.h"

#include <QElapsedTimer>
#include <QThread>

using namespace testing_support;

namespace {

constexpr int kRows = 20000;

class Crashes : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        script(sys(), "grant execute on dbms_lock to app\n/\n"
                      "grant execute on dbms_pipe to app\n/\n"
                      // Halfway through a statement it tells the test and sleeps until killed.
                      "create or replace function app.pause_at(id number) return number is s integer; begin "
                      "if id = 10000 then dbms_pipe.pack_message('inside'); s := dbms_pipe.send_message('CRASH'); "
                      "dbms_lock.sleep(60); end if; return id; end;");
    }
};

struct CrashCase
{
    const char* what;
    const char* statement;
    enum
    {
        Inside,     // killed while the statement runs
        Right,      // killed as soon as it returned, before its COMMIT
        Written,    // killed once its undo is in data.db (the hold has ended), before its COMMIT
    } when;
};

const CrashCase kCases[] = {
    {"a DELETE killed while it runs", "delete from app.big where app.pause_at(id) = id", CrashCase::Inside},
    {"an UPDATE killed while it runs", "update app.big set v = 'lost ' || app.pause_at(id)", CrashCase::Inside},
    {"a DELETE killed before its COMMIT", "delete from app.big", CrashCase::Right},
    {"an UPDATE killed before its COMMIT", "update app.big set v = 'lost'", CrashCase::Right},
    {"a DELETE killed after its undo was written", "delete from app.big", CrashCase::Written},
    {"an UPDATE killed after its undo was written", "update app.big set v = 'lost'", CrashCase::Written},
};

} // namespace

TEST_F(Crashes, WhatAKilledProcessCommittedStaysAndNothingElse)
{
    for (const CrashCase& c : kCases) {
        SCOPED_TRACE(c.what);
        run("create table app.big (id number primary key, v varchar2(20))");
        run(QString("insert into app.big select level, 'row' from dual connect by level <= %1").arg(kRows));
        run("commit");

        ChildSession other(alias(), "APP", "app");
        ASSERT_TRUE(other.ready()) << other.firstLine().toStdString();
        EXPECT_EQ(other.run("update app.big set v = 'committed' where id = 7"), "ok 1 <null>");
        EXPECT_EQ(other.run("commit"), "ok 0 <null>");
        other.send(c.statement);
        if (c.when == CrashCase::Inside) {
            run("declare s integer; begin s := dbms_pipe.receive_message('CRASH', 30); end;");
            EXPECT_FALSE(other.hasAnswer());
        } else {
            EXPECT_EQ(other.answer(), QString("ok %1 <null>").arg(kRows));
        }
        if (c.when == CrashCase::Written) {
            // Its transaction shows to others once its undo and locks are in data.db.
            QElapsedTimer t;
            t.start();
            while (scalar("select count(*) from v$transaction") != "1" && t.elapsed() < 10000)
                QThread::msleep(5);
            EXPECT_EQ(scalar("select count(*) from v$locked_object"), "1");
        }
        other.kill();

        // Another process, started anew, sees what was committed and nothing else.
        ChildSession after(alias(), "APP", "app");
        ASSERT_TRUE(after.ready());
        EXPECT_EQ(after.run("select count(*) from app.big where v = 'row'"), QString("ok 1 %1").arg(kRows - 1));
        EXPECT_EQ(after.run("select v from app.big where id = 7"), "ok 1 committed");
        // The killed process's locks are gone: its rows can be written at once.
        EXPECT_EQ(after.run("update app.big set v = 'after'"), QString("ok %1 <null>").arg(kRows));
        EXPECT_EQ(after.run("commit"), "ok 0 <null>");
        EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
        EXPECT_EQ(scalar("select count(*) from app.big where v = 'after'"), QString::number(kRows));
        run("drop table app.big");
    }
}
