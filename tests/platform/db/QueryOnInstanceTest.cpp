#include "ClientInstanceFixture.h"
#include "TLOBLocator.h"
#include "TOracleQuery.h"
#include "ValueText.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testing_support::text;

struct QueryOnInstance : ClientInstanceFixture
{
    void SetUp() override
    {
        ClientInstanceFixture::SetUp();
        query.SetSession(&session);
    }

    TOracleQuery query;
};

TEST_F(QueryOnInstance, DescribesOracleTypesAndReadsTypedValues)
{
    zarnScript("create table kinds (v varchar2(20), c char(5), i number(12), d number(10,2), f number, "
               "dt date, r raw(16), cl clob, bl blob)\n/\n"
               "insert into kinds values ('text', 'ab', 4294967296, 12.34, 0.5, "
               "to_date('07.03.2024 13:14:15', 'DD.MM.YYYY HH24:MI:SS'), hextoraw('0A0B'), 'long text', "
               "null)\n/\n"
               "commit\n/\n");
    query.SetSQLText("select v, c, i, d, f, dt, r, cl, bl from kinds");
    query.Execute();
    ASSERT_EQ(query.FieldCount(), 9);
    const std::vector<std::pair<ora::DataType, TDBFieldType>> expected = {
        {ora::DataType::Varchar2, ftString}, {ora::DataType::Char, ftString},
        {ora::DataType::Number, ftInteger},  {ora::DataType::Number, ftFloat},
        {ora::DataType::Number, ftFloat},    {ora::DataType::Date, ftDateTime},
        {ora::DataType::Raw, ftBlob},        {ora::DataType::Clob, ftMemo},
        {ora::DataType::Blob, ftBlob},
    };
    for (int i = 0; i < query.FieldCount(); ++i) {
        EXPECT_EQ(query.FieldOracleType(i), expected[i].first) << query.FieldName(i).toStdString();
        EXPECT_EQ(query.FieldType(i), expected[i].second) << query.FieldName(i).toStdString();
    }
    EXPECT_EQ(query.FieldSize(0), 20);
    EXPECT_EQ(query.FieldSize(1), 5);

    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.FieldAsString("V"), "text");
    EXPECT_EQ(query.FieldAsString("C"), "ab"); // CHAR blanks trimmed
    EXPECT_EQ(query.FieldAsInteger("I"), std::int64_t(4294967296));
    EXPECT_DOUBLE_EQ(query.FieldAsFloat("D"), 12.34);
    EXPECT_EQ(query.FieldAsString("F"), "0.5");
    EXPECT_EQ(query.FieldAsDate("DT"), ora::naiveDateTime(QDate(2024, 3, 7), QTime(13, 14, 15)));
    EXPECT_EQ(query.FieldAsString("DT"), "07.03.24"); // the session's DD.MM.RR
    EXPECT_EQ(query.Field("R"), ora::Value(QByteArray::fromHex("0A0B")));
    EXPECT_EQ(query.FieldAsString("CL"), "long text");
    EXPECT_TRUE(query.FieldIsNull("BL"));
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RowsProcessed(), 1);

    // Computed numbers read as the server writes them.
    query.SetSQLText("select 0.1 + 0.2, to_char(0.1 + 0.2), 1 / 3, to_char(1 / 3) from dual");
    query.Execute();
    EXPECT_EQ(query.FieldAsString(0), "0.3");
    EXPECT_EQ(query.FieldAsString(1), ".3");
    EXPECT_EQ(query.FieldAsString(2), "0" + query.FieldAsString(3));
}

