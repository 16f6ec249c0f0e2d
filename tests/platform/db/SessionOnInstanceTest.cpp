#include "ClientInstanceFixture.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST_F(ClientInstanceFixture, LogsOnWithTheTypedNameAndListsTheAliases)
{
    EXPECT_TRUE(session.Connected());
    EXPECT_EQ(session.LogonUser(), "ZARN");
    EXPECT_EQ(session.SessionUser(), "ZARN");
    EXPECT_GT(session.SessionId(), 0);
    EXPECT_TRUE(TOracleSession::DatabaseAliases().contains(alias()));

    TOracleSession sysdba;
    sysdba.SetLogonUsername("sys");
    sysdba.SetLogonPassword("sys");
    sysdba.SetLogonDatabase(alias());
    sysdba.SetConnectAs(cmSysDBA);
    sysdba.LogOn();
    EXPECT_EQ(sysdba.LogonUser(), "SYS");
    EXPECT_EQ(sysdba.SessionUser(), "SYS");

    TOracleSession refused;
    refused.SetLogonUsername("zarn");
    refused.SetLogonPassword("wrong");
    refused.SetLogonDatabase(alias());
    try {
        refused.LogOn();
        FAIL() << "a wrong password logged on";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.Message(), "ORA-01017: invalid username/password; logon denied");
    }
    EXPECT_FALSE(refused.Connected());
}

struct TransactionsOnInstance : ClientInstanceFixture
{
    void setName(TOracleSession& on, int id, const QString& name)
    {
        TOracleQuery update;
        update.SetSession(&on);
        update.SetSQLText("update emp set name = :name where id = :id");
        update.DeclareVariable("name", otString);
        update.DeclareVariable("id", otInteger);
        update.SetVariable("name", name);
        update.SetVariable("id", id);
        update.Execute();
    }
};

TEST_F(TransactionsOnInstance, RollbackAndSavepointsUndoWhatOthersNeverSaw)
{
    setName(session, 1, "ZOFKA");
    session.Savepoint("before");
    setName(session, 2, "ZALA");
    EXPECT_EQ(zarnColumn("select name from emp order by id"), QStringList({"ANA", "BOR", "CIRIL"}));
    session.RollbackToSavepoint("before");
    EXPECT_TRUE(session.InTransaction());
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from emp order by id"), QStringList({"ZOFKA", "BOR", "CIRIL"}));

    setName(session, 3, "CENE");
    session.Rollback();
    EXPECT_FALSE(session.InTransaction());
    setName(session, 2, "BINE");
    session.LogOff(); // the server rolls back an open transaction
    EXPECT_EQ(zarnColumn("select name from emp order by id"), QStringList({"ZOFKA", "BOR", "CIRIL"}));
}

TEST_F(TransactionsOnInstance, FailedApplyLeavesNothingWrittenAndKeepsTheCache)
{
    TOracleDataSet dataSet;
    dataSet.SetSession(&session);
    dataSet.SetSQLText("select rowid, id, name from emp order by id");
    dataSet.Open();
    dataSet.SetCachedUpdates(true);
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("ANJA");
    dataSet.Post();
    dataSet.Last();
    dataSet.Edit();
    dataSet.FieldByName("ID").SetAsInteger(1); // the second write breaks the key
    dataSet.Post();

    try {
        session.ApplyUpdates({&dataSet}, true);
        FAIL() << "a duplicate key was applied";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1);
    }
    EXPECT_TRUE(dataSet.UpdatesPending());
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from emp order by id"), QStringList({"ANA", "BOR", "CIRIL"}));
    dataSet.First();
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "ANJA");

    // Mended, the same cache applies.
    dataSet.Last();
    dataSet.Edit();
    dataSet.FieldByName("ID").SetAsInteger(4);
    dataSet.Post();
    session.ApplyUpdates({&dataSet}, true);
    EXPECT_EQ(zarnColumn("select id || name from emp order by id"), QStringList({"1ANJA", "2BOR", "4CIRIL"}));
}

TEST_F(TransactionsOnInstance, BreakReachesAWriterWaitingForARowLock)
{
    const auto holder = newSession();
    setName(*holder, 1, "HELD");
    session.SetThreadSafe(true);
    std::atomic<bool> done{false};
    int code = 0;
    std::thread waiter([&] {
        try {
            setName(session, 1, "WAITED");
        } catch (const EOracleError& error) {
            code = error.ErrorCode();
        }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session.BreakExecution();
    }
    waiter.join();
    EXPECT_EQ(code, 1013);
    holder->Rollback();
    EXPECT_EQ(zarnColumn("select name from emp where id = 1"), QStringList{"ANA"});
}

} // namespace
