// The driver seam as the client layer uses it: statement kinds and bind names,
// errors with their place in the text, fetching in buffers, LOB locators,
// break, and the fault injection of tests.
#include "InstanceFixture.h"

#include "driver/EmbeddedDriver.h"

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <thread>

using namespace testing_support;

namespace {

class Driver : public InstanceFixture
{
};

} // namespace

TEST_F(Driver, PreparedStatementsTellTheirKindAndBinds)
{
    struct Case
    {
        const char* sql;
        ora::StatementKind kind;
        QStringList binds;
    };
    const Case cases[] = {
        {"select :a, :B, :a from dual where 'x' = ':c'", ora::StatementKind::Query, {"A", "B"}},
        {"  (select 1 from dual)", ora::StatementKind::Query, {}},
        {"update t set a = :Desc, b = :desc", ora::StatementKind::Dml, {"DESC"}},
        {"begin:naslednji:=   zarn.getSequence('KA055HC0');end;", ora::StatementKind::PlSql, {"NASLEDNJI"}},
        {"create or replace trigger t before insert on x for each row begin :new.a := 1; end;",
         ora::StatementKind::Ddl, {}},
        {"alter session set nls_date_format='DD.MM.YYYY'", ora::StatementKind::Session, {}},
        {"commit", ora::StatementKind::Transaction, {}},
    };
    for (const Case& c : cases) {
        auto st = sys().prepare(c.sql);
        EXPECT_EQ(st->kind(), c.kind) << c.sql;
        EXPECT_EQ(st->bindNames(), c.binds) << c.sql;
    }
}

TEST_F(Driver, ErrorsCarryCodeTextAndPlaceOfTheFailingToken)
{
    try {
        run(sys(), "select *\r\n  from dual\r\n where nosuch = 1");
        FAIL();
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.ErrorCode(), 904);
        EXPECT_EQ(e.Message(), "ORA-00904: \"NOSUCH\": invalid identifier");
        EXPECT_EQ(e.ErrorOffset(), 30);
        EXPECT_EQ(e.ErrorLine(), 3);
        EXPECT_EQ(e.ErrorColumn(), 8);
    }
    try {
        run(sys(), "select 'čšž' x from dual;");
        FAIL();
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.ErrorCode(), 911);
        EXPECT_EQ(e.ErrorOffset(), 24); // in characters, not bytes
    }
    EXPECT_EQ(errorOf(sys(), "select :a from dual"), 1008);
}

TEST_F(Driver, FetchesInBuffersAndCountsRowsProcessed)
{
    auto st = sys().prepare("select level n from dual connect by level <= 25");
    ora::BindSet none;
    st->execute(none);
    std::vector<ora::Row> rows;
    EXPECT_EQ(st->fetch(10, rows), 10);
    EXPECT_EQ(st->fetch(10, rows), 10);
    EXPECT_EQ(st->fetch(10, rows), 5);
    EXPECT_EQ(st->fetch(10, rows), 0);
    EXPECT_EQ(st->rowsProcessed(), 25);
    EXPECT_EQ(text(rows[24][0]), "25");
    // Executing again starts over.
    st->execute(none);
    rows.clear();
    EXPECT_EQ(st->fetch(100, rows), 25);
}

// Texts that repeat and texts that never do, in one result: the first share
// what was decoded before, the second stop being looked up; both read right.
TEST_F(Driver, RepeatedAndDistinctTextsReadExactly)
{
    const auto rows = run("select 'k' || mod(level, 7) r, 'n' || level u, decode(mod(level, 3), 0, 'a', 1, 'bb', null) "
                          "x from dual connect by level <= 3000");
    ASSERT_EQ(rows.size(), 3000u);
    for (int i = 0; i < 3000; ++i) {
        const int level = i + 1;
        ASSERT_EQ(text(rows[size_t(i)][0]), "k" + QString::number(level % 7)) << level;
        ASSERT_EQ(text(rows[size_t(i)][1]), "n" + QString::number(level)) << level;
        ASSERT_EQ(text(rows[size_t(i)][2]), level % 3 == 0 ? "a" : level % 3 == 1 ? "bb" : "<null>") << level;
    }
}

