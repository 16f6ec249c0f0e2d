// Row and table locks between sessions on their own threads: waits, NOWAIT,
// deadlocks, reserved keys and the lock views.
#include "StateFixture.h"

#include <QThread>
#include <chrono>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

class Locks : public StateFixture
{
protected:
    int sidOf(ora::Connection& c) { return c.info().sid; }
};

bool stillWaiting(std::future<int>& f)
{
    return f.wait_for(150ms) == std::future_status::timeout;
}

} // namespace

TEST_F(Locks, WriterWaitsForTheHolderAndThenSeesItsChange)
{
    auto holder = app();
    auto writer = app();
    run(*holder, "update app.t set v = 'held' where id = 1");
    std::future<int> update = inThread(*writer, "update app.t set v = v || '+' where id = 1");
    ASSERT_TRUE(waitsForLock(sidOf(*writer)));
    EXPECT_TRUE(stillWaiting(update));
    // Other rows stay free.
    EXPECT_EQ(errorOf(*holder, "update app.t set v = 'free' where id = 2"), 0);
    holder->commit();
    EXPECT_EQ(update.get(), 0);
    writer->commit();
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "held+");
}

TEST_F(Locks, LockedReadsPreventLostUpdates)
{
    run("create table app.counter (id number primary key, n number)");
    run("insert into app.counter values (1, 0)");
    sys().commit();
    constexpr int kRounds = 15;
    auto work = [this] {
        auto s = app();
        for (int i = 0; i < kRounds; ++i) {
            const int n = value(*s, "select n from app.counter where id = 1 for update").toInt();
            run(*s, QString("update app.counter set n = %1 where id = 1").arg(n + 1));
            s->commit();
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(scalar("select n from app.counter"), QString::number(3 * kRounds));
}

TEST_F(Locks, NowaitFailsAtOnce)
{
    auto holder = app();
    auto other = app();
    run(*holder, "update app.t set v = 'held' where id = 2");
    EXPECT_EQ(errorOf(*other, "select * from app.t where id = 2 for update nowait"), 54);
    EXPECT_EQ(errorOf(*other, "lock table app.t in exclusive mode nowait"), 54);
    EXPECT_EQ(errorOf(*other, "lock table app.t in row exclusive mode nowait"), 0);
    EXPECT_EQ(errorOf(*other, "lock table app.t in share mode nowait"), 54);
    holder->rollback();
    other->rollback();
    // An exclusive table lock keeps writers of every row out.
    run(*holder, "lock table app.t in exclusive mode nowait");
    EXPECT_EQ(errorOf(*other, "lock table app.t in row share mode nowait"), 54);
    std::future<int> insert = inThread(*other, "insert into app.t values (9, 'nine')");
    ASSERT_TRUE(waitsForLock(sidOf(*other)));
    holder->commit();
    EXPECT_EQ(insert.get(), 0);
}

TEST_F(Locks, WaitGivesUpAfterItsSeconds)
{
    auto holder = app();
    auto other = app();
    run(*holder, "update app.t set v = 'held' where id = 2");
    // On threads of their own: a wait for a session of the same thread is a deadlock.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(inThread(*other, "select * from app.t where id = 2 for update wait 1").get(), 30006);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(inThread(*other, "lock table app.t in exclusive mode wait 0").get(), 30006);
    EXPECT_EQ(inThread(*other, "select * from app.t where id = 1 for update wait 0").get(), 0) << "a free row";
    // A holder that ends within the time lets the statement through.
    std::future<int> locked = inThread(*other, "select * from app.t where id = 2 for update wait 600");
    ASSERT_TRUE(waitsForLock(sidOf(*other)));
    holder->rollback();
    EXPECT_EQ(locked.get(), 0);
    other->rollback();
}

TEST_F(Locks, DeadlockFailsOneStatementAndKeepsItsTransaction)
{
    auto a = app();
    auto b = app();
    run(*a, "update app.t set v = 'a' where id = 1");
    run(*b, "update app.t set v = 'b' where id = 2");
    std::future<int> aWaits = inThread(*a, "update app.t set v = 'a' where id = 2");
    ASSERT_TRUE(waitsForLock(sidOf(*a)));
    std::future<int> bWaits = inThread(*b, "update app.t set v = 'b' where id = 1");
    EXPECT_EQ(bWaits.get(), 60);
    EXPECT_TRUE(stillWaiting(aWaits));
    // b's earlier change is still its own; once b ends, a goes on.
    EXPECT_EQ(value(*b, "select v from app.t where id = 2"), "b");
    b->rollback();
    EXPECT_EQ(aWaits.get(), 0);
    a->commit();
    EXPECT_EQ(scalar("select v from app.t where id = 2"), "a");
}

TEST_F(Locks, WaitingForAnotherSessionOfTheSameThreadIsADeadlock)
{
    auto a = app();
    auto b = app();
    run(*a, "update app.t set v = 'a' where id = 1");
    EXPECT_EQ(errorOf(*b, "update app.t set v = 'b' where id = 1"), 60);
}

TEST_F(Locks, LockViewsShowHolderAndWaiter)
{
    auto holder = app();
    auto waiter = app();
    run(*holder, "update app.t set v = 'held' where id = 3");
    std::future<int> update = inThread(*waiter, "delete from app.t where id = 3");
    ASSERT_TRUE(waitsForLock(sidOf(*waiter)));
    const QString h = QString::number(sidOf(*holder)), w = QString::number(sidOf(*waiter));

    auto lockRow = [&](const QString& sid, const char* type) {
        const auto rows = run(QString("select id1, id2, lmode, request, block from v$lock where sid = %1 "
                                      "and type = '%2' order by lmode desc")
                                  .arg(sid, type));
        return rows.empty() ? std::vector<QString>{} : texts(rows.front());
    };
    const std::vector<QString> held = lockRow(h, "TX");
    const std::vector<QString> wanted = lockRow(w, "TX");
    ASSERT_EQ(held.size(), 5u);
    ASSERT_EQ(wanted.size(), 5u);
    EXPECT_EQ(held[0], wanted[0]); // the same transaction: ID1 ...
    EXPECT_EQ(held[1], wanted[1]); // ... and ID2
    EXPECT_EQ(held[2], "6");       // held exclusively
    EXPECT_EQ(held[4], "1");       // and blocking
    EXPECT_EQ(wanted[2], "0");     // requested, not held
    EXPECT_EQ(wanted[3], "6");
    EXPECT_EQ(lockRow(h, "TM")[2], "3"); // row exclusive on the table
    EXPECT_EQ(scalar(QString("select blocking_session from v$session where sid = %1").arg(w)), h);
    EXPECT_EQ(scalar(QString("select row_wait_obj# from v$session where sid = %1").arg(w)),
              scalar("select object_id from dba_objects where owner = 'APP' and object_name = 'T'"));

    // The lock list of the monitor (rollback segment of each transaction lock).
    const auto chain = run("select l.sid, r.name from v$lock l, v$process p, v$rollname r"
                           "    where l.sid=p.pid(+)"
                           "    AND   trunc(l.id1(+)/65536)=r.usn"
                           "    AND   l.type(+)='TX'"
                           "    AND l.lmode(+)=6"
                           " order by r.name");
    bool holderListed = false;
    for (const ora::Row& r : chain)
        holderListed = holderListed || text(r[0]) == h;
    EXPECT_TRUE(holderListed);
    // Objects of the open transactions.
    EXPECT_EQ(scalar(QString("select count(*) from v$transaction t, v$locked_object o, v$session s "
                             "where t.xidsqn = o.xidsqn and s.saddr = t.ses_addr and s.sid = %1")
                         .arg(h)),
              "1");
    holder->commit();
    EXPECT_EQ(update.get(), 0);
    EXPECT_EQ(scalar(QString("select count(*) from v$lock where sid = %1 and request > 0").arg(w)), "0");
}

TEST_F(Locks, AChainOfWaitsShowsWhoBlocksWhom)
{
    // first holds row 1; second holds row 2 and waits for row 1; third waits for row 2.
    auto first = app();
    auto second = app();
    auto third = app();
    run(*first, "update app.t set v = 'first' where id = 1");
    run(*second, "update app.t set v = 'second' where id = 2");
    std::future<int> secondWaits = inThread(*second, "update app.t set v = 'second' where id = 1");
    ASSERT_TRUE(waitsForLock(sidOf(*second)));
    std::future<int> thirdWaits = inThread(*third, "delete from app.t where id = 2");
    ASSERT_TRUE(waitsForLock(sidOf(*third)));
    const QString a = QString::number(sidOf(*first)), b = QString::number(sidOf(*second)),
                  c = QString::number(sidOf(*third));

    // Each waiter requests the TX lock its blocker holds exclusively.
    const QString waitsFor = "select h.sid from v$lock w, v$lock h where w.sid = %1 and w.request = 6 "
                             "and h.type = 'TX' and h.lmode = 6 and h.id1 = w.id1 and h.id2 = w.id2";
    EXPECT_EQ(scalar(waitsFor.arg(b)), a);
    EXPECT_EQ(scalar(waitsFor.arg(c)), b);
    EXPECT_EQ(scalar("select count(*) from v$lock where sid = " + a + " and type = 'TX' and block = 1"), "1");
    // The one in the middle both holds a blocking lock and waits.
    EXPECT_EQ(scalar("select count(*) from v$lock where sid = " + b + " and type = 'TX' and block = 1"), "1");
    EXPECT_NE(scalar("select lockwait from v$session where sid = " + b), "<null>");
    EXPECT_EQ(scalar("select lockwait from v$session where sid = " + a), "<null>");
    EXPECT_EQ(scalar("select blocking_session from v$session where sid = " + c), b);

    // The chain unwinds from its head.
    first->commit();
    EXPECT_EQ(secondWaits.get(), 0);
    EXPECT_TRUE(stillWaiting(thirdWaits));
    second->commit();
    EXPECT_EQ(thirdWaits.get(), 0);
    third->commit();
    EXPECT_EQ(scalar("select count(*) from v$lock where request > 0"), "0");
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "second");
}

TEST_F(Locks, ReservedKeysMakeWritersOfTheSameKeyWait)
{
    auto a = app();
    auto b = app();
    run(*a, "delete from app.t where id = 2");
    std::future<int> insert = inThread(*b, "insert into app.t values (2, 'again')");
    ASSERT_TRUE(waitsForLock(sidOf(*b)));
    // The delete is undone, so the key is taken again.
    a->rollback();
    EXPECT_EQ(insert.get(), 1);

    run(*a, "update app.t set id = 20 where id = 2");
    std::future<int> second = inThread(*b, "insert into app.t values (20, 'twenty')");
    ASSERT_TRUE(waitsForLock(sidOf(*b)));
    a->commit();
    EXPECT_EQ(second.get(), 1);
    EXPECT_EQ(errorOf(*b, "insert into app.t values (2, 'two again')"), 0);
}

TEST_F(Locks, KeysInsertedByAnOpenTransactionMakeWritersOfTheSameKeyWait)
{
    run("create table app.child (id number primary key, t_id number references app.t)");
    auto a = app();
    auto b = app();
    // Rolled back: the key was never taken; committed: it is a duplicate.
    for (const bool commit : {false, true}) {
        run(*a, "insert into app.t values (7, 'seven')");
        std::future<int> insert = inThread(*b, "insert into app.t select 7, 'again' from dual");
        ASSERT_TRUE(waitsForLock(sidOf(*b)));
        commit ? a->commit() : a->rollback();
        EXPECT_EQ(insert.get(), commit ? 1 : 0);
        b->rollback();
    }
    // A row changed to the key waits as well.
    run(*a, "insert into app.t values (8, 'eight')");
    std::future<int> update = inThread(*b, "update app.t set id = 8 where id = 3");
    ASSERT_TRUE(waitsForLock(sidOf(*b)));
    a->rollback();
    EXPECT_EQ(update.get(), 0);
    b->rollback();
    // A child of a parent another transaction inserted waits for its end.
    run(*a, "insert into app.t values (9, 'nine')");
    std::future<int> child = inThread(*b, "insert into app.child values (1, 9)");
    ASSERT_TRUE(waitsForLock(sidOf(*b)));
    a->rollback();
    EXPECT_EQ(child.get(), 2291);
    // A row only locked or changed elsewhere keeps its key: a duplicate fails at once.
    run(*a, "update app.t set v = 'changed' where id = 1");
    EXPECT_EQ(errorOf(*b, "insert into app.t values (1, 'dup')"), 1);
}

TEST_F(Locks, BreakEndsAWaitWithOra01013)
{
    auto holder = app();
    auto waiter = app();
    run(*holder, "update app.t set v = 'held' where id = 1");
    std::future<int> update = inThread(*waiter, "update app.t set v = 'w' where id = 1");
    ASSERT_TRUE(waitsForLock(sidOf(*waiter)));
    waiter->breakExecution();
    EXPECT_EQ(update.get(), 1013);
    EXPECT_EQ(errorOf(*waiter, "select count(*) from app.t"), 0);
}
