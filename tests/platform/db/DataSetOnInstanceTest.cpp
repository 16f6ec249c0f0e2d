#include "ClientInstanceFixture.h"
#include "DatasetModel.h"
#include "TOracleDataSet.h"

#include <gtest/gtest.h>

namespace {

struct DataSetOnInstance : ClientInstanceFixture
{
    void SetUp() override
    {
        ClientInstanceFixture::SetUp();
        dataSet.SetSession(&session);
    }

    void openEmp()
    {
        dataSet.SetSQLText("select rowid, id, name, hired, salary from emp order by id");
        dataSet.Open();
    }

    void makeBig(int rows)
    {
        zarnScript(QStringLiteral("create table big (id number(10), name varchar2(30))\n/\n"
                                  "insert into big select level, 'NAME ' || level from dual "
                                  "connect by level <= %1\n/\n"
                                  "commit\n/\n")
                       .arg(rows));
    }

    QStringList shownNames()
    {
        QStringList names;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            names << dataSet.FieldByName("NAME").AsString();
        return names;
    }

    TOracleDataSet dataSet;
};

TEST_F(DataSetOnInstance, EditsByRowIdAndReadsTheWrittenRowBack)
{
    zarnScript("alter table emp add (status varchar2(1) default 'N')\n/\n");
    dataSet.SetSQLText("select rowid, id, name, salary, status from emp order by id");
    dataSet.Open();
    ASSERT_TRUE(dataSet.CanModify());
    EXPECT_EQ(dataSet.FieldByName("ROWID").DataType(), ftRowId);

    dataSet.Next();
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("BORIS");
    dataSet.FieldByName("SALARY").SetAsString("12.345"); // NUMBER(10,2) keeps two decimals
    dataSet.Post();
    EXPECT_EQ(dataSet.FieldByName("SALARY").AsString(), "12.35");
    EXPECT_TRUE(session.InTransaction());

    dataSet.Append();
    dataSet.FieldByName("ID").SetAsInteger(4);
    dataSet.FieldByName("NAME").SetAsString("DANI");
    dataSet.Post();
    EXPECT_EQ(dataSet.FieldByName("STATUS").AsString(), "N"); // the column default, read back
    const QString newRowId = dataSet.FieldByName("ROWID").AsString();

    dataSet.First();
    dataSet.Delete();
    session.Commit();

    EXPECT_EQ(zarnColumn("select name || '/' || salary || '/' || status from emp order by id"),
              QStringList({"BORIS/12.35/N", "CIRIL/900/N", "DANI//N"}));
    EXPECT_EQ(zarnColumn("select rowid from emp where id = 4"), QStringList{newRowId});
    EXPECT_EQ(shownNames(), QStringList({"BORIS", "CIRIL", "DANI"}));
}

TEST_F(DataSetOnInstance, PostTheServerRefusesKeepsTheEdit)
{
    openEmp();
    dataSet.Last();
    dataSet.Edit();
    dataSet.FieldByName("ID").SetAsInteger(1);
    try {
        dataSet.Post();
        FAIL() << "a duplicate key was written";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1);
        EXPECT_TRUE(error.Message().startsWith("ORA-00001: unique constraint (ZARN."));
    }
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(dataSet.FieldByName("ID").AsInteger(), 1);
    dataSet.Cancel();
    EXPECT_EQ(dataSet.FieldByName("ID").AsInteger(), 3);

    // A row another session deleted meanwhile is reported, not silently lost.
    run(zarn(), "delete from emp where id = 3");
    run(zarn(), "commit");
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("GONE");
    EXPECT_THROW(dataSet.Post(), EDatabaseError);
    EXPECT_EQ(dataSet.State(), dsEdit);
}

