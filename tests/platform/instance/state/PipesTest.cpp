// Pipes between sessions and processes, and DBMS_LOCK.SLEEP.
#include "state/Pipes.h"

#include "StateFixture.h"
#include "engine/Instance.h"
#include "engine/Session.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;
namespace pipes = inst::pipes;

namespace {

class Pipes : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        script(sys(), "create user other identified by other\n/\ngrant create session to other");
    }

    std::unique_ptr<inst::Session> session(const char* user, const char* password, bool sysdba = false)
    {
        inst::LogonRequest r;
        r.user = user;
        r.password = password;
        r.sysdba = sysdba;
        return inst::Session::logon(inst::Instance::open(alias()), r);
    }

    static int oraCode(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const inst::OraError& e) {
            return e.code();
        }
        return 0;
    }
};

} // namespace

TEST_F(Pipes, MessagesKeepTheirItemsAndOrder)
{
    auto sender = session("APP", "app");
    auto receiver = session("OTHER", "other");
    pipes::packMessage(*sender, pipes::Item::varchar2("first"));
    pipes::packMessage(*sender, pipes::Item::number(std::int64_t(42)));
    pipes::packMessage(*sender, pipes::Item::number(2.5));
    pipes::packMessage(*sender, pipes::Item::date(2460000.5));
    pipes::packMessage(*sender, pipes::Item::raw(std::string("\x01\x02", 2)));
    pipes::packMessage(*sender, pipes::Item::varchar2(""));
    ASSERT_EQ(pipes::sendMessage(*sender, "Queue", 0), pipes::Success);
    pipes::packMessage(*sender, pipes::Item::varchar2("second"));
    ASSERT_EQ(pipes::sendMessage(*sender, "QUEUE", 0), pipes::Success);

    ASSERT_EQ(pipes::receiveMessage(*receiver, "queue", 0), pipes::Success);
    EXPECT_EQ(pipes::nextItemType(*receiver), pipes::Item::Varchar2);
    EXPECT_EQ(pipes::unpackMessage(*receiver).text, "first");
    EXPECT_EQ(pipes::unpackMessage(*receiver).integer, 42);
    EXPECT_EQ(pipes::unpackMessage(*receiver).real, 2.5);
    EXPECT_EQ(pipes::nextItemType(*receiver), pipes::Item::Date);
    EXPECT_EQ(pipes::unpackMessage(*receiver).julian, 2460000.5);
    EXPECT_EQ(pipes::unpackMessage(*receiver).text, std::string("\x01\x02", 2));
    EXPECT_TRUE(pipes::unpackMessage(*receiver).isNull);
    EXPECT_EQ(pipes::nextItemType(*receiver), 0);
    EXPECT_EQ(oraCode([&] { pipes::unpackMessage(*receiver); }), 6556);

    ASSERT_EQ(pipes::receiveMessage(*receiver, "QUEUE", 0), pipes::Success);
    EXPECT_EQ(pipes::unpackMessage(*receiver).text, "second");
    // An implicit pipe goes when it is empty.
    EXPECT_EQ(pipes::receiveMessage(*receiver, "QUEUE", 0), pipes::TimedOut);
    EXPECT_EQ(scalar("select count(*) from v$db_pipes"), "0");
}

TEST_F(Pipes, ReceiveWaitsForTheTimeOut)
{
    auto receiver = session("APP", "app");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(pipes::receiveMessage(*receiver, "EMPTY", 1), pipes::TimedOut);
    EXPECT_GE(t.elapsed(), 900);

    auto sender = session("APP", "app");
    std::thread late([&] {
        std::this_thread::sleep_for(200ms);
        pipes::packMessage(*sender, pipes::Item::varchar2("late"));
        pipes::sendMessage(*sender, "EMPTY");
    });
    t.restart();
    EXPECT_EQ(pipes::receiveMessage(*receiver, "EMPTY", 10), pipes::Success);
    late.join();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(pipes::unpackMessage(*receiver).text, "late");
}

