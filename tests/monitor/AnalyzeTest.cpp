// "Analiza tabel" against the demo database.
#include "Analyze.h"

#include "CThemedDBGrid.h"
#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "monTableContent.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TfmAnalyzeTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        if (IsSkipped()) return;
        analyze = qobject_cast<TfmAnalyze*>(openAsAdmin(MonitorWindow::TableAnalysis));
        ASSERT_NE(analyze, nullptr);
    }

    QString field(const char* name) const
    {
        return analyze->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }

    TfmAnalyze* analyze = nullptr;
};

TEST_F(TfmAnalyzeTest, EstimatesAndDeletesStatistics)
{
    DialogRecorder recorder;
    EXPECT_EQ(analyze->windowTitle(), "Analiza tabel");
    EXPECT_EQ(analyze->laBlockSize->text(),
              "Dolžina bloka: " +
                  scalar("ADMIN", "select value from v$parameter where name = 'db_block_size'"));
    analyze->btRefreshClick();
    QStringList owners;
    const int owner = analyze->quTabela->FieldByName("OWNER").Index();
    for (int record = 0; record < analyze->quTabela->RecordCount(); ++record)
        owners << analyze->quTabela->DisplayTextAt(record, owner);
    EXPECT_TRUE(owners.contains("ZARN"));
    EXPECT_TRUE(owners.contains("ZORV_UTIL"));

    analyze->edUpor->setText("ZAR");
    analyze->edTabela->setText("KA000HED");
    analyze->btRefresh->click();
    ASSERT_EQ(analyze->quTabela->RecordCount(), 1);
    EXPECT_FALSE(field("TABLESPACE_NAME").isEmpty());
    analyze->btEstimate->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(field("NUM_ROWS"), scalar("ADMIN", "select count(*) from zarn.ka000hed"));
    EXPECT_FALSE(analyze->laLast->text().isEmpty());
    EXPECT_TRUE(analyze->laProgress->text().isEmpty());
    analyze->btDelete->click();
    EXPECT_EQ(field("NUM_ROWS"), "");
    EXPECT_EQ(scalar("ADMIN",
                     "select count(*) from dba_tables where owner = 'ZARN' and table_name = 'KA000HED' "
                     "and num_rows is not null"),
              "0");
}

TEST_F(TfmAnalyzeTest, AFailedAnalysisShowsTheStatementAndTheHint)
{
    TOracleQuery ddl;
    ddl.SetSession(monitor->osOracle);
    ddl.SetSQLText("create table an_gone (n number)");
    ddl.Execute();
    analyze->edUpor->setText("ADMIN");
    analyze->edTabela->setText("AN_GONE");
    analyze->btRefresh->click();
    ASSERT_EQ(analyze->quTabela->RecordCount(), 1);
    ddl.SetSQLText("drop table an_gone");
    ddl.Execute();
    DialogRecorder recorder;
    analyze->btEstimate->click();
    EXPECT_EQ(recorder.texts(), QStringList({"SQL NAPAKA:ANALYZE TABLE ADMIN.AN_GONE ESTIMATE STATISTICS\r\n"
                                             "NIMATE PRAVICE ZA IZVAJANJE STATISTIK"}));
    EXPECT_EQ(analyze->quTabela->RecordCount(), 0);
}

TEST_F(TfmAnalyzeTest, DoubleClickShowsTheTableStructure)
{
    analyze->edUpor->setText("ZARN");
    analyze->edTabela->setText("KA000HED");
    analyze->btRefresh->click();
    DialogRecorder recorder;
    QString shown;
    recorder.queue([&shown](const DialogRequest& request) -> std::optional<DialogAnswer> {
        if (auto* window = qobject_cast<mon::TfmTableContent*>(request.window.data()))
            shown = window->cUpor + "." + window->cTabela;
        return DialogAnswer{mrCancel, {}};
    });
    emit analyze->dbgTabela->doubleClicked(analyze->dbgTabela->model()->index(0, 0));
    EXPECT_EQ(shown, "ZARN.KA000HED");
}

} // namespace