TEST_F(Driver, ReturningGivesALocatorThatWritesTheRow)
{
    run("create table x03 (id number primary key, doc clob, pic blob)");
    ora::BindSet b = binds({{"ID", 1}, {"DOC", {}}});
    auto st = sys().prepare("insert into x03 (id, doc) values (:id, empty_clob()) returning doc into :doc");
    st->execute(b);
    ASSERT_TRUE(b["DOC"].value.isLob());
    const auto lob = b["DOC"].value.asLob();
    EXPECT_TRUE(lob->isClob());
    lob->writeText(QString(10000, 'z'));
    EXPECT_EQ(scalar("select length(doc) from x03 where id = 1"), "10000");
    EXPECT_TRUE(sys().inTransaction());
    // A LOB selected reads its content.
    const auto rows = run("select doc from x03");
    ASSERT_TRUE(rows.at(0)[0].isLob());
    EXPECT_EQ(rows[0][0].asLob()->length(), 10000);
}

TEST_F(Driver, BindsOfEveryTypeAndEmptyTextAsNull)
{
    run("create table bt (n number, f number, t varchar2(10), d date, r raw(4), l long)");
    ora::BindSet b = binds({{"N", std::int64_t(4294967296LL * 3)},
                            {"F", 2.25},
                            {"T", ""},
                            {"D", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC)},
                            {"R", QByteArray::fromHex("0a0b")},
                            {"L", QString(6000, 'L')}});
    run(sys(), "insert into bt values (:n, :f, :t, :d, :r, :l)", b);
    const auto rows = run("select n, f, t, d, r, length(l) from bt");
    EXPECT_EQ(texts(rows.at(0)), (std::vector<QString>{"12884901888", "2.25", "<null>", "2024-03-05 07:08:09", "0A0B",
                                                       "6000"}));
    EXPECT_TRUE(rows[0][0].isInt());
    EXPECT_TRUE(rows[0][3].isDate());
}

TEST_F(Driver, BreakEndsTheRunningCallWithOra01013)
{
    auto session = logon("SYS", "sys", true);
    std::atomic<int> code{0};
    std::thread worker([&] {
        try {
            run(*session, "select count(*) from dual connect by level <= 100000000");
        } catch (const EOracleError& e) {
            code = e.ErrorCode();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session->breakExecution();
    worker.join();
    EXPECT_EQ(code.load(), 1013);
    // The session goes on.
    EXPECT_EQ(scalar(*session, "select 1 from dual"), "1");
}

TEST_F(Driver, InjectedFaultsFailTheNextCalls)
{
    auto session = logon("SYS", "sys", true);
    inst::injectFault(*session, 4068, 2);
    EXPECT_EQ(errorOf(*session, "select 1 from dual"), 4068);
    try {
        run(*session, "select 1 from dual");
        FAIL();
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.Message(), "ORA-04068: existing state of packages has been discarded");
    }
    EXPECT_EQ(scalar(*session, "select 1 from dual"), "1");
    inst::injectFaultForUser(alias(), "system", 1555, 1);
    auto system = logon("SYSTEM", "manager");
    EXPECT_EQ(errorOf(*system, "select 1 from dual"), 1555);
    EXPECT_EQ(scalar(*system, "select 1 from dual"), "1");
}

TEST_F(Driver, SessionInfoAndTransactionState)
{
    auto session = logon("sys", "sys", true);
    const ora::SessionInfo info = session->info();
    EXPECT_EQ(info.logonUser, "SYS");
    EXPECT_EQ(info.sqlUser, "SYS");
    EXPECT_EQ(info.database, alias());
    EXPECT_GT(info.sid, 0);
    run(*session, "create table tx (a number)");
    EXPECT_FALSE(session->inTransaction());
    run(*session, "select * from tx");
    EXPECT_FALSE(session->inTransaction());
    run(*session, "alter session set nls_date_format = 'YYYY'");
    EXPECT_FALSE(session->inTransaction());
    run(*session, "insert into tx values (1)");
    EXPECT_TRUE(session->inTransaction());
    session->commit();
    EXPECT_FALSE(session->inTransaction());
    run(*session, "select * from tx for update");
    EXPECT_TRUE(session->inTransaction());
    run(*session, "create table ty (a number)"); // DDL commits first
    EXPECT_FALSE(session->inTransaction());
    EXPECT_THROW(session->rollbackToSavepoint("nosuch"), EOracleError);
    EXPECT_EQ(scalar(*session, "select to_char(to_date('05.03.2024','DD.MM.YYYY')) from dual"), "2024");
    EXPECT_TRUE(ora::currentDriver()->aliases().contains(alias()));
}