TEST_F(QueryOnInstance, BindsOfEveryTypeReachTheTableAndComeBack)
{
    zarnScript("create table kinds (v varchar2(20), i number(12), f number, dt date, r raw(16), cl clob, "
               "bl blob, lg long)\n/\n");
    const QString longText = QString(5000, u'x') + u'č';
    query.SetSQLText("insert into kinds values (:v, :i, :f, :dt, :r, :cl, :bl, :lg)");
    const std::vector<std::pair<QString, TOracleType>> declared = {
        {"v", otString}, {"i", otInteger}, {"f", otFloat}, {"dt", otDate},
        {"r", otRaw},    {"cl", otCLOB},   {"bl", otBLOB}, {"lg", otLong}};
    for (const auto& [name, type] : declared)
        query.DeclareVariable(name, type);
    query.SetVariable("v", "ščž");
    query.SetVariable("i", "4294967297");
    query.SetVariable("f", 0.125);
    query.SetVariable("dt", "29.02.24"); // read in the session's format
    query.SetVariable("r", QByteArray::fromHex("00FF10"));
    query.SetVariable("cl", longText);
    query.SetVariable("bl", QByteArray::fromHex("DEADBEEF"));
    query.SetVariable("lg", longText);
    query.Execute();
    EXPECT_EQ(query.RowsProcessed(), 1);

    // Values persist: a second execution with only V changed, "" as NULL.
    query.SetVariable("v", "");
    query.SetVariable("i", 7);
    query.Execute();
    session.Commit();

    const auto rows = run(zarn(), "select v, i, f, to_char(dt, 'YYYY-MM-DD'), rawtohex(r), length(cl), "
                                  "i * 2, bl from kinds order by i desc");
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<QString> first = testing_support::texts(rows[0]);
    EXPECT_EQ(
        std::vector<QString>(first.begin(), first.begin() + 7),
        (std::vector<QString>{"ščž", "4294967297", ".125", "2024-02-29", "00FF10", "5001", "8589934594"}));
    ASSERT_TRUE(rows[0][7].isLob());
    EXPECT_EQ(rows[0][7].asLob()->readBytes(), QByteArray::fromHex("DEADBEEF"));
    EXPECT_EQ(text(rows[1][0]), "<null>");

    // One bind used twice, and a query that finds rows by typed binds.
    TOracleQuery find;
    find.SetSession(&session);
    find.SetSQLText("select v, lg from kinds where i = :i or f = :i * 0 + :f and dt = :dt");
    find.DeclareVariable("i", otInteger);
    find.DeclareVariable("f", otFloat);
    find.DeclareVariable("dt", otDate);
    find.SetVariable("i", "4294967297");
    find.SetVariable("f", 0.125);
    find.SetVariable("dt", ora::naiveDateTime(QDate(2024, 2, 29)));
    find.Execute();
    int count = 0;
    for (; !find.Eof(); find.Next(), ++count)
        EXPECT_EQ(find.FieldAsString("LG"), longText);
    EXPECT_EQ(count, 2);
}

TEST_F(QueryOnInstance, ExactNumbersRoundTripThroughBinds)
{
    zarnScript("create table money (m number(18,2), n number)\n/\n");
    const ora::Value cents(ora::DecimalText{"123456789012345.67"});
    const ora::Value third(ora::DecimalText{".3333333333333333333333333333333333333333"});
    query.SetSQLText("insert into money values (:m, :n)");
    query.DeclareVariable("m", otFloat);
    query.DeclareVariable("n", otFloat);
    query.SetVariable("m", cents);
    query.SetVariable("n", "0.3333333333333333333333333333333333333333"); // typed: read exactly
    query.Execute();
    session.Commit();

    query.SetSQLText("select m, n, m * 2, n * 3 from money");
    query.Execute();
    EXPECT_EQ(query.Field("M"), cents);
    EXPECT_EQ(query.Field("N"), third);
    EXPECT_EQ(query.FieldAsString("M"), "123456789012345.67");
    EXPECT_EQ(query.FieldAsString(2), "246913578024691.34");
    EXPECT_EQ(query.FieldAsString(3), "0.9999999999999999999999999999999999999999");
    const ora::Value readM = query.Field("M"), readN = query.Field("N");

    // What was read binds again as the same number.
    TOracleQuery find;
    find.SetSession(&session);
    find.SetSQLText("select count(*) c from money where m = :m and n = :n and m > :m - 0.01");
    find.DeclareVariable("m", otFloat);
    find.DeclareVariable("n", otFloat);
    find.SetVariable("m", readM);
    find.SetVariable("n", readN);
    find.Execute();
    EXPECT_EQ(find.FieldAsString("C"), "1");
}

