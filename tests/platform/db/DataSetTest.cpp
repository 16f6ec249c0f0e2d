#include "DatasetModel.h"
#include "TOracleDataSet.h"
#include "TestData.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct DataSetTest : testing::Test
{
    DataSetTest() { dataSet.SetSession(server.session.get()); }

    void openBig(std::int64_t rows, int buffer)
    {
        server.db->addTable("ZARN", "BIG", {{"ID", ora::DataType::Number}, {"NAME", ora::DataType::Varchar2}})
            .generatedRows = rows;
        dataSet.SetReadBuffer(buffer);
        dataSet.SetSQLText("select * from zarn.big");
        dataSet.Open();
    }

    FakeServer server;
    TOracleDataSet dataSet;
};

TEST_F(DataSetTest, FetchesLazilyInItsBufferSize)
{
    openBig(1000, 50);
    EXPECT_EQ(dataSet.RecordCount(), 50);
    EXPECT_FALSE(dataSet.AllFetched());
    EXPECT_EQ(dataSet.MoveBy(60), 60);
    EXPECT_EQ(dataSet.RecNo(), 61);
    EXPECT_EQ(dataSet.RecordCount(), 100);
    EXPECT_EQ(dataSet.FieldByName("ID").AsInteger(), 61);
    dataSet.Last();
    EXPECT_EQ(dataSet.RecordCount(), 1000);
    EXPECT_TRUE(dataSet.Eof());
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "NAME 1000");

    dataSet.Close();
    dataSet.SetQueryAllRecords(true);
    dataSet.Open();
    EXPECT_EQ(dataSet.RecordCount(), 1000);
}

TEST_F(DataSetTest, NavigatesAndFindsRecordsByBookmark)
{
    dataSet.SetSQLText("select ID, NAME from zarn.emp");
    dataSet.Open();
    EXPECT_TRUE(dataSet.Bof());
    EXPECT_EQ(dataSet.MoveBy(-1), 0);
    EXPECT_TRUE(dataSet.Bof());
    dataSet.Next();
    const TBookmark second = dataSet.GetBookmark();
    EXPECT_EQ(dataSet.MoveBy(5), 1);
    EXPECT_TRUE(dataSet.Eof());
    EXPECT_EQ(dataSet.CompareBookmarks(second, dataSet.GetBookmark()), -1);
    dataSet.GotoBookmark(second);
    EXPECT_EQ(dataSet.FieldByName("ID").AsInteger(), 2);
    EXPECT_TRUE(dataSet.BookmarkValid(second));
    EXPECT_THROW(dataSet.GotoBookmark(9999), EDatabaseError);
    EXPECT_THROW(dataSet.FieldByName("SALARY"), EDatabaseError);
}

TEST_F(DataSetTest, FieldsShowTypesAlignmentAndTextInTheSessionFormat)
{
    server.db->handler = [](fake::Connection&, const QString&, ora::BindSet&) -> std::optional<fake::Result> {
        fake::Result r;
        r.kind = ora::StatementKind::Session;
        return r;
    };
    dataSet.SetSQLText("select ID, NAME, HIRED from zarn.emp");
    dataSet.Open();
    const TField& id = dataSet.FieldByName("ID");
    const TField& hired = dataSet.FieldByName("HIRED");
    EXPECT_EQ(id.DataType(), ftInteger);
    EXPECT_EQ(id.Alignment(), Qt::AlignRight);
    EXPECT_EQ(dataSet.FieldByName("NAME").Alignment(), Qt::AlignLeft);
    EXPECT_EQ(hired.DataType(), ftDateTime);
    EXPECT_EQ(hired.DisplayText(), "15.01.20"); // the default DD.MM.RR
    dataSet.Next();
    EXPECT_TRUE(hired.IsNull());
    EXPECT_EQ(hired.DisplayText(), "");
    EXPECT_EQ(dataSet.FieldByName("NAME").DisplayText(), "BOR");

    server.session->SetDateFormat("DD.MM.YYYY HH24:MI");
    EXPECT_EQ(server.db->executed.last(), "alter session set nls_date_format = 'DD.MM.YYYY HH24:MI'");
    dataSet.Close();
    dataSet.Open();
    dataSet.Last();
    EXPECT_EQ(dataSet.FieldByName("HIRED").DisplayText(), "01.06.2021 08:30");
}

