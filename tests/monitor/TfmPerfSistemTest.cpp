// "PERFORMANCE  MONITOR" and its statistic list dialog against the demo database.
#include "ChooseStat.h"
#include "CThemedDBGrid.h"
#include "MonitorFixture.h"
#include "PerfSistem.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

class TfmPerfSistemTest : public MonitorFixture
{
protected:
    TfmPerfSistem* open(const QString& user, const QString& password)
    {
        EXPECT_TRUE(logOn(user, password).isEmpty());
        return qobject_cast<TfmPerfSistem*>(monitor->openWindow(MonitorWindow::Performance));
    }

    // A statistic list of 9, 12 and 20 as the current list file.
    void useList()
    {
        const QString folder = testing_support::testHome() + u'/';
        ASSERT_TRUE(win::writeAnsiLines(folder + "perf.sta", {"reads and memory", "  9  session logical reads",
                                                              " 12  CPU used by this session", " 20  session pga memory"})
                        .isEmpty());
        monitor->currDir = folder;
        monitor->currStat = "perf.sta";
    }

    static QStringList column(TOracleDataSet* dataSet, const QString& field)
    {
        QStringList values;
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            values << dataSet->DisplayTextAt(row, dataSet->FieldByName(field).Index()).trimmed();
        return values;
    }
};

TEST_F(TfmPerfSistemTest, SessionPageOrdersByTheListAndShowsTheShares)
{
    useList();
    TfmPerfSistem* perf = open("ADMIN", "admin");
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ(perf->windowTitle(), "PERFORMANCE  MONITOR");
    EXPECT_EQ(perf->pcPerf->currentWidget(), perf->tabEmpty);
    EXPECT_EQ(perf->nizStat, ",9,12,20,");
    EXPECT_EQ(perf->nizKomentar, "reads and memory");
    ASSERT_EQ(perf->cbOrder->count(), 3);
    EXPECT_EQ(perf->cbOrder->currentText(), "  9  session logical reads");
    EXPECT_EQ(perf->edOwner->text(), "ADMIN");

    // Sessions by statistic 9, most first, and the chosen one's figures.
    ASSERT_GT(perf->quSession->RecordCount(), 0);
    const QStringList values = column(perf->quSession, "VALUE");
    for (int i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i - 1].toDouble(), values[i].toDouble()) << "ordered by the value";
    EXPECT_FALSE(perf->edBlockGets->text().isEmpty());
    EXPECT_FALSE(perf->edLogonTime->text().isEmpty());
    EXPECT_EQ(column(perf->quAllSessInfo, "Statistic Name"),
              QStringList({"session logical reads", "CPU used by this session", "session pga memory"}));
    for (const QString& share : column(perf->quAllSessInfo, "PROC")) {
        EXPECT_GE(share.toDouble(), 0);
        EXPECT_LE(share.toDouble(), 100);
    }
    // A refresh keeps the chosen session.
    TOracleSession other;
    other.SetLogonUsername("ZARN");
    other.SetLogonPassword("zarn");
    other.SetLogonDatabase("DEMO");
    other.LogOn();
    perf->btSession->click();
    ASSERT_GT(perf->quSession->RecordCount(), 1);
    perf->quSession->Last();
    const QString chosen = perf->quSession->FieldByName("SID").AsString();
    perf->btSession->click();
    EXPECT_EQ(perf->quSession->FieldByName("SID").AsString(), chosen);
    // The summary follows the filter: shown once a filter is set, hidden when all are empty.
    EXPECT_EQ(perf->changeFilterState(), "0");
    EXPECT_TRUE(perf->dbgSum->isHidden());
    perf->edUpor->setText("ADM");
    EXPECT_EQ(perf->changeFilterState(), "1");
    perf->btSession->click();
    EXPECT_EQ(perf->changeFilterState(), "X");
    EXPECT_FALSE(perf->paSummary->isHidden());
    EXPECT_EQ(column(perf->quSession, "USERNAME"), QStringList(perf->quSession->RecordCount(), "ADMIN"));
    EXPECT_EQ(perf->quPartSession->RecordCount(), 3);
    perf->edProcentSum->setText("1");
    EXPECT_EQ(perf->changeFilterState(), "1") << "a filter is still set";
    perf->edUpor->clear();
    EXPECT_EQ(perf->changeFilterState(), "0");
    EXPECT_TRUE(perf->paSummary->isHidden());
    perf->btSession->click();
    EXPECT_TRUE(perf->dbgSum->isHidden());

    // A share limit above every share leaves the session statistics empty; a bad number is refused.
    perf->edProcent->setText("101");
    perf->btSession->click();
    EXPECT_EQ(perf->quAllSessInfo->RecordCount(), 0);
    DialogRecorder recorder;
    perf->edProcent->setText("x");
    perf->btSession->click();
    EXPECT_EQ(recorder.texts(), QStringList({"'x' is not a valid floating point value"}));
}