TEST_F(QueryOnInstance, ReturningIntoFillsTheOutVariables)
{
    query.SetSQLText(
        "update emp set salary = salary * 2 where id = :id returning salary, name into :sal, :nm");
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("sal", otFloat);
    query.DeclareVariable("nm", otString);
    query.SetVariable("id", 1);
    query.Execute();
    EXPECT_EQ(query.RowsProcessed(), 1);
    EXPECT_EQ(query.GetVariable("sal"), ora::Value(2401));
    EXPECT_EQ(query.GetVariable("nm"), ora::Value("ANA"));

    TOracleQuery insert;
    insert.SetSession(&session);
    insert.SetSQLText("insert into emp (id, name) values (4, 'DANI') returning rowid into :rid");
    insert.DeclareVariable("rid", otString);
    insert.Execute();
    const ora::Value rowId = insert.GetVariable("rid");
    ASSERT_TRUE(rowId.isText());
    EXPECT_EQ(rowId.asText().size(), 18);

    TOracleQuery byRowId;
    byRowId.SetSession(&session);
    byRowId.SetSQLText("select name from emp where rowid = :rid");
    byRowId.DeclareVariable("rid", otString);
    byRowId.SetVariable("rid", rowId);
    byRowId.Execute();
    ASSERT_FALSE(byRowId.Eof());
    EXPECT_EQ(byRowId.FieldAsString(0), "DANI");
}

TEST_F(QueryOnInstance, LobsAreWrittenThroughTheReturnedLocatorAndReadBack)
{
    zarnScript("create table docs (id number(10), body clob, pic blob)\n/\n");
    const QString body = QStringLiteral("<doc>") + QString(9000, u'ž') + QStringLiteral("</doc>");
    TLOBLocator clob(&session, otCLOB);
    TLOBLocator blob(&session, otBLOB);
    query.SetSQLText("insert into docs (id, body, pic) values (:id, empty_clob(), empty_blob()) "
                     "returning body, pic into :body, :pic");
    query.DeclareVariable("id", otInteger);
    query.DeclareVariable("body", otCLOB);
    query.DeclareVariable("pic", otBLOB);
    query.SetVariable("id", 5);
    query.SetComplexVariable("body", &clob);
    query.SetComplexVariable("pic", &blob);
    query.Execute();
    ASSERT_FALSE(clob.IsNull());
    ASSERT_FALSE(blob.IsNull());
    EXPECT_EQ(clob.Size(), 0);
    clob.SetAsString(body);
    blob.SetAsBytes(QByteArray::fromHex("89504E47"));
    EXPECT_TRUE(session.InTransaction());
    session.Commit();
    clob.Free();
    EXPECT_THROW(clob.AsString(), EDatabaseError);

    EXPECT_EQ(zarnColumn("select length(body) from docs"), QStringList{"9011"});

    TOracleQuery read;
    read.SetSession(&session);
    read.SetSQLText("select body, pic from docs where id = 5");
    read.Execute();
    EXPECT_EQ(read.FieldAsString("BODY"), body);
    ASSERT_TRUE(read.Field("PIC").isLob());
    EXPECT_EQ(read.Field("PIC").asLob()->readBytes(), QByteArray::fromHex("89504E47"));
}

TEST_F(QueryOnInstance, ErrorsCarryTheServerMessageAndWhereTheTokenIs)
{
    struct Case
    {
        QStringList lines;
        int code;
        QString message;
        int line;
        int position;
    };
    const std::vector<Case> cases = {
        {{"select *", "from emp x, dept"}, 942, "ORA-00942: table or view does not exist", 2, 13},
        {{"select id,", "  nosuch", "from emp"}, 904, "ORA-00904: \"NOSUCH\": invalid identifier", 2, 3},
        {{"select id from emp", "where id = = 1"}, 936, "ORA-00936: missing expression", 2, 12},
    };
    for (const Case& c : cases) {
        query.SetSQL(c.lines);
        try {
            query.Execute();
            ADD_FAILURE() << c.lines.join(' ').toStdString() << " ran";
        } catch (const EOracleError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code);
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_EQ(query.ErrorLine(), c.line) << c.lines.join(' ').toStdString();
        EXPECT_EQ(query.ErrorPosition(), c.position) << c.lines.join(' ').toStdString();
    }
    // The session goes on after a failure.
    query.SetSQLText("select count(*) from emp");
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger(0), 3);
}