TEST_F(Pipes, PrivatePipesBelongToTheirUser)
{
    auto owner = session("APP", "app");
    auto stranger = session("OTHER", "other");
    auto dba = session("SYS", "sys", true);
    EXPECT_EQ(pipes::createPipe(*owner, "lock1", 20000), 0);
    EXPECT_EQ(pipes::createPipe(*owner, "lock1"), 0);
    EXPECT_EQ(oraCode([&] { pipes::sendMessage(*stranger, "LOCK1", 0); }), 23322);
    EXPECT_EQ(oraCode([&] { pipes::receiveMessage(*stranger, "LOCK1", 0); }), 23322);
    EXPECT_EQ(oraCode([&] { pipes::removePipe(*stranger, "LOCK1"); }), 23322);
    EXPECT_EQ(pipes::sendMessage(*owner, "LOCK1", 0), pipes::Success);
    EXPECT_EQ(pipes::receiveMessage(*dba, "LOCK1", 0), pipes::Success);

    pipes::createPipe(*stranger, "AUDIT", 8192, false);
    pipes::sendMessage(*stranger, "AUDIT", 0);
    pipes::sendMessage(*stranger, "AUDIT", 0);
    const auto rows =
        run("select p.name, nvl(u.username, 'XXX'), p.type, p.pipe_size from v$db_pipes p, all_users u "
            "where p.ownerid = u.user_id(+) order by p.name");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(texts(rows[0]), (std::vector<QString>{"AUDIT", "XXX", "PUBLIC", "8192"}));
    EXPECT_EQ(texts(rows[1]), (std::vector<QString>{"LOCK1", "APP", "PRIVATE", "20000"}));
    pipes::purge(*owner, "AUDIT");
    EXPECT_EQ(pipes::receiveMessage(*owner, "AUDIT", 0), pipes::TimedOut);
    EXPECT_EQ(pipes::removePipe(*owner, "LOCK1"), 0);
    EXPECT_EQ(pipes::removePipe(*owner, "NO_SUCH_PIPE"), 0);
    EXPECT_EQ(scalar("select name from v$db_pipes"), "AUDIT");
}

TEST_F(Pipes, BufferLimitAndBreak)
{
    auto s = session("APP", "app");
    EXPECT_EQ(oraCode([&] {
                  for (int i = 0; i < 100; ++i)
                      pipes::packMessage(*s, pipes::Item::varchar2(std::string(100, 'x')));
              }),
              6558);
    pipes::resetBuffer(*s);
    std::thread breaker([&] {
        std::this_thread::sleep_for(200ms);
        s->interrupt();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(oraCode([&] { pipes::receiveMessage(*s, "NOTHING", 60); }), 1013);
    breaker.join();
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(Pipes, MessagesCrossProcessesWhileTheSenderKeepsItsTransaction)
{
    run("grant execute on dbms_pipe to app");
    auto other = std::make_unique<ChildSession>(alias(), "APP", "app");
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->run("update app.t set v = 'x' where id = 1"), "ok 1 <null>");
    EXPECT_EQ(other->run("begin dbms_pipe.pack_message('from the child'); "
                         "if dbms_pipe.send_message('REFRESH') <> 0 then null; end if; end;"),
              "ok 0 <null>");
    auto receiver = session("APP", "app");
    ASSERT_EQ(pipes::receiveMessage(*receiver, "REFRESH", 10), pipes::Success);
    EXPECT_EQ(pipes::unpackMessage(*receiver).text, "from the child");
    other->run("rollback");
}

TEST_F(Pipes, SleepWaitsAndBreakEndsIt)
{
    auto s = session("APP", "app");
    QElapsedTimer t;
    t.start();
    pipes::sleep(*s, 0.3);
    EXPECT_GE(t.elapsed(), 280);
    std::thread breaker([&] {
        std::this_thread::sleep_for(100ms);
        s->interrupt();
    });
    t.restart();
    EXPECT_EQ(oraCode([&] { pipes::sleep(*s, 30); }), 1013);
    breaker.join();
    EXPECT_LT(t.elapsed(), 5000);
}
