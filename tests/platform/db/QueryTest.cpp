#include "DebugDisplay.h"
#include "TLOBLocator.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

struct QueryTest : testing::Test
{
    QueryTest() { query.SetSession(server.session.get()); }

    FakeServer server;
    TOracleQuery query;
    ora::BindSet lastBinds;

    // Answers every statement the built-ins do not know, remembering its binds.
    void captureBinds(std::function<void(ora::BindSet&)> assign = {})
    {
        server.db->handler = [this, assign](fake::Connection&, const QString&,
                                            ora::BindSet& binds) -> std::optional<fake::Result> {
            if (assign) assign(binds);
            lastBinds = binds;
            return fake::Result{};
        };
    }
};

TEST_F(QueryTest, ReadsRowsByIndexAndNameWithTrailingBlanksTrimmed)
{
    query.SetSQLText("select ID, NAME, HIRED from zarn.emp");
    query.Execute();
    ASSERT_EQ(query.FieldCount(), 3);
    EXPECT_EQ(query.FieldIndex("name"), 1);
    EXPECT_EQ(query.FieldIndex("missing"), -1);
    EXPECT_EQ(query.FieldType(2), ftDateTime);
    std::vector<QString> names;
    for (; !query.Eof(); query.Next())
        names.push_back(query.FieldAsString("NAME"));
    EXPECT_EQ(names, (std::vector<QString>{"ANA", "BOR", "CIRIL"}));
    EXPECT_EQ(query.RowsProcessed(), 3);
    EXPECT_THROW(query.Field("missing"), EDatabaseError);
}

TEST_F(QueryTest, FetchesPastItsBatchOfAHundredRows)
{
    fake::Table& big = server.db->addTable(
        "ZARN", "BIG", {{"ID", ora::DataType::Number}, {"NAME", ora::DataType::Varchar2}});
    big.generatedRows = 250;
    query.SetSQLText("select * from zarn.big");
    query.Execute();
    std::int64_t sum = 0;
    int count = 0;
    for (; !query.Eof(); query.Next(), ++count)
        sum += query.FieldAsInteger(0);
    EXPECT_EQ(count, 250);
    EXPECT_EQ(sum, 250 * 251 / 2);
}

TEST_F(QueryTest, BindsEveryTypeAndKeepsValuesAcrossExecutions)
{
    captureBinds();
    query.SetSQLText("begin p(:s, :i, :f, :d, :n, :e, :raw); end;");
    query.DeclareVariable("s", otString);
    query.DeclareVariable(":I", otInteger);
    query.DeclareVariable("f", otFloat);
    query.DeclareVariable("d", otDate);
    query.DeclareVariable("n", otString);
    query.DeclareVariable("e", otString);
    query.DeclareVariable("raw", otRaw);
    query.SetVariable("s", "text");
    query.SetVariable("i", "4294967296");
    query.SetVariable("f", 0.25);
    query.SetVariable("d", "07.03.24"); // the session's DD.MM.RR
    query.SetVariable("e", "");
    query.SetVariable("raw", QByteArray::fromHex("0A0B"));
    query.Execute();
    EXPECT_EQ(lastBinds.at("S").value, ora::Value("text"));
    EXPECT_EQ(lastBinds.at("I").value, ora::Value(std::int64_t(4294967296)));
    EXPECT_EQ(lastBinds.at("I").type, ora::DataType::Number);
    EXPECT_EQ(lastBinds.at("F").value, ora::Value(0.25));
    EXPECT_EQ(lastBinds.at("D").value, fake::date(2024, 3, 7));
    EXPECT_TRUE(lastBinds.at("N").value.isNull());
    EXPECT_TRUE(lastBinds.at("E").value.isNull());
    EXPECT_EQ(lastBinds.at("RAW").value, ora::Value(QByteArray::fromHex("0A0B")));

    lastBinds.clear();
    query.Execute();
    EXPECT_EQ(lastBinds.at("S").value, ora::Value("text"));
}

TEST_F(QueryTest, OutBindsComeBackAndUndeclaredBindsFail)
{
    captureBinds([](ora::BindSet& binds) {
        binds.at("RESULT").value = ora::Value("done");
        binds.at("NJOB").value = ora::Value(42);
    });
    query.SetSQLText("begin :result := f(:nJob); end;");
    query.DeclareVariable("result", otString);
    query.DeclareVariable("nJob", otInteger);
    query.Execute();
    EXPECT_EQ(query.GetVariable("RESULT"), ora::Value("done"));
    EXPECT_EQ(query.GetVariable("njob"), ora::Value(42));

    query.DeleteVariable("nJob");
    try {
        query.Execute();
        FAIL() << "a bind without a variable";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1008);
    }
    EXPECT_THROW(query.SetVariable("nosuch", 1), EDatabaseError);
}

