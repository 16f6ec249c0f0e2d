// Executing stored statements on the window thread: kinds, retries, tolerated failures,
// what is written back.
#include "ScriptExecution.h"

#include "QtPrint.h"
#include "RunnerFixture.h"
#include "SchemaNames.h"
#include "ScriptStatements.h"
#include "TOracleQuery.h"
#include "TestHome.h"
#include "driver/EmbeddedDriver.h"

#include <gtest/gtest.h>

namespace {

class ScriptExecutionTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        query.SetSession(&session);
        settings.session = &session;
        settings.logonUser = QStringLiteral("ADMIN");
        settings.scriptFolder = testing_support::testHome();
    }

    // Stores the statement as row 1 of a script of its own and executes it.
    ScriptExecution::Outcome execute(const QString& text)
    {
        const QString script = QStringLiteral("R%1").arg(++scripts_);
        storeRows(script, QStringLiteral("N"), {text});
        last = stored(script).front();
        const ScriptExecution::Outcome outcome = ScriptExecution::runRow(query, last, settings);
        last = stored(script).front();
        return outcome;
    }

    // The next calls of the session fail with the error.
    void failNextCalls(int code, int count)
    {
        const auto lock = session.Lock();
        inst::injectFault(session.Connection(), code, count);
    }

    TOracleQuery query;
    ScriptExecution::Settings settings;
    ScriptStore::Row last; // the executed row as stored afterwards

private:
    int scripts_ = 0;
};

TEST(ScriptStatements, ToleratedFailures)
{
    const std::pair<const char*, bool> cases[] = {
        {"drop table zarn.tmp_work", true},
        {"DROP TABLE ZARN.KA000HED", false},
        {"alter table x drop constraint y", true},
        {"drop index zarn.i1", true},
        {"drop table zarn.t cascade constraints -- drop index", false},
        {"create table tmp_x (a number)", false},
    };
    for (const auto& [text, tolerated] : cases)
        EXPECT_EQ(ScriptStatements::DopustnaNapaka(QString::fromLatin1(text)), tolerated) << text;
}

TEST(ScriptStatements, BlocksAreCutAfterTheirFinalEnd)
{
    const std::pair<const char*, const char*> cases[] = {
        {"begin\n  null;\nend;\n/\n", "begin\n  null;\nend;"},
        {"begin null; END x;\n\n", "begin null; END x;"},
        {"update t set a = 1;\n/\n", "update t set a = 1;\n/\n"},
        {"no semicolon at all", "no semicolon at all"},
    };
    for (const auto& [text, cut] : cases)
        EXPECT_EQ(ScriptStatements::f_pocistiNiz(QString::fromLatin1(text)), QString::fromLatin1(cut))
            << text;
}

TEST_F(ScriptExecutionTest, StatementsRunAndTheirOutcomeIsCommitted)
{
    const ScriptExecution::Outcome done = execute("create table zarn.made (a number)");
    EXPECT_TRUE(done.succeeded);
    EXPECT_EQ(last.status, "X");
    EXPECT_EQ(last.error, "");
    EXPECT_EQ(scalar("select count(*) from all_tables where owner='ZARN' and table_name='MADE'"), "1");
    EXPECT_FALSE(session.InTransaction());

    const ScriptExecution::Outcome failed = execute("insert into zarn.nothing values (1)");
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(last.status, "E");
    EXPECT_TRUE(last.error.startsWith("ORA-00942")) << last.error.toStdString();
}

TEST_F(ScriptExecutionTest, DroppedTemporaryTablesAreToleratedButStayFailed)
{
    EXPECT_TRUE(execute("drop table zarn.tmp_gone").succeeded);
    EXPECT_EQ(last.status, "E");
    EXPECT_FALSE(execute("drop table zarn.gone").succeeded);
    EXPECT_EQ(last.status, "E");
}

TEST_F(ScriptExecutionTest, PackageStateAndSnapshotErrorsAreRetried)
{
    struct Case
    {
        int code;
        int failures;
        const char* status;
    };
    // Once more for ORA-04068, four more times for ORA-01555.
    for (const Case& c : {Case{4068, 1, "X"}, Case{4068, 2, "E"}, Case{1555, 4, "X"}, Case{1555, 5, "E"}}) {
        sql("create table zarn.retry (a number)");
        storeRows(QStringLiteral("RETRY"), QStringLiteral("N"),
                  {QStringLiteral("insert into zarn.retry values (1)")});
        const ScriptStore::Row row = stored("RETRY").front();
        failNextCalls(c.code, c.failures);
        ScriptExecution::runRow(query, row, settings);
        const ScriptStore::Row after = stored("RETRY").front();
        EXPECT_EQ(after.status, c.status) << c.code << " x" << c.failures;
        EXPECT_EQ(after.status == "X", after.error.isEmpty()) << c.code << " x" << c.failures;
        EXPECT_EQ(scalar("select count(*) from zarn.retry"), after.status == "X" ? "1" : "0");
        sql("drop table zarn.retry");
        session.Commit();
        ScriptStore::remove(session, {QStringLiteral("RETRY")});
        session.Commit();
    }
}