TEST_F(DataSetOnInstance, OnlyColumnsOfTheWrittenTableCanBeEdited)
{
    zarnScript("create table jobs (emp_id number(10), job varchar2(20))\n/\n"
               "insert into jobs values (1, 'COOK')\n/\n"
               "commit\n/\n");
    dataSet.SetSQLText("select e.rowid, e.id, e.name, upper(e.name) shout, j.job from emp e, jobs j "
                       "where j.emp_id(+) = e.id order by e.id");
    dataSet.Open();
    DatasetModel model(&dataSet);
    ASSERT_TRUE(dataSet.CanModify());
    const std::vector<std::pair<QString, bool>> fields = {
        {"ROWID", false}, {"ID", true}, {"NAME", true}, {"SHOUT", false}, {"JOB", false}};
    for (const auto& [name, editable] : fields) {
        const int field = dataSet.FieldByName(name).Index();
        EXPECT_EQ(dataSet.FieldCanModify(field), editable) << name.toStdString();
        EXPECT_EQ(model.flags(model.index(0, model.ColumnOfField(field))).testFlag(Qt::ItemIsEditable),
                  editable)
            << name.toStdString();
    }

    // An edit that could not be written back is refused, not lost at the post.
    dataSet.Edit();
    EXPECT_THROW(dataSet.FieldByName("JOB").SetAsString("CHEF"), EDatabaseError);
    EXPECT_THROW(dataSet.FieldByName("SHOUT").SetAsString("X"), EDatabaseError);
    dataSet.FieldByName("NAME").SetAsString("ANKA");
    dataSet.Post();
    EXPECT_EQ(dataSet.FieldByName("JOB").AsString(), "COOK");
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from emp where id = 1"), QStringList{"ANKA"});
}

TEST_F(DataSetOnInstance, CachedUpdatesReachTheServerOnlyWhenAppliedWithTheCommit)
{
    openEmp();
    dataSet.SetCachedUpdates(true);
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("ANJA");
    dataSet.Post();
    dataSet.Last();
    dataSet.Delete();
    dataSet.Append();
    dataSet.FieldByName("ID").SetAsInteger(9);
    dataSet.FieldByName("NAME").SetAsString("ZALA");
    dataSet.FieldByName("HIRED").SetAsString("02.01.24");
    dataSet.Post();
    EXPECT_TRUE(dataSet.UpdatesPending());
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(zarnColumn("select name from emp order by id"), QStringList({"ANA", "BOR", "CIRIL"}));

    session.ApplyUpdates({&dataSet}, true);
    EXPECT_FALSE(dataSet.UpdatesPending());
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(zarnColumn("select name || '/' || to_char(hired, 'YYYY-MM-DD') from emp order by id"),
              QStringList({"ANJA/2020-01-15", "BOR/", "ZALA/2024-01-02"}));
    dataSet.Last();
    EXPECT_EQ(zarnColumn("select rowid from emp where id = 9"),
              QStringList{dataSet.FieldByName("ROWID").AsString()});
}

TEST_F(DataSetOnInstance, LobAndLongFieldsAreReadAndWrittenThroughTheDataSet)
{
    zarnScript("create table docs (id number(10), body clob, pic blob)\n/\n"
               "create table scripts (id number(10), script_cont long)\n/\n"
               "insert into docs values (1, 'first body', null)\n/\n"
               "insert into docs values (2, null, null)\n/\n"
               "insert into scripts values (1, 'begin null; end;')\n/\n"
               "commit\n/\n");
    const QString longText = QString(6000, u'a') + QStringLiteral("č");

    dataSet.SetSQLText("select rowid, id, body, pic from docs order by id");
    dataSet.Open();
    TField& body = dataSet.FieldByName("BODY");
    EXPECT_EQ(body.DataType(), ftMemo);
    EXPECT_EQ(dataSet.FieldByName("PIC").DataType(), ftBlob);
    EXPECT_EQ(body.DisplayText(), "(MEMO)");
    EXPECT_EQ(body.AsString(), "first body");
    dataSet.Next();
    EXPECT_EQ(body.DisplayText(), "(Memo)");
    dataSet.Edit();
    body.SetAsString(longText);
    dataSet.FieldByName("PIC").SetAsBytes(QByteArray::fromHex("CAFE"));
    dataSet.Post();
    EXPECT_EQ(body.AsString(), longText);
    EXPECT_EQ(dataSet.FieldByName("PIC").AsBytes(), QByteArray::fromHex("CAFE"));

    TOracleDataSet scripts;
    scripts.SetSession(&session);
    scripts.SetSQLText("select rowid, id, script_cont from scripts");
    scripts.Open();
    EXPECT_EQ(scripts.FieldByName("SCRIPT_CONT").DataType(), ftMemo);
    EXPECT_EQ(scripts.FieldByName("SCRIPT_CONT").AsString(), "begin null; end;");
    scripts.Edit();
    scripts.FieldByName("SCRIPT_CONT").SetAsString(longText);
    scripts.Post();
    session.Commit();

    EXPECT_EQ(zarnColumn("select length(body) from docs where id = 2"), QStringList{"6001"});
    EXPECT_EQ(zarnColumn("select script_cont from scripts"), QStringList{longText});
}

