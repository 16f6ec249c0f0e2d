#include "RfsFixture.h"

#include "DialogRecorder.h"
#include "TOracleQuery.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The group families against a fresh copy of the demo databases.
class TfmRFSGroupsTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
    }
};

TEST_F(TfmRFSGroupsTest, TransferRowCommitsEachRowAndReportsAFailure)
{
    TOracleQuery insert;
    insert.SetSession(rfs->osOracle);
    insert.SetSQL({"insert into zarn.kr031org (sifra031, code_031) values (:s, :c)"});
    insert.DeclareVariable("s", otInteger);
    insert.DeclareVariable("c", otString);
    TOracleQuery update;
    update.SetSession(rfs->osOracle);
    update.SetSQL({"update zarn.kr031org set code_031=:c where sifra031=:s"});
    update.DeclareVariable("s", otInteger);
    update.DeclareVariable("c", otString);
    QPlainTextEdit log;
    QLineEdit errors;
    bool goOn = true;
    DialogRecorder recorder;

    insert.SetVariable("s", 500);
    insert.SetVariable("c", "NOV");
    EXPECT_EQ(rfs->ExecuteTransferRow(insert, "KR031ORG", 0, &log, goOn, &errors), 0);
    EXPECT_EQ(scalar("ZARN", "select code_031 from kr031org where sifra031=500"), "NOV"); // another session sees it
    EXPECT_TRUE(log.toPlainText().isEmpty());
    EXPECT_TRUE(recorder.texts().isEmpty());

    // A duplicate key: counted, written down, asked; Yes goes on.
    recorder.queue(mrYes);
    EXPECT_EQ(rfs->ExecuteTransferRow(insert, "KR031ORG", 0, &log, goOn, &errors), 1);
    EXPECT_TRUE(goOn);
    EXPECT_EQ(errors.text(), "1");
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(recorder.texts()[0].startsWith("KR031ORG:ORA-00001")) << recorder.texts()[0].toStdString();
    EXPECT_EQ(log.toPlainText(), recorder.texts()[0]);

    // An update that meets no row is a failure, not a change; No ends the run.
    update.SetVariable("s", 9999);
    update.SetVariable("c", "X");
    recorder.queue(mrNo);
    EXPECT_EQ(rfs->ExecuteTransferRow(update, "KR031ORG", 1, &log, goOn, &errors), 2);
    EXPECT_FALSE(goOn);
    EXPECT_EQ(errors.text(), "2");
    EXPECT_EQ(log.toPlainText().split('\n').value(1), "KR031ORG:Vrstica s tem ključem ni več v tabeli.");

    // Unattended: nobody is asked, the run goes on and ends as failed.
    rfs->pAutomatika = true;
    goOn = true;
    EXPECT_EQ(rfs->ExecuteTransferRow(insert, "KR031ORG", 0, &log, goOn, &errors), 1);
    EXPECT_TRUE(goOn);
    EXPECT_EQ(recorder.texts().size(), 2);
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSGroupsTest, NumberBindingsTakeEmptyAsNull)
{
    TOracleQuery query;
    query.SetSession(rfs->osOracle);
    query.SetSQL({"select nvl(to_char(:i),'null')||'/'||nvl(to_char(:f),'null') v from dual"});
    query.DeclareVariable("i", otInteger);
    query.DeclareVariable("f", otFloat);
    const struct {
        QString integer;
        QString floating;
        QString value;
    } cases[] = {{"", "  ", "null/null"}, {"  12", "2,5", "12/2.5"}, {"-3 ", "0.25", "-3/.25"}};
    for (const auto& c : cases) {
        TfmRFS::SetIntegerVariable(query, "i", c.integer);
        TfmRFS::SetFloatVariable(query, "f", c.floating);
        query.Execute();
        EXPECT_EQ(query.FieldAsString("v"), c.value);
        query.Close();
    }
    EXPECT_ANY_THROW(TfmRFS::SetIntegerVariable(query, "i", "1x"));
    EXPECT_ANY_THROW(TfmRFS::SetFloatVariable(query, "f", "abc"));
}

} // namespace