TEST_F(ScriptExecutionTest, FileBlocksRunTheirFileAsOneStatement)
{
    writeFile("make.sql", "create table zarn.from_file (a number)\r\n");
    EXPECT_TRUE(execute("#PL/SQL#make.sql").succeeded);
    EXPECT_EQ(last.status, "X");
    EXPECT_EQ(scalar("select count(*) from all_tables where table_name='FROM_FILE'"), "1");

    EXPECT_FALSE(execute("#PL/SQL# missing.sql").succeeded);
    EXPECT_EQ(last.status, "E");
    EXPECT_EQ(last.error, "missing.sql  DOESN'T  EXISTS !");
}

TEST_F(ScriptExecutionTest, FileBlocksOfMultiInstallationRunsGetTheInstallationsSchemaNames)
{
    sql("create user vudo3 identified by vudo3");
    sql("grant connect, resource to vudo3");
    settings.rewriteSchemas = [](const QString& text) {
        return SchemaNames::zamenjave(text, QStringLiteral("SKRIPTA"), QStringLiteral("VUDO3"),
                                      QStringLiteral("FKVB3"));
    };
    writeFile("make.sql", "create table ZARN.HOSTED (a number)");
    EXPECT_TRUE(execute("#PL/SQL#make.sql").succeeded);
    EXPECT_EQ(scalar("select owner from all_tables where table_name='HOSTED'"), "VUDO3");
}

TEST_F(ScriptExecutionTest, ForeignKeySwitchesActOnTheKeysThatReferenceTheTable)
{
    sql("create table zarn.a_very_long_parent_table_name (id number primary key)");
    sql("create table zarn.child1 (p number constraint fk_child1 references "
        "zarn.a_very_long_parent_table_name)");
    sql("create table zarn.child2 (p number constraint fk_child2 references "
        "zarn.a_very_long_parent_table_name)");
    sql("create table zarn.lone (id number primary key)");

    EXPECT_TRUE(execute("#DISABLE# ZARN.A_VERY_LONG_PARENT_TABLE_NAME").succeeded);
    EXPECT_EQ(last.status, "X");
    EXPECT_EQ(constraintStatus("ZARN", "FK_CHILD1"), "DISABLED");
    EXPECT_EQ(constraintStatus("ZARN", "FK_CHILD2"), "DISABLED");

    // The owner is the logon user when the name has none.
    sql("create table admin.parent (id number primary key)");
    sql("create table admin.child (p number constraint fk_admin references admin.parent)");
    sql("alter table admin.child disable constraint fk_admin");
    EXPECT_TRUE(execute("#ENABLE#parent").succeeded);
    EXPECT_EQ(constraintStatus("ADMIN", "FK_ADMIN"), "ENABLED");

    EXPECT_TRUE(execute("#ENABLE#ZARN.LONE").succeeded);
    EXPECT_EQ(last.status, "X");

    // A key that cannot be enabled again is reported, not passed over.
    sql("insert into zarn.child1 values (42)");
    EXPECT_FALSE(execute("#ENABLE#zarn.a_very_long_parent_table_name").succeeded);
    EXPECT_EQ(last.status, "E");
    EXPECT_TRUE(last.error.contains("ORA-02298")) << last.error.toStdString();
    EXPECT_EQ(constraintStatus("ZARN", "FK_CHILD2"), "ENABLED");
}

TEST_F(ScriptExecutionTest, AStoredSwitchOfTheBusinessSchemaActsOnTheInstallation)
{
    for (const char* owner : {"zarn", "admin"}) {
        sql(QStringLiteral("create table %1.parent (id number primary key)").arg(owner));
        sql(QStringLiteral("create table %1.child (p number constraint fk_%1 references %1.parent)").arg(owner));
    }
    settings.rewriteSchemas = [](const QString& text) {
        return SchemaNames::zamenjave(text, QStringLiteral("SKRIPTA"), QStringLiteral("ADMIN"),
                                      QStringLiteral("FKVB3"));
    };
    const ScriptExecution::Outcome outcome = execute("#DISABLE#ZARN.PARENT");
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(constraintStatus("ADMIN", "FK_ADMIN"), "DISABLED");
    EXPECT_EQ(constraintStatus("ZARN", "FK_ZARN"), "ENABLED");
    ASSERT_EQ(outcome.disabledKeys.size(), 1u);
    EXPECT_EQ(outcome.disabledKeys.front().name, "FK_ADMIN");
    EXPECT_TRUE(execute("#ENABLE#ZARN.PARENT").succeeded);
    EXPECT_EQ(constraintStatus("ADMIN", "FK_ADMIN"), "ENABLED");
}

TEST_F(ScriptExecutionTest, LongStatementsRunWhole)
{
    const QString text = "select 1 from dual /* " + QString(40000, u'x') + " */";
    EXPECT_TRUE(execute(text).succeeded);
    EXPECT_EQ(last.status, "X");
    EXPECT_EQ(last.text, text);
}

TEST_F(ScriptExecutionTest, ResultTextsAreCutToWhatTheStoreHolds)
{
    storeRows(QStringLiteral("LONG"), QStringLiteral("N"), {QStringLiteral("select 1 from dual")});
    const ScriptStore::Row row = stored("LONG").front();
    ScriptExecution::writeBack(session, row.rowId, {QStringLiteral("E"), QString(3000, u'x'), false});
    EXPECT_EQ(stored("LONG").front().error.size(), ScriptStore::kErrorLength);
}

} // namespace