TEST_F(DataSetOnInstance, DetailFollowsTheMasterRecord)
{
    zarnScript("create table jobs (emp_id number(10), job varchar2(20))\n/\n"
               "insert into jobs values (1, 'COOK')\n/\n"
               "insert into jobs values (3, 'PILOT')\n/\n"
               "insert into jobs values (3, 'DRIVER')\n/\n"
               "commit\n/\n");
    TOracleDataSet detail;
    detail.SetSession(&session);
    detail.SetSQLText("select job from jobs where emp_id = :ID order by job");
    detail.DeclareVariable("ID", otInteger);
    detail.SetMaster(&dataSet);
    detail.SetMasterFields("ID");
    openEmp();
    detail.Open();
    const auto jobs = [&] {
        QStringList names;
        for (detail.First(); !detail.Eof(); detail.Next())
            names << detail.FieldByName("JOB").AsString();
        return names;
    };
    EXPECT_EQ(jobs(), QStringList{"COOK"});
    dataSet.Next();
    EXPECT_EQ(jobs(), QStringList());
    dataSet.Next();
    EXPECT_EQ(jobs(), QStringList({"DRIVER", "PILOT"}));
}

TEST_F(DataSetOnInstance, QueryByExampleNarrowsWithBoundCriteria)
{
    openEmp();
    struct Case
    {
        std::vector<std::pair<QString, QString>> criteria;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {{{"NAME", "C%"}}, {"CIRIL"}},          {{{"ID", ">= 2"}}, {"BOR", "CIRIL"}},
        {{{"HIRED", "null"}}, {"BOR"}},         {{{"HIRED", "not null"}, {"SALARY", "<1000"}}, {"CIRIL"}},
        {{{"HIRED", "> 01.01.21"}}, {"CIRIL"}}, {{{"NAME", "x' or '1'='1"}}, {}},
    };
    for (const Case& c : cases) {
        dataSet.EnterQBE();
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            dataSet.SetQBECriteria(i, {});
        for (const auto& [field, criteria] : c.criteria)
            dataSet.FieldByName(field).SetAsString(criteria);
        dataSet.ExecuteQBE();
        EXPECT_EQ(dataSet.State(), dsBrowse);
        EXPECT_EQ(shownNames(), c.names) << c.criteria.front().second.toStdString();
    }
}

TEST_F(DataSetOnInstance, FetchesLazilyAndKeepsFetchedRowsOverALogOff)
{
    makeBig(5000);
    dataSet.SetReadBuffer(50);
    dataSet.SetSQLText("select id, name from big order by id");
    dataSet.Open();
    EXPECT_EQ(dataSet.RecordCount(), 50);
    EXPECT_EQ(dataSet.MoveBy(60), 60);
    EXPECT_EQ(dataSet.RecordCount(), 100);
    EXPECT_EQ(dataSet.FieldByName("ID").AsInteger(), 61);

    DatasetModel model(&dataSet);
    EXPECT_EQ(model.rowCount(), 100);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 150);
    EXPECT_EQ(model.data(model.index(149, 1)).toString(), "NAME 150");

    session.LogOff();
    EXPECT_EQ(dataSet.RecordCount(), 150);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "NAME 61");

    session.LogOn();
    dataSet.Close();
    dataSet.SetQueryAllRecords(true);
    dataSet.Open();
    EXPECT_EQ(dataSet.RecordCount(), 5000);
    dataSet.Last();
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "NAME 5000");
}

TEST_F(DataSetOnInstance, FieldsShowTheSessionDateFormatAndOpeningANonQueryExecutesIt)
{
    openEmp();
    TField& hired = dataSet.FieldByName("HIRED");
    EXPECT_EQ(hired.DisplayText(), "15.01.20");
    EXPECT_EQ(dataSet.FieldByName("SALARY").DisplayText(), "1200.5");
    EXPECT_EQ(dataSet.FieldByName("SALARY").Alignment(), Qt::AlignRight);
    dataSet.Next();
    EXPECT_TRUE(hired.IsNull());
    EXPECT_EQ(hired.DisplayText(), "");

    TOracleDataSet statement;
    statement.SetSession(&session);
    statement.SetSQLText("alter session set nls_date_format = 'DD.MM.YYYY HH24:MI'");
    statement.Open();
    EXPECT_FALSE(statement.Active());
    dataSet.Refresh();
    dataSet.Last();
    EXPECT_EQ(hired.DisplayText(), "01.06.2021 08:30");

    statement.SetSQLText("create table made_by_open (x number)");
    statement.Open();
    EXPECT_EQ(zarnColumn("select count(*) from made_by_open"), QStringList{"0"});
}

} // namespace
