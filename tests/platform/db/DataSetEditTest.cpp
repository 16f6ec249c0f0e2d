#include "TOracleDataSet.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

struct EditTest : testing::Test
{
    EditTest()
    {
        dataSet.SetSession(server.session.get());
        dataSet.SetSQLText("select rowid, ID, NAME from zarn.emp");
        dataSet.Open();
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto& row : server.db->tables.at("ZARN.EMP").rows)
            list << row.second[1].asText();
        return list;
    }

    int statementsSince(int mark) const { return int(server.db->executed.size()) - mark; }

    FakeServer server;
    TOracleDataSet dataSet;
};

TEST_F(EditTest, PostWritesByRowIdAndReadsTheRowBack)
{
    ASSERT_TRUE(dataSet.CanModify());
    dataSet.Next();
    dataSet.Edit();
    EXPECT_EQ(dataSet.State(), dsEdit);
    dataSet.FieldByName("NAME").SetAsString("BORIS");
    dataSet.Post();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(names(), QStringList({"ANA", "BORIS", "CIRIL"}));
    EXPECT_TRUE(
        server.db->executed.contains("update \"ZARN\".\"EMP\" set \"NAME\" = :V3 where rowid = :ZROWID"));
    EXPECT_TRUE(server.session->InTransaction());

    dataSet.Append();
    EXPECT_EQ(dataSet.State(), dsInsert);
    dataSet.FieldByName("ID").SetAsString("4");
    dataSet.FieldByName("NAME").SetAsString("DANI");
    dataSet.Post();
    EXPECT_EQ(names(), QStringList({"ANA", "BORIS", "CIRIL", "DANI"}));
    // The new record carries the ROWID the server gave it.
    EXPECT_EQ(dataSet.FieldByName("ROWID").AsString(), server.emp().rows.back().first);

    dataSet.First();
    dataSet.Delete();
    EXPECT_EQ(names(), QStringList({"BORIS", "CIRIL", "DANI"}));
    EXPECT_EQ(dataSet.RecordCount(), 3);
    server.session->Rollback();
    EXPECT_EQ(names(), QStringList({"ANA", "BOR  ", "CIRIL"}));
}

TEST_F(EditTest, MovingOffAnEditedRecordPostsIt)
{
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("ANJA");
    dataSet.Next();
    EXPECT_EQ(names().front(), "ANJA");
    // An insert left empty is dropped, not written.
    dataSet.Insert();
    const int mark = int(server.db->executed.size());
    dataSet.Next();
    EXPECT_EQ(statementsSince(mark), 0);
    EXPECT_EQ(dataSet.RecordCount(), 3);
}

TEST_F(EditTest, FailedPostKeepsTheEdit)
{
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("X");
    server.emp().rows.erase(server.emp().rows.begin()); // someone else deleted the row
    EXPECT_THROW(dataSet.Post(), EDatabaseError);
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "X");
    dataSet.Cancel();
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "ANA");
}

TEST_F(EditTest, BeforePostCanRefuseAndAQueryWithoutRowIdIsReadOnly)
{
    int posted = 0;
    dataSet.BeforePost = [](TOracleDataSet&) { throw EAbort(); };
    dataSet.AfterPost = [&](TOracleDataSet&) { ++posted; };
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("X");
    dataSet.Post();
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(names().front(), "ANA");
    dataSet.Cancel();

    TOracleDataSet plain;
    plain.SetSession(server.session.get());
    plain.SetSQLText("select ID, NAME from zarn.emp");
    plain.Open();
    EXPECT_FALSE(plain.CanModify());
    EXPECT_THROW(plain.Edit(), EDatabaseError);
    EXPECT_THROW(plain.FieldByName("NAME").SetAsString("X"), EDatabaseError);
}

TEST_F(EditTest, CachedUpdatesWaitForApplyAndCommit)
{
    dataSet.SetCachedUpdates(true);
    const int mark = int(server.db->executed.size());
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("ANJA");
    dataSet.Post();
    dataSet.Last();
    dataSet.Delete();
    dataSet.Append();
    dataSet.FieldByName("ID").SetAsInteger(9);
    dataSet.FieldByName("NAME").SetAsString("ZALA");
    dataSet.Post();
    EXPECT_EQ(statementsSince(mark), 0);
    EXPECT_TRUE(dataSet.UpdatesPending());
    EXPECT_FALSE(server.session->InTransaction());

    server.session->ApplyUpdates({&dataSet}, true);
    EXPECT_FALSE(dataSet.UpdatesPending());
    EXPECT_FALSE(server.session->InTransaction());
    EXPECT_EQ(names(), QStringList({"ANJA", "BOR  ", "ZALA"}));
    dataSet.Last();
    EXPECT_EQ(dataSet.FieldByName("ROWID").AsString(), server.emp().rows.back().first);
}

TEST_F(EditTest, CancelUpdatesPutsEverythingBack)
{
    dataSet.SetCachedUpdates(true);
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("ANJA");
    dataSet.Post();
    dataSet.Next();
    dataSet.Delete();
    dataSet.Insert();
    dataSet.FieldByName("NAME").SetAsString("NEW");
    dataSet.Post();
    dataSet.CancelUpdates();
    QStringList shown;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        shown << dataSet.FieldByName("NAME").AsString();
    EXPECT_EQ(shown, QStringList({"ANA", "BOR", "CIRIL"}));
    EXPECT_FALSE(dataSet.UpdatesPending());
}

TEST_F(EditTest, FailedApplyUndoesItsWritesAndKeepsTheCache)
{
    dataSet.SetCachedUpdates(true);
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("ANJA");
    dataSet.Post();
    dataSet.Last();
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("CIRILA");
    dataSet.Post();
    server.emp().rows.pop_back(); // the second write will find no row

    EXPECT_THROW(server.session->ApplyUpdates({&dataSet}, true), EDatabaseError);
    EXPECT_EQ(names(), QStringList({"ANA", "BOR  "}));
    EXPECT_TRUE(dataSet.UpdatesPending());
    dataSet.First();
    EXPECT_EQ(dataSet.FieldByName("NAME").AsString(), "ANJA");
}

} // namespace