TEST_F(QueryOnInstance, DateFormatFollowsAlterSession)
{
    EXPECT_EQ(session.DateFormat(), "DD.MM.RR");
    query.SetSQLText("alter session set nls_date_format = 'DD.MM.YYYY HH24:MI'");
    query.Execute();
    EXPECT_EQ(query.StatementType(), ora::StatementKind::Session);
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(session.DateFormat(), "DD.MM.YYYY HH24:MI");

    // The client shows and reads dates as the server converts them.
    TOracleQuery read;
    read.SetSession(&session);
    read.SetSQLText("select hired, to_char(hired) from emp where hired = :d");
    read.DeclareVariable("d", otDate);
    read.SetVariable("d", "01.06.2021 08:30");
    read.Execute();
    ASSERT_FALSE(read.Eof());
    EXPECT_EQ(read.FieldAsString(0), "01.06.2021 08:30");
    EXPECT_EQ(read.FieldAsString(1), "01.06.2021 08:30");

    session.SetDateFormat("YYYY-MM-DD");
    read.Execute();
    EXPECT_EQ(read.FieldAsString(0), "2021-06-01");
    EXPECT_EQ(read.FieldAsString(1), "2021-06-01");
}

TEST_F(QueryOnInstance, TransactionStateFollowsTheServer)
{
    query.SetSQLText("select count(*) from emp");
    query.Execute();
    EXPECT_FALSE(session.InTransaction());
    query.SetSQLText("delete from emp where id > :n");
    query.DeclareVariable("n", otInteger);
    query.SetVariable("n", 1);
    query.Execute();
    EXPECT_EQ(query.RowsProcessed(), 2);
    EXPECT_EQ(query.StatementType(), ora::StatementKind::Dml);
    EXPECT_TRUE(session.InTransaction());
    session.Commit();
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(zarnColumn("select name from emp"), QStringList{"ANA"});
}

TEST_F(QueryOnInstance, BreakFromAnotherThreadCancelsALongQuery)
{
    zarnScript("create table big (id number(10), name varchar2(30))\n/\n"
               "insert into big select level, 'NAME ' || level from dual connect by level <= 2000\n/\n"
               "commit\n/\n");
    session.SetThreadSafe(true);
    std::atomic<bool> done{false};
    int code = 0;
    QString message;
    std::thread worker([&] {
        TOracleQuery longQuery;
        longQuery.SetSession(&session);
        longQuery.SetSQLText("select count(*) from big a, big b, big c");
        try {
            longQuery.Execute();
        } catch (const EOracleError& error) {
            code = error.ErrorCode();
            message = error.Message();
        }
        done = true;
    });
    // The break may come before the query starts; it is repeated until the call ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session.BreakExecution();
    }
    worker.join();
    EXPECT_EQ(code, 1013);
    EXPECT_EQ(message, "ORA-01013: user requested cancel of current operation");

    // The session goes on.
    query.SetSQLText("select count(*) from big");
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger(0), 2000);
}

TEST_F(QueryOnInstance, BreakWhileNothingRunsLeavesOpenCursorsAndLaterCallsAlone)
{
    zarnScript("create table big (id number(10))\n/\n"
               "insert into big select level from dual connect by level <= 500\n/\n"
               "commit\n/\n");
    TOracleQuery open;
    open.SetSession(&session);
    open.SetSQLText("select id from big order by id");
    open.Execute(); // its cursor stays open past the first batch
    session.BreakExecution();

    query.SetSQLText("select count(*) from emp");
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger(0), 3);
    int count = 0;
    for (; !open.Eof(); open.Next())
        ++count;
    EXPECT_EQ(count, 500);
}

TEST_F(QueryOnInstance, QueryFetchesPastItsBatchAndAcrossSessions)
{
    zarnScript("create table big (id number(10), name varchar2(30))\n/\n"
               "insert into big select level, 'NAME ' || level from dual connect by level <= 250\n/\n"
               "commit\n/\n");
    const auto other = newSession();
    TOracleQuery second;
    second.SetSession(other.get());
    second.SetSQLText("select id from big order by id");
    query.SetSQLText("select id from big order by id desc");
    query.Execute();
    second.Execute();
    std::int64_t sum = 0;
    int count = 0;
    // Two open cursors of two sessions read side by side.
    for (; !query.Eof() && !second.Eof(); query.Next(), second.Next(), ++count)
        sum += query.FieldAsInteger(0) + second.FieldAsInteger(0);
    EXPECT_EQ(count, 250);
    EXPECT_EQ(sum, 250 * 251);
    EXPECT_TRUE(query.Eof());
    EXPECT_TRUE(second.Eof());
}

} // namespace
