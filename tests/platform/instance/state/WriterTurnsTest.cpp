// Writers of several processes take turns: a session that writes without pause
// or one long statement keeps no one else out for good, a logon and a monitor's
// query need no writer at all, and a write that waits for its turn succeeds.
#include "StateFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

using namespace testing_support;

namespace {

class WriterTurns : public StateFixture
{
protected:
    std::unique_ptr<ChildSession> child() { return std::make_unique<ChildSession>(alias(), "APP", "app"); }
};

} // namespace

TEST_F(WriterTurns, ALogonAndAMonitorGoOnWhileAnotherProcessWritesForLongAndAWriteWaitsForIt)
{
    script(sys(), "grant execute on dbms_lock to app\n/\n"
                  "create or replace function app.slow(v varchar2) return varchar2 is begin "
                  "dbms_lock.sleep(1); return v; end;");
    auto writer = app();
    // Three rows, a second each, all in one statement that holds the writer.
    std::future<int> statement = inThread(*writer, "update app.t set v = app.slow(v)");
    QThread::msleep(300);

    ChildSession other(alias(), "SYSTEM", "manager");
    EXPECT_TRUE(other.ready()) << other.firstLine().toStdString();
    EXPECT_EQ(other.run("select count(*) from v$session where program = 'state_test_helper'"), "ok 1 1");
    EXPECT_EQ(statement.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the logon and the monitor's query waited for the statement";

    // The write of another row waits for the statement, then succeeds.
    EXPECT_EQ(other.run("insert into app.t values (4, 'four')"), "ok 1 <null>");
    EXPECT_EQ(statement.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(other.run("commit"), "ok 0 <null>");
    EXPECT_EQ(statement.get(), 0);
    writer->commit();
    EXPECT_EQ(scalar("select count(*) from app.t"), "4");
}

TEST_F(WriterTurns, AnotherProcessLogsOnAndCommitsWhileASessionUpdatesWithoutPause)
{
    auto streamer = app();
    std::atomic<bool> stop{false};
    std::atomic<int> updates{0};
    std::atomic<int> failures{0};
    QElapsedTimer running;
    running.start();
    // Single-row updates without COMMIT, one right after another, for at most 10 s.
    std::thread stream([&] {
        std::unique_ptr<ora::Statement> st = streamer->prepare("update app.t set v = :v where id = 1");
        while (!stop && running.elapsed() < 10000) {
            ora::BindSet b = binds({{"V", ora::Value(QString::number(updates.load()))}});
            try {
                st->execute(b);
                ++updates;
            } catch (const EOracleError&) {
                ++failures;
            }
        }
    });
    while (updates < 100 && running.elapsed() < 10000)
        QThread::msleep(1);

    auto other = child();
    const bool ready = other->ready();
    const QString updated = other->run("update app.t set v = 'other' where id = 2");
    const QString committed = other->run("commit");
    const bool streamStillRunning = !stop && running.elapsed() < 10000;
    stop = true;
    stream.join();
    streamer->rollback();

    EXPECT_TRUE(ready) << other->firstLine().toStdString();
    EXPECT_EQ(updated, "ok 1 <null>");
    EXPECT_EQ(committed, "ok 0 <null>");
    EXPECT_TRUE(streamStillRunning) << "the other process had its turns only after the stream ended";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(scalar("select v from app.t where id = 2"), "other");
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "one");
}