TEST_F(QueryTest, ParseErrorGivesLineAndPositionOfTheToken)
{
    server.db->handler = [](fake::Connection&, const QString& sql,
                            ora::BindSet&) -> std::optional<fake::Result> {
        throw EOracleError(942, "ORA-00942: table or view does not exist", int(sql.indexOf("dept")));
    };
    query.SQL() = QStringList{"select *", "from emp x, dept"};
    EXPECT_THROW(query.Execute(), EOracleError);
    EXPECT_EQ(query.ErrorLine(), 2);
    EXPECT_EQ(query.ErrorPosition(), 13);

    // A line and column from the server win over the offset.
    server.db->handler = [](fake::Connection&, const QString&, ora::BindSet&) -> std::optional<fake::Result> {
        throw EOracleError(6550, "ORA-06550: line 3, column 5:", 40, 3, 5);
    };
    EXPECT_THROW(query.Execute(), EOracleError);
    EXPECT_EQ(query.ErrorLine(), 3);
    EXPECT_EQ(query.ErrorPosition(), 5);
}

TEST_F(QueryTest, DebugDisplayShowsStatementAndBindsWhenSwitchedOn)
{
    QStringList shown;
    ora::setDebugDisplay([&](const QString& text) { shown << text; });
    query.SetSQLText("select ID from zarn.emp where ID = :id");
    query.DeclareVariable("id", otInteger);
    query.SetVariable("id", 2);
    query.Execute();
    EXPECT_TRUE(shown.isEmpty());
    query.SetDebug(true);
    query.Execute();
    ora::setDebugDisplay({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(), "select ID from zarn.emp where ID = :id\n\n:ID = 2");
}

TEST_F(QueryTest, RefCursorIsFetchedByASecondDataset)
{
    fake::Result rows;
    rows.kind = ora::StatementKind::Query;
    ora::ColumnInfo column;
    column.name = "TERMINAL";
    column.type = ora::DataType::Varchar2;
    rows.columns = {column};
    for (int i = 0; i < 30; ++i)
        rows.rows.push_back({ora::Value(QStringLiteral("T%1").arg(i))});
    captureBinds([&](ora::BindSet& binds) {
        if (binds.count("CURS")) binds.at("CURS").value = ora::Value(fake::cursorOf(rows));
    });

    TOracleDataSet cursorData;
    cursorData.SetReadBuffer(10);
    query.SetSQLText("begin zarn.pckZorvLog.getTerminate(:terminate, :curs); end;");
    query.DeclareVariable("terminate", otString);
    query.DeclareVariable("curs", otCursor);
    query.SetComplexVariable("curs", &cursorData);
    query.Execute();
    EXPECT_EQ(query.GetVariable("terminate"), ora::Value());
    ASSERT_TRUE(cursorData.Active());
    EXPECT_EQ(cursorData.RecordCount(), 10);
    cursorData.Last();
    EXPECT_EQ(cursorData.RecordCount(), 30);
    EXPECT_EQ(cursorData.FieldByName("TERMINAL").AsString(), "T29");
}

TEST_F(QueryTest, ClobReturnedByInsertIsWrittenThroughTheLocator)
{
    auto stored = std::make_shared<fake::Lob>();
    captureBinds([&](ora::BindSet& binds) {
        binds.at("XML__003").value = ora::Value(std::shared_ptr<ora::LobLocator>(stored));
    });
    TLOBLocator locator(server.session.get(), otCLOB);
    query.SetSQLText("insert into zarn.i_xml_x03 (SIFRAX03, XML__003) values (:SIFRAX03, empty_clob()) "
                     "returning XML__003 into :XML__003");
    query.DeclareVariable("SIFRAX03", otInteger);
    query.DeclareVariable("XML__003", otCLOB);
    query.SetVariable("SIFRAX03", 5);
    query.SetComplexVariable("XML__003", &locator);
    EXPECT_TRUE(locator.IsNull());
    query.Execute();
    ASSERT_FALSE(locator.IsNull());
    locator.SetAsString("<doc>č</doc>");
    EXPECT_EQ(stored->text, "<doc>č</doc>");
    EXPECT_EQ(locator.AsString(), "<doc>č</doc>");
    EXPECT_EQ(locator.Size(), 12);
    locator.Free();
    EXPECT_THROW(locator.AsString(), EDatabaseError);
}

} // namespace