TEST_F(DataSetTest, FieldSettingsSurviveAReopen)
{
    dataSet.SetSQLText("select ID, NAME from zarn.emp");
    dataSet.Open();
    dataSet.FieldByName("ID").SetVisible(false);
    dataSet.FieldByName("NAME").SetDisplayLabel("Ime");
    dataSet.Close();
    dataSet.Open();
    EXPECT_FALSE(dataSet.FieldByName("ID").Visible());
    EXPECT_EQ(dataSet.FieldByName("NAME").DisplayLabel(), "Ime");
}

TEST_F(DataSetTest, ModelGrowsAsTheViewAsksForMoreRows)
{
    openBig(1000, 25);
    DatasetModel model(&dataSet);
    EXPECT_EQ(model.rowCount(), 25);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "NAME 4");
    EXPECT_TRUE(model.canFetchMore({}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(inserted.count(), 1);

    dataSet.FieldByName("ID").SetVisible(false);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.FieldIndex(0), 1);
    EXPECT_EQ(model.ColumnOfField(0), -1);
}

TEST_F(DataSetTest, DetailFollowsTheMasterRecord)
{
    fake::Table& jobs = server.db->addTable(
        "ZARN", "JOBS", {{"EMP_ID", ora::DataType::Number}, {"JOB", ora::DataType::Varchar2}});
    server.db->insertRow(jobs, {ora::Value(1), ora::Value("COOK")});
    server.db->insertRow(jobs, {ora::Value(3), ora::Value("DRIVER")});
    server.db->insertRow(jobs, {ora::Value(3), ora::Value("PILOT")});

    dataSet.SetSQLText("select ID, NAME from zarn.emp");
    TOracleDataSet detail;
    detail.SetSession(server.session.get());
    detail.SetSQLText("select JOB from zarn.jobs where EMP_ID = :ID");
    detail.DeclareVariable("ID", otInteger);
    detail.SetMaster(&dataSet);
    detail.SetMasterFields("ID");
    dataSet.Open();
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 1);
    dataSet.Next();
    EXPECT_EQ(detail.RecordCount(), 0);
    dataSet.Next();
    EXPECT_EQ(detail.RecordCount(), 2);

    // With controls disabled the detail waits until they are enabled again.
    dataSet.DisableControls();
    dataSet.First();
    EXPECT_EQ(detail.RecordCount(), 2);
    dataSet.EnableControls();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("JOB").AsString(), "COOK");
}

TEST_F(DataSetTest, DisabledControlsHearNothingUntilEnabled)
{
    openBig(100, 10);
    QSignalSpy reset(&dataSet, &TOracleDataSet::DataReset);
    QSignalSpy appended(&dataSet, &TOracleDataSet::RecordsAppended);
    dataSet.DisableControls();
    dataSet.DisableControls();
    dataSet.MoveBy(30);
    dataSet.EnableControls();
    EXPECT_EQ(reset.count(), 0);
    dataSet.EnableControls();
    EXPECT_EQ(appended.count(), 0);
    EXPECT_EQ(reset.count(), 1);

    // Enabling after nothing happened sends no reset.
    dataSet.DisableControls();
    dataSet.EnableControls();
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(DataSetTest, QueryByExampleNarrowsWithBoundCriteria)
{
    QString sent;
    ora::BindSet binds;
    server.db->handler = [&](fake::Connection&, const QString& sql,
                             ora::BindSet& b) -> std::optional<fake::Result> {
        sent = sql;
        binds = b;
        fake::Result r;
        r.kind = ora::StatementKind::Query;
        r.columns = server.emp().columns;
        return r;
    };
    dataSet.SetSQLText("select ID, NAME, HIRED from zarn.emp");
    dataSet.EnterQBE();
    EXPECT_EQ(dataSet.State(), dsQBE);
    dataSet.FieldByName("NAME").SetAsString("B%");
    dataSet.FieldByName("ID").SetAsString(">= 2");
    dataSet.FieldByName("HIRED").SetAsString("null");
    dataSet.ExecuteQBE();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(
        sent,
        "select * from (\nselect ID, NAME, HIRED from zarn.emp\n) where \"ID\" >= :QBE1 and \"NAME\" like "
        ":QBE2 and \"HIRED\" is null");
    EXPECT_EQ(binds.at("QBE1").value, ora::Value("2"));
    EXPECT_EQ(binds.at("QBE2").value, ora::Value("B%"));
}

} // namespace