TEST_F(TfmPerfSistemTest, SqlAreaShowsAStatementOfAnotherProcessAndWritesTheReport)
{
    TfmPerfSistem* perf = open("ZORV_UTIL", "zorv_util");
    ASSERT_NE(perf, nullptr);
    // A session of another process that runs one statement and ends at once.
    const QString statement = "select /* perf probe */ owner, table_name, tablespace_name\n"
                              "  from all_tables\n"
                              " where owner = 'ZARN' and table_name like 'K%' and rownum < 3\n"
                              " order by owner, table_name";
    QProcess console;
    console.start(ZORV_INSTANCE_TOOL, {"sql", "DEMO", "ZARN", "zarn"});
    console.write((statement + ";\n").toUtf8());
    console.closeWriteChannel();
    ASSERT_TRUE(console.waitForFinished(60000));

    perf->pcPerf->setCurrentWidget(perf->tabSqlArea);
    perf->edSqlAreaText->setText("select /* perf probe */");
    perf->edExecOD->setText("0");
    perf->edExecDo->setText("x");
    perf->edRPerExec->setText("y");
    perf->btSqlAreaRefresh->click();
    EXPECT_EQ(perf->edExecOD->text(), "1");
    EXPECT_EQ(perf->edExecDo->text(), "99999999");
    EXPECT_EQ(perf->edRPerExec->text(), "0");
    ASSERT_EQ(perf->quSQLArea->RecordCount(), 1);
    EXPECT_EQ(perf->quSQLArea->FieldByName("EXEC").DisplayText().trimmed(), "1");
    EXPECT_EQ(perf->fullSqlText(), statement);
    EXPECT_EQ(perf->meText->toPlainText(), statement);

    const QString path = QDir(testing_support::testHome()).filePath("area");
    DialogRecorder recorder;
    recorder.queue(mrOk, path);
    perf->SpeedButton1->click();
    QFile report(path + ".rep");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(report.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], "Search in text    : select /* perf probe */");
    EXPECT_EQ(lines[1], "Executions between: 1 - 99999999");
    EXPECT_EQ(lines[3], "Sort on           : R_PER_EXEC");
    EXPECT_EQ(lines.mid(9, 4), statement.split('\n'));
    EXPECT_EQ(lines[13], QString(84, '-'));
    EXPECT_EQ(lines[8].count(" , "), 6);

    perf->spFirst->click();
    ASSERT_EQ(recorder.texts().size(), 2);
    EXPECT_TRUE(recorder.texts()[1].startsWith("FIRST LOAD TIME : 20")) << recorder.texts()[1].toStdString();
}

TEST_F(TfmPerfSistemTest, BufferAndPgaPagesFill)
{
    TfmPerfSistem* perf = open("ZORV_UTIL", "zorv_util");
    ASSERT_NE(perf, nullptr);
    perf->edFaktor->setText("0.01");
    perf->pcPerf->setCurrentWidget(perf->tabBlockBuffers);
    EXPECT_EQ(perf->edDBBlockBuffers->text(), "100") << "no db_block_buffers counts as 100";
    EXPECT_EQ(perf->edDBBlockSize->text(), "8192");
    ASSERT_GT(perf->quBlock->RecordCount(), 0);
    EXPECT_EQ(column(perf->quBlock, "OWNER"), QStringList(perf->quBlock->RecordCount(), "ZORV_UTIL"));
    // Either decimal separator.
    perf->edFaktor->setText("0,01");
    const int rows = perf->quBlock->RecordCount();
    perf->btRefreshBlockBuffers->click();
    EXPECT_EQ(perf->quBlock->RecordCount(), rows);

    perf->pcPerf->setCurrentWidget(perf->tabPGA);
    EXPECT_GT(perf->quPGAMax->RecordCount(), 0);
    EXPECT_GT(perf->edPrijavljeni->text().toInt(), 0);
    EXPECT_FALSE(perf->edPGAAll->text().isEmpty());
    EXPECT_FALSE(perf->paPGAStat->isHidden());
    EXPECT_EQ(perf->edPGAagg->text(), "209,715,200");
    EXPECT_FALSE(perf->edPGAmax->text().isEmpty());
}

TEST_F(TfmPerfSistemTest, ChooseStatSavesAndLoadsLists)
{
    useList();
    TfmPerfSistem* perf = open("ADMIN", "admin");
    ASSERT_NE(perf, nullptr);
    TfmChooseStat dialog(*perf);
    EXPECT_EQ(dialog.edKomentar->text(), "reads and memory");
    QStringList selected;
    for (QListWidgetItem* item : dialog.lbStat->selectedItems())
        selected << item->text();
    EXPECT_EQ(selected, QStringList({"  9  session logical reads", " 12  CPU used by this session",
                                     " 20  session pga memory"}));

    // Save only statistic 12 under a new name: it becomes the current list.
    for (QListWidgetItem* item : dialog.lbStat->selectedItems())
        if (!item->text().startsWith(" 12")) item->setSelected(false);
    dialog.edKomentar->setText("cpu");
    const QString saved = QDir(testing_support::testHome()).filePath("cpu");
    DialogRecorder recorder;
    recorder.queue(mrOk, saved);
    dialog.btSave->click();
    EXPECT_EQ(monitor->currStat, "cpu.sta");
    QFile file(saved + ".sta");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("cpu\r\n 12  CPU used by this session\r\n"));

    // Loading the first list selects its statistics again and replaces the list text at once.
    recorder.queue(mrOk, QDir(testing_support::testHome()).filePath("perf.sta"));
    dialog.btLoad->click();
    EXPECT_EQ(dialog.lbStat->selectedItems().size(), 3);
    EXPECT_EQ(perf->nizStat, ",9,12,20,");
    EXPECT_EQ(monitor->currStat, "perf.sta");
    // Cancelling changes nothing.
    recorder.queue(mrCancel);
    dialog.btLoad->click();
    EXPECT_EQ(monitor->currStat, "perf.sta");
}

} // namespace
