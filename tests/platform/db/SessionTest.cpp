#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TestData.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Session, LogsOnWithTheTypedUserAndReportsTheSqlUser)
{
    FakeServer server;
    EXPECT_TRUE(server.session->Connected());
    EXPECT_EQ(server.session->Name(), "osOracle");
    EXPECT_EQ(server.session->LogonUser(), "ZARN");
    EXPECT_EQ(server.session->SessionUser(), "ZARN");

    TOracleSession sysdba;
    sysdba.SetLogonUsername("admin");
    sysdba.SetLogonPassword("secret");
    sysdba.SetLogonDatabase("DEMO");
    sysdba.SetConnectAs(cmSysDBA);
    sysdba.LogOn();
    EXPECT_EQ(sysdba.LogonUser(), "ADMIN");
    EXPECT_EQ(sysdba.SessionUser(), "SYS");
    EXPECT_EQ(TOracleSession::DatabaseAliases(), QStringList({"DEMO", "TEST"}));
}

TEST(Session, RefusedLogonLeavesItDisconnected)
{
    FakeServer server;
    server.session->SetLogonPassword("wrong");
    try {
        server.session->LogOn();
        FAIL() << "logon with a wrong password";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1017);
        EXPECT_EQ(error.Message(), "ORA-01017: invalid username/password; logon denied");
    }
    EXPECT_FALSE(server.session->Connected());
    TOracleQuery query;
    query.SetSession(server.session.get());
    query.SetSQLText("select * from emp");
    EXPECT_THROW(query.Execute(), EOracleError);
}

TEST(Session, TransactionsFollowTheServer)
{
    FakeServer server;
    TOracleQuery update;
    update.SetSession(server.session.get());
    update.SetSQLText("update zarn.emp set NAME = :n where rowid = :r");
    update.DeclareVariable("n", otString);
    update.DeclareVariable("r", otString);
    update.SetVariable("n", "ZOFKA");
    update.SetVariable("r", server.emp().rows[0].first);
    EXPECT_FALSE(server.session->InTransaction());
    update.Execute();
    EXPECT_EQ(update.RowsProcessed(), 1);
    EXPECT_TRUE(server.session->InTransaction());

    server.session->Savepoint("before");
    update.SetVariable("n", "ZALA");
    update.Execute();
    server.session->RollbackToSavepoint("before");
    EXPECT_EQ(server.emp().rows[0].second[1], ora::Value("ZOFKA"));
    server.session->Rollback();
    EXPECT_EQ(server.emp().rows[0].second[1], ora::Value("ANA"));
    EXPECT_FALSE(server.session->InTransaction());
}

TEST(Session, LogOffKeepsFetchedRowsAndReconnects)
{
    FakeServer server;
    TOracleDataSet dataSet;
    dataSet.SetSession(server.session.get());
    dataSet.SetSQLText("select ID, NAME from zarn.emp");
    dataSet.Open();
    server.session->LogOff();
    EXPECT_FALSE(server.session->Connected());
    EXPECT_EQ(dataSet.RecordCount(), 3);
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "ANA");

    server.session->LogOn();
    dataSet.Close();
    dataSet.Open();
    EXPECT_EQ(dataSet.RecordCount(), 3);
}

// Calls from several threads on one session never overlap; a break from another
// thread reaches the running call at once.
TEST(Session, SerialisesCallsAndBreaksWithoutWaiting)
{
    FakeServer server;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    server.db->handler = [&](fake::Connection& connection, const QString& sql,
                             ora::BindSet&) -> std::optional<fake::Result> {
        if (++running > 1) overlapped = true;
        const auto start = std::chrono::steady_clock::now();
        const auto limit = sql.contains("long") ? std::chrono::seconds(10) : std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() - start < limit) {
            if (connection.takeBreak()) {
                --running;
                throw EOracleError(1013, "ORA-01013: user requested cancel of current operation");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        --running;
        return fake::Result{};
    };

    server.session->SetThreadSafe(true);
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            TOracleQuery query;
            query.SetSession(server.session.get());
            query.SetSQLText("begin short; end;");
            for (int n = 0; n < 3; ++n)
                query.Execute();
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_FALSE(overlapped);

    int code = 0;
    std::thread worker([&] {
        TOracleQuery query;
        query.SetSession(server.session.get());
        query.SetSQLText("begin long; end;");
        try {
            query.Execute();
        } catch (const EOracleError& error) {
            code = error.ErrorCode();
        }
    });
    while (running == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(server.session->InTransaction()); // answers without waiting for the call
    server.session->BreakExecution();
    worker.join();
    EXPECT_EQ(code, 1013);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

} // namespace
