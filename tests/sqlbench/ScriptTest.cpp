// The script runner window driven as an operator (and the command list) would.
#include "Script.h"

#include "CThemedDBGrid.h"
#include "DialogRecorder.h"
#include "Dialogs.h"
#include "LastVersion.h"
#include "Main.h"
#include "QtPrint.h"
#include "RunLog.h"
#include "RunnerFixture.h"
#include "ShellTestSupport.h"
#include "TOracleDataSet.h"
#include "TestHome.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString kOk = QStringLiteral("select 1 from dual");
const QString kFails = QStringLiteral("insert into zarn.nothing values (1)");

class ScriptTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        main = std::make_unique<TfmMain>();
        main->osOracle->SetLogonUsername(QStringLiteral("ADMIN"));
        main->osOracle->SetLogonPassword(QStringLiteral("admin"));
        main->osOracle->SetLogonDatabase(alias());
        main->osOracle->LogOn();
        main->connUser = QStringLiteral("ADMIN");
        main->connServer = alias();
    }

    void TearDown() override
    {
        runner.reset();
        main.reset();
        StoreFixture::TearDown();
    }

    TfmScript& open()
    {
        runner = std::make_unique<TfmScript>();
        return *runner;
    }

    // The runner on the execution page with the script selected.
    TfmScript& openOn(const QString& script)
    {
        open();
        runner->cbAllScripts->setEditText(script);
        runner->cbAllScriptsClick();
        return *runner;
    }

    void executeAll() { runner->spExecAllScript->click(); }

    // Runs the runner as the command list does: modally, unattended; gives up after the time.
    void deploy(const QString& script, int timeoutMs = 4000)
    {
        if (!runner) open();
        runner->setAutomation(script, testing_support::testHome());
        dialogs.queueShow(timeoutMs);
        Dialogs::execModal(*runner);
    }

    QStringList listedCounters()
    {
        QStringList counters;
        TOracleDataSet& list = *runner->quSkripte;
        for (list.First(); !list.Eof(); list.Next())
            counters << list.FieldByName("SCRIPT_COUNTER").AsString() +
                            list.FieldByName("SCRIPT_STAT").AsString();
        return counters;
    }

    // The server's text filter of the demo database, made in the test's instance; the
    // reason when the instance cannot make it.
    QString makeTextFilterFunction()
    {
        QFile file(QStringLiteral(ZORV_DEMO_DIR "/DEMO/zorv_util/getmemofiltexs.sql"));
        if (!file.open(QIODevice::ReadOnly)) return file.errorString();
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (!line.startsWith("REM") && line.trimmed() != "/") lines << line;
        try {
            run(*logon("ZORV_UTIL", "zorv_util"), lines.join(u'\n'));
            sql("grant execute on zorv_util.getmemofiltexs to public");
            return {};
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }

    DialogRecorder dialogs;
    std::unique_ptr<TfmMain> main;
    std::unique_ptr<TfmScript> runner;
};

TEST_F(ScriptTest, OpensWithTheSessionsCaptionTheLastVersionAndTheStoredScripts)
{
    storeRows("V1", "XX", {kOk, kOk});
    storeRows("V2", "N", {kOk});
    main->currLastVer = QStringLiteral("#TEST/ADMIN/V1#");
    open();
    EXPECT_EQ(runner->windowTitle(), "EXECUTE SCRIPT  (ADMIN@TEST)");
    EXPECT_EQ(runner->laVerzija->text(), "Last version: V1");
    EXPECT_EQ(runner->laLargeRBStat->text(), "OFFLINE");
    EXPECT_EQ(runner->pcScript->currentWidget(), runner->tabEmpty);
    ASSERT_EQ(runner->cbAllScripts->count(), 2);
    EXPECT_EQ(runner->cbAllScripts->itemText(0), "V2");
    EXPECT_EQ(runner->cbShowType->currentText(), "NOT EXECUTED");
    // The object-status window is offered once it exists.
    EXPECT_FALSE(runner->ToolButton2->isEnabled());
    const RegisteredWindow errors("TfmErrors", "fmErrors");
    TfmScript second;
    ASSERT_TRUE(second.ToolButton2->isEnabled());
    second.ToolButton2->click();
    EXPECT_EQ(errors.made, 1);
}

TEST_F(ScriptTest, LoadsTheFileOfTheFieldsOnceAndSavesItBack)
{
    const QString path = writeFile(
        "v1.sql",
        "create table zarn.t1 (a number)\r\n/\r\n-- two\r\ninsert into zarn.t1 values (1)\r\n/\r\n");
    open();
    runner->edDir->setText(testing_support::testHome());
    runner->edSkripta->setText("V1");
    runner->btOpenFile->click();
    EXPECT_TRUE(runner->meVse->toPlainText().startsWith("create table zarn.t1"));
    ASSERT_TRUE(runner->btScriptPut->isEnabled());

    runner->btScriptPut->click();
    EXPECT_EQ(statuses("V1"), "NN");
    EXPECT_EQ(runner->pcScript->currentWidget(), runner->tabExecute);
    EXPECT_EQ(runner->cbAllScripts->findText("V1"), 0);
    EXPECT_EQ(GetLastVer(), "V1");
    EXPECT_EQ(runner->laVerzija->text(), "Last version: V1");
    EXPECT_EQ(listedCounters(), (QStringList{"1N", "2N"}));

    // A second load of the name stores nothing.
    runner->btScriptPut->click();
    EXPECT_EQ(dialogs.texts().last(), "SCRIPT IS NOT EMPTY :2 RECORDS");
    EXPECT_EQ(stored("V1").size(), 2u);

    runner->meVse->appendPlainText("commit\n/");
    ASSERT_TRUE(runner->btSaveScript->isEnabled());
    runner->btSaveScript->click();
    EXPECT_TRUE(readFile(path).endsWith("commit\r\n/")) << readFile(path).toStdString();
}

TEST_F(ScriptTest, PutIntoTableNeedsAScriptNameAndSavingAFile)
{
    open();
    main->currentScript.clear();
    runner->meVse->setPlainText(kOk + "\n/");
    runner->btScriptPut->click();
    runner->btSaveScript->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"ENTER ACTIVE SCRIPT", "No file defined!"}));
}

TEST_F(ScriptTest, TheOpenDialogNamesTheScriptAfterItsFile)
{
    const QString path = writeFile("v2_01.sql", "select 1 from dual\n/\n");
    open();
    runner->edSkripta->clear();
    dialogs.queue(mrOk, path);
    runner->btOpenFile->click();
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(runner->edSkripta->text(), "V2_01");
    EXPECT_EQ(runner->edDir->text(), testing_support::testHome().toUpper());
    EXPECT_EQ(main->currentScript, "V2_01");
    runner->btScriptPut->click();
    EXPECT_EQ(texts("V2_01"), QStringList{kOk});
    // Saved back to the file chosen.
    runner->meVse->setPlainText("select 2 from dual\n/\n");
    runner->btSaveScript->click();
    EXPECT_EQ(readFile(path), "select 2 from dual\n/\n");
}

TEST_F(ScriptTest, ExecuteAllStopsAtAFailureWhenBreakOnErrorIsChecked)
{
    storeRows("S1", "NNN", {kOk, kFails, kOk});
    openOn("S1");
    executeAll();
    EXPECT_EQ(statuses("S1"), "XEN");
    ASSERT_FALSE(dialogs.requests().isEmpty());
    const DialogRequest& message = dialogs.requests().last();
    EXPECT_EQ(message.text, "ERROR:\r\n\r\n" + kFails);
    EXPECT_EQ(message.type, mtConfirmation);
    EXPECT_TRUE(runner->p_napaka);
    EXPECT_TRUE(main->pExecuteScriptNapaka);
    EXPECT_TRUE(runner->dbgSkripte->isVisibleTo(runner.get()));
    EXPECT_EQ(listedCounters(), QStringList{"3N"});

    // The next run takes the rows after the failed one.
    executeAll();
    EXPECT_EQ(statuses("S1"), "XEX");
    EXPECT_EQ(dialogs.texts().last(), "SCRIPTS EXECUTED OK");
    EXPECT_FALSE(main->pExecuteScriptNapaka);
}

TEST_F(ScriptTest, ExecuteAllGoesOnAfterFailuresWithoutBreakOnError)
{
    storeRows("S1", "NNDN", {kOk, kFails, kFails, "drop table zarn.tmp_none"});
    openOn("S1");
    runner->cbStopOnError->setChecked(false);
    executeAll();
    EXPECT_EQ(statuses("S1"), "XEDE");
    EXPECT_EQ(dialogs.texts(), QStringList{"SCRIPTS EXECUTED NOK"});
    EXPECT_FALSE(runner->p_napaka);
    EXPECT_TRUE(main->pExecuteScriptNapaka);
    EXPECT_EQ(runner->laErrorCount->text(), "1");
}

TEST_F(ScriptTest, ExecuteAllWithNothingPendingRunsNothing)
{
    storeRows("S1", "XED", {kOk, kFails, kFails});
    openOn("S1");
    executeAll();
    EXPECT_EQ(statuses("S1"), "XED");
    EXPECT_EQ(dialogs.texts(), QStringList{"SCRIPTS EXECUTED OK"});
    EXPECT_EQ(runner->laToExecute->text(), "To execute: 0");
    EXPECT_FALSE(main->osOracle->InTransaction());
}

TEST_F(ScriptTest, StopEndsTheRunAfterTheCurrentStatement)
{
    storeRows("S1", "NNN", {kOk, kOk, kOk});
    openOn("S1");
    QTimer::singleShot(0, runner.get(), [this] { runner->btStop->click(); });
    executeAll();
    EXPECT_EQ(statuses("S1"), "XNN");
    EXPECT_FALSE(runner->btStop->isEnabled());
}

TEST_F(ScriptTest, TheWorkerRunsStatementsAndReportsLikeTheWindowThread)
{
    storeRows("S1", "NNN", {kOk, "drop table zarn.tmp_none", kFails});
    openOn("S1");
    runner->cbThread->setChecked(true);
    runner->cbStopOnError->setChecked(false);
    executeAll();
    const auto rows = stored("S1");
    EXPECT_EQ(statuses("S1"), "XXE");
    EXPECT_EQ(rows[0].error, "NO ERRORS");
    EXPECT_TRUE(rows[1].error.startsWith("ORA-00942"));
    EXPECT_TRUE(rows[2].error.startsWith("ORA-00942"));
    EXPECT_TRUE(runner->threadNadaljuj);
    EXPECT_TRUE(runner->spExecAllScript->isEnabled());
}

TEST_F(ScriptTest, TheWorkerRewritesFileBlocksForInstallationsToo)
{
    sql("create user vudo3 identified by vudo3");
    sql("grant connect, resource to vudo3");
    main->currMoreInstall = true;
    main->currUserAsZarn = QStringLiteral("VUDO3");
    main->currUserAsVuzodi = QStringLiteral("FKVB3");
    writeFile("hosted.sql", "create table ZARN.HOSTED (a number)");
    storeRows("S1", "N", {"#PL/SQL#hosted.sql"});
    openOn("S1");
    runner->edDir->setText(testing_support::testHome());
    runner->cbThread->setChecked(true);
    runner->spExecOne->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"SCRIPT EXECUTED OK"});
    EXPECT_EQ(scalar("select owner from all_tables where table_name='HOSTED'"), "VUDO3");
}

TEST_F(ScriptTest, NeitherWindowClosesWhileAStatementRuns)
{
    storeRows("S1", "NN", {kOk, kFails});
    openOn("S1");
    runner->show();
    bool runnerClosed = true;
    // While the worker runs.
    runner->cbThread->setChecked(true);
    QTimer::singleShot(0, runner.get(), [&] {
        runnerClosed = runner->close();
        main->close();
    });
    runner->spExecOne->click();
    EXPECT_FALSE(runnerClosed);
    EXPECT_FALSE(main->isClosed());
    // While a run of all rows waits on its error message.
    runner->cbThread->setChecked(false);
    dialogs.queue([&](const DialogRequest&) {
        runnerClosed = runner->close();
        main->close();
        return DialogAnswer{mrYes, {}};
    });
    executeAll();
    EXPECT_FALSE(runnerClosed);
    EXPECT_FALSE(main->isClosed());
    EXPECT_EQ(statuses("S1"), "XE");
    EXPECT_TRUE(runner->close());
}

TEST_F(ScriptTest, ResetAndToggleChangeStatuses)
{
    storeRows("S1", "XEDN", {kOk, kFails, kOk, kOk});
    sql("update zorv_util.zorv_exs set script_err = 'ORA-00942: x' where script_counter = 2");
    openOn("S1");
    EXPECT_EQ(listedCounters(), (QStringList{"1X", "2E", "3D", "4N"}));

    // Toggling: D becomes N, anything else D.
    for (const auto& [row, after] : {std::pair{1, "XDDN"}, std::pair{2, "XDNN"}}) {
        runner->quSkripte->SetRecNo(row + 1);
        runner->spDelete->click();
        EXPECT_EQ(statuses("S1"), after);
    }
    EXPECT_TRUE(runner->btCommit->isEnabled());

    dialogs.queue(mrNo);
    runner->sbNeizvedeno->click();
    EXPECT_EQ(statuses("S1"), "XDNN");
    dialogs.queue(mrYes);
    runner->sbNeizvedeno->click();
    EXPECT_EQ(dialogs.texts().last(), "CHANGE STATUS TO NOT EXECUTED?");
    EXPECT_EQ(statuses("S1"), "NNNN");
    EXPECT_TRUE(stored("S1")[1].error.isEmpty());
    EXPECT_FALSE(main->osOracle->InTransaction());
}

TEST_F(ScriptTest, WithoutAChosenScriptNoActionChangesARow)
{
    storeRows("S1", "XE", {kOk, kFails});
    storeRows("S2", "N", {kOk});
    sql("update zorv_util.zorv_exs set script_err = 'ORA-00942: x' where script_name = 'S1' and script_counter = 2");
    main->currentScript.clear();
    open();
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"reset", [this] { runner->sbNeizvedeno->click(); }},
        {"delete all", [this] { runner->spDeleteAll->click(); }},
        {"delete the listed rows",
         [this] {
             runner->cbShowType->setEditText("E - ERRORS");
             runner->spDeleteAll->click();
         }},
        {"execute all", [this] { executeAll(); }},
    };
    for (const auto& [what, action] : actions) {
        dialogs.queue(mrYes);
        action();
        EXPECT_EQ(statuses("S1"), "XE") << what;
        EXPECT_EQ(statuses("S2"), "N") << what;
        EXPECT_EQ(scalar("select script_err from zorv_util.zorv_exs where script_name = 'S1' and script_counter = 2"),
                  "ORA-00942: x")
            << what;
        EXPECT_EQ(dialogs.texts().last(), "ENTER ACTIVE SCRIPT") << what;
    }
}

TEST_F(ScriptTest, ARunThatStopsEnablesTheKeysItsScriptDisabled)
{
    sql("create table zarn.parent (id number primary key)");
    sql("create table zarn.child (p number constraint fk_child references zarn.parent)");
    struct Case
    {
        const char* what;
        QStringList rows;
        QString statuses;
        QString keyAfter;
        QString told;
    };
    const Case cases[] = {
        {"stopped by a failure",
         {"#DISABLE#ZARN.PARENT", kFails, "#ENABLE#ZARN.PARENT"},
         "XEN",
         "ENABLED",
         "The script ended before its #ENABLE#; foreign keys enabled again: ZARN.FK_CHILD"},
        {"a row the key refuses came in meanwhile",
         {"#DISABLE#ZARN.PARENT", "insert into zarn.child values (42)", kFails, "#ENABLE#ZARN.PARENT"},
         "XXEN",
         "DISABLED",
         "ERROR: these foreign keys stay disabled:\nZARN.FK_CHILD: ORA-02298"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString script = QStringLiteral("K%1").arg(++n);
        storeRows(script, QString(c.rows.size(), u'N'), c.rows);
        openOn(script);
        runner->cbMess->setChecked(false);
        executeAll();
        EXPECT_EQ(statuses(script), c.statuses) << c.what;
        EXPECT_EQ(constraintStatus("ZARN", "FK_CHILD"), c.keyAfter) << c.what;
        const QString told = dialogs.texts().join(u'\n');
        EXPECT_TRUE(told.contains(c.told)) << c.what << ": " << told.toStdString();
        EXPECT_TRUE(runner->p_napaka) << c.what;
    }
}

TEST_F(ScriptTest, PermanentDeletionTakesTheScriptOrTheListedRows)
{
    storeRows("S1", "XEN", {kOk, kFails, kOk});
    storeRows("S2", "N", {kOk});
    openOn("S1");
    runner->cbShowType->setEditText("E - ERRORS");
    dialogs.queue(mrNo);
    runner->spDeleteAll->click();
    EXPECT_EQ(statuses("S1"), "XEN");

    dialogs.queue(mrYes);
    runner->spDeleteAll->click();
    EXPECT_EQ(dialogs.texts().last(), "DELETE (PERMANENT)?");
    EXPECT_EQ(statuses("S1"), "XN");

    runner->cbShowType->setEditText(runner->cbShowType->itemText(4));
    dialogs.queue(mrYes);
    runner->spDeleteAll->click();
    EXPECT_EQ(statuses("S1"), "");
    EXPECT_EQ(statuses("S2"), "N");
    EXPECT_EQ(runner->cbAllScripts->count(), 1);
}

TEST_F(ScriptTest, TheDeleteKeyInTheSelectorAsksBeforeDeleting)
{
    storeRows("S1", "N", {kOk});
    storeRows("S2", "N", {kOk});
    open();
    const auto pressDelete = [this] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(runner->cbAllScripts->lineEdit(), &key);
    };
    runner->cbAllScripts->setEditText("NOT A SCRIPT");
    pressDelete();
    EXPECT_EQ(dialogs.texts(), QStringList{"NI IZBRANEGA"});

    runner->cbAllScripts->setCurrentIndex(runner->cbAllScripts->findText("S1"));
    dialogs.queue(mrYes);
    pressDelete();
    EXPECT_EQ(dialogs.texts().last(), "DELETE (PERMANENT)?");
    EXPECT_EQ(statuses("S1"), "");
    EXPECT_EQ(statuses("S2"), "N");
}

TEST_F(ScriptTest, TheDeletePageDeletesTheChosenScripts)
{
    storeRows("S1", "N", {kOk});
    storeRows("S2", "N", {kOk});
    storeRows("S3", "N", {kOk});
    open();
    runner->tbDeleteMore->click();
    ASSERT_EQ(runner->lbSkripte->count(), 3);
    runner->btDelete->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"THERE ARE NO CHOOSEN SCRIPTS !"});

    runner->lbSkripte->item(0)->setSelected(true);
    runner->lbSkripte->item(2)->setSelected(true);
    dialogs.queue(mrYes);
    runner->btDelete->click();
    EXPECT_EQ(dialogs.texts().last(), "DELETE CHOOSEN SCRIPTS : 2 ?");
    EXPECT_EQ(statuses("S1") + statuses("S2") + statuses("S3"), "N");
    EXPECT_EQ(runner->lbSkripte->count(), 1);
}

TEST_F(ScriptTest, SearchFindsRowsOfAllScriptsAndLeadsToThem)
{
    storeRows("A1", "XE", {kOk, kFails});
    storeRows("A2", "E", {kFails});
    storeRows("B1", "E", {kFails});
    sql("update zorv_util.zorv_exs set script_err = 'ORA-00942: Missing' where script_name = 'A1'");
    sql("update zorv_util.zorv_exs set script_err = 'ORA-00942: missing' where script_name <> 'A1'");
    open();
    runner->tbSearch->click();
    EXPECT_EQ(runner->quFind->RecordCount(), 0); // pending rows only, at first

    struct Case
    {
        const char* script;
        const char* type;
        const char* error;
        int found;
    };
    for (const Case& c : {Case{"A", "E - ERRORS", "", 2}, Case{"", "E - ERRORS", "", 3},
                          Case{"A", "A - ALL", "", 3}, Case{"", "A - ALL", "Missing", 2}}) {
        runner->edFindScript->setText(c.script);
        runner->edFindErr->setText(c.error);
        runner->cbFIndStat->setCurrentText(c.type);
        runner->btFind->click();
        runner->quFind->FetchAll();
        EXPECT_EQ(runner->quFind->RecordCount(), c.found) << c.script << "/" << c.type << "/" << c.error;
    }
    runner->quFind->SetRecNo(2);
    EXPECT_EQ(runner->meFindText->toPlainText(), kFails);
    runner->dbgFindDblClick();
    EXPECT_EQ(runner->pcScript->currentWidget(), runner->tabExecute);
    EXPECT_EQ(runner->cbAllScripts->currentText(), "A1");
    EXPECT_EQ(runner->cbShowType->currentText(), "A-VSI");
    EXPECT_EQ(runner->quSkripte->FieldByName("SCRIPT_COUNTER").AsInteger(), 2);
    EXPECT_EQ(runner->meLong->toPlainText(), kFails);
}

TEST_F(ScriptTest, StatisticsCountPerScriptWhateverTheLoadTimes)
{
    storeRows("S1", "XXE", {kOk, kOk, kFails});
    storeRows("S2", "ND", {kOk, kOk});
    sql("update zorv_util.zorv_exs set script_date = sysdate - 1 where script_name = 'S1' and script_counter "
        "= 1");
    sql("update zorv_util.zorv_exs set script_date = sysdate - 3 where script_name = 'S2'");
    open();
    runner->tbStat->click();
    QTableWidget& grid = *runner->sgStat;
    ASSERT_EQ(grid.rowCount(), 2);
    const auto row = [&grid](int r) {
        QStringList cells;
        for (int c : {0, 3, 4, 5, 6})
            cells << grid.item(r, c)->text();
        return cells;
    };
    EXPECT_EQ(row(0), (QStringList{"S1", "2", "", "1", ""}));
    EXPECT_EQ(row(1), (QStringList{"S2", "", "1", "", "1"}));

    runner->cbE->setChecked(true);
    runner->btStatRefresh->click();
    ASSERT_EQ(grid.rowCount(), 1);
    grid.selectRow(0);
    runner->btShowScript->click();
    EXPECT_EQ(runner->pcScript->currentWidget(), runner->tabExecute);
    EXPECT_EQ(runner->cbAllScripts->currentText(), "S1");
    EXPECT_EQ(runner->cbShowType->currentText(), "E - ERRORS");
    EXPECT_EQ(listedCounters(), QStringList{"3E"});
}

TEST_F(ScriptTest, AnEditedStatementIsWrittenBackWhenTheBoxIsLeft)
{
    storeRows("S1", "NN", {kOk, kOk});
    openOn("S1");
    runner->quSkripte->SetRecNo(2);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(runner->meLong, &in);
    runner->meLong->setPlainText("select 2 from dual");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(runner->meLong, &out);
    EXPECT_EQ(texts("S1"), (QStringList{kOk, "select 2 from dual"}));
    EXPECT_FALSE(main->osOracle->InTransaction());
}

TEST_F(ScriptTest, TheSelectorFilterPicksScriptsByStatusAndCopiesItsType)
{
    storeRows("V7_01", "XX", {kOk, kOk});
    storeRows("V7_02", "XE", {kOk, kFails});
    storeRows("V8_01", "E", {kFails});
    open();
    runner->cbAllScripts->setEditText("V7");
    runner->cbStat->setCurrentText("E - ERRORS");
    runner->spFltScript->click();
    EXPECT_EQ(runner->cbAllScripts->count(), 1);
    EXPECT_EQ(runner->cbAllScripts->currentText(), "V7_02");
    EXPECT_EQ(main->currentScript, "V7_02");
    EXPECT_EQ(listedCounters(), QStringList{"2E"});
}

TEST_F(ScriptTest, TextFiltersAskTheServersFunction)
{
    const QString problem = makeTextFilterFunction();
    if (!problem.isEmpty())
        GTEST_SKIP() << "the instance cannot create ZORV_UTIL.GETMEMOFILTEXS: " << problem.toStdString();
    storeRows("S1", "NNN",
              {"create table zarn.a (x number)", "insert into zarn.a values (1)", "update zarn.a set x = 2"});
    openOn("S1");
    runner->cbShowType->setEditText("A - ALL");
    runner->edFilter->setText("zarn.a%values");
    runner->refreshList();
    EXPECT_EQ(listedCounters(), QStringList{"2N"});

    runner->tbSearch->click();
    runner->edFindFlt->setText("UPDATE");
    runner->btFind->click();
    EXPECT_EQ(runner->quFind->RecordCount(), 1);
    EXPECT_EQ(runner->meFindText->toPlainText(), "update zarn.a set x = 2");
}

TEST_F(ScriptTest, AHostingDatabaseShowsAndChangesOnlyTheLogonUsersRows)
{
    // The database hosts several installations; each keeps its script rows apart.
    QDir::setCurrent(testing_support::testHome());
    writeFile("vecInstalacij", "TEST TRUE\r\n");
    storeRows("S1", "XE", {kOk, kFails});
    ScriptStore::insert(session, {"S1", 1, kOk, QStringLiteral("OTHER")});
    ScriptStore::insert(session, {"S9", 1, kOk, QStringLiteral("OTHER")});
    session.Commit();
    sql("update zorv_util.zorv_exs set script_stat = 'X' where script_owner = 'OTHER'");
    const auto ofOther = [this] {
        return scalar("select count(*) || ':' || min(script_stat) from zorv_util.zorv_exs where script_owner "
                      "= 'OTHER'");
    };

    openOn("S1");
    EXPECT_EQ(runner->cbAllScripts->count(), 1);
    runner->cbShowType->setEditText("A - ALL");
    EXPECT_EQ(listedCounters(), (QStringList{"1X", "2E"}));
    runner->tbStat->click();
    ASSERT_EQ(runner->sgStat->rowCount(), 1);
    EXPECT_EQ(runner->sgStat->item(0, 1)->text(), "ADMIN");

    dialogs.queue(mrYes);
    runner->sbNeizvedeno->click();
    EXPECT_EQ(ofOther(), "2:X");
    dialogs.queue(mrYes);
    runner->spDeleteAll->click();
    EXPECT_EQ(ofOther(), "2:X");
    EXPECT_EQ(scalar("select count(*) from zorv_util.zorv_exs where script_owner = 'ADMIN'"), "0");
}

// --- unattended deployment

TEST_F(ScriptTest, AutomationDeploysTheScriptAndClosesItself)
{
    writeFile("V1.sql", "create table zarn.t1 (a number)\n/\ninsert into zarn.t1 values (1)\n/\n");
    QElapsedTimer clock;
    clock.start();
    deploy("V1");
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(dialogs.timeouts(), 0);
    EXPECT_EQ(statuses("V1"), "XX");
    EXPECT_EQ(scalar("select count(*) from zarn.t1"), "1");
    EXPECT_EQ(GetLastVer(), "V1");
    EXPECT_FALSE(runner->p_napaka);
    EXPECT_FALSE(main->pExecuteScriptNapaka);
    EXPECT_EQ(dialogs.requests().size(), 1); // the window only
    EXPECT_EQ(runner->p_log, QStringList{"SCRIPT V1 (2 statements: 2 executed)."});
}

TEST_F(ScriptTest, AutomationLeavesADeployedScriptAlone)
{
    storeRows("V1", "N", {kOk});
    writeFile("V1.sql", "create table zarn.t1 (a number)\n/\n");
    deploy("V1");
    EXPECT_EQ(dialogs.timeouts(), 0);
    EXPECT_EQ(statuses("V1"), "N");
    EXPECT_EQ(GetLastVer(), "");
}

TEST_F(ScriptTest, AutomationStopsOnAnErrorAndWaitsForTheOperator)
{
    writeFile("V1.sql",
              "select 1 from dual\n/\ninsert into zarn.nothing values (1)\n/\nselect 2 from dual\n/\n");
    deploy("V1", 2500);
    EXPECT_EQ(dialogs.timeouts(), 1); // still open when given up
    EXPECT_EQ(statuses("V1"), "XEN");
    EXPECT_TRUE(dialogs.texts().contains("ERROR:\r\n\r\ninsert into zarn.nothing values (1)"));
    EXPECT_TRUE(runner->p_napaka);
    EXPECT_TRUE(main->pExecuteScriptNapaka);
}

TEST_F(ScriptTest, AutomationWithoutBreakOnErrorRunsOnAndReportsToTheLog)
{
    writeFile("V1.sql", "insert into zarn.nothing values (1)\n/\nselect 2 from dual\n/\n");
    open();
    runner->cbStopOnError->setChecked(false);
    deploy("V1");
    EXPECT_EQ(dialogs.timeouts(), 0);
    EXPECT_EQ(statuses("V1"), "EX");
    // The counts show the failure the run went on after.
    EXPECT_EQ(runner->p_log,
              (QStringList{"SCRIPTS EXECUTED NOK", "SCRIPT V1 (2 statements: 1 executed, 1 failed)."}));
    EXPECT_FALSE(runner->p_auto);
    EXPECT_TRUE(main->pExecuteScriptNapaka);
    EXPECT_EQ(dialogs.requests().size(), 1);
}

TEST_F(ScriptTest, AutomationFailsAtOnceWhenTheFileCannotBeRead)
{
    deploy("V9");
    EXPECT_EQ(dialogs.timeouts(), 0);
    EXPECT_EQ(dialogs.requests().size(), 1); // no open dialog
    EXPECT_EQ(statuses("V9"), "");
    EXPECT_EQ(GetLastVer(), "");
    EXPECT_TRUE(runner->p_napaka);
    EXPECT_TRUE(main->pExecuteScriptNapaka);
    ASSERT_EQ(runner->p_log.size(), 1);
    EXPECT_TRUE(runner->p_log[0].endsWith("V9.sql DOESN'T  EXISTS !")) << runner->p_log[0].toStdString();
}

TEST_F(ScriptTest, AutomationExecutesNothingOfAScriptThatFailedToLoad)
{
    sql("alter table zorv_util.zorv_exs add constraint one_row_of_v1 check (script_name <> 'V1' or "
        "script_counter < 2)");
    writeFile("V1.sql", "create table zarn.t1 (a number)\n/\nselect 2 from dual\n/\nselect 3 from dual\n/\n");
    deploy("V1", 2500);
    EXPECT_EQ(dialogs.timeouts(), 1) << "an operator decides what comes next";
    ASSERT_EQ(dialogs.requests().size(), 2);
    const QString message = dialogs.requests()[1].text;
    EXPECT_TRUE(message.startsWith("ERROR ON ADDING SCRIPT   Number:2\r\nselect 2 from dual\r\nORA-02290"))
        << message.toStdString();
    EXPECT_EQ(statuses("V1"), "N");
    EXPECT_EQ(scalar("select count(*) from all_tables where table_name = 'T1'"), "0");
    EXPECT_EQ(GetLastVer(), "");
    EXPECT_TRUE(runner->p_napaka);
    EXPECT_TRUE(main->pExecuteScriptNapaka);
}

TEST_F(ScriptTest, WithoutAnOperatorTheRunnerClosesWithoutPause)
{
    const UnattendedDialogs unattended(&RunLog::write);
    writeFile("V1.sql", "select 1 from dual\n/\nselect 2 from dual\n/\n");
    deploy("V1");
    EXPECT_EQ(dialogs.timeouts(), 0);
    EXPECT_EQ(statuses("V1"), "XX");
    EXPECT_FALSE(runner->isVisible());
    // The close timer keeps its work; nobody waits for the second it gives an operator.
    EXPECT_EQ(runner->tiClose->interval(), 0);
    EXPECT_FALSE(main->pExecuteScriptNapaka);
}

// Without an operator a runner that would wait says why in the run's log and closes.
TEST_F(ScriptTest, UnattendedWithoutAnOperatorAStoppedRunnerLogsAndCloses)
{
    const UnattendedDialogs unattended(&RunLog::write);
    const QString log = testing_support::testHome() + "/ZORV_SQL_RUN.LOG";
    struct Case
    {
        const char* script;
        QByteArray text;
        bool withMessage;
        QString statuses;
        QString lastVersion;
        QStringList logged;
    };
    const Case cases[] = {
        // A failed load: nothing of the script runs, and it is no version applied.
        {"V1",
         "create table zarn.t1 (a number)\n/\nselect 2 from dual\n/\n",
         true,
         "N",
         "",
         {"ERROR ON ADDING SCRIPT   Number:2", "SCRIPT V1 was not loaded whole: nothing of it runs."}},
        // A stop on an error, with its message switched off: the statement and the server's text.
        {"V2",
         "select 1 from dual\n/\ninsert into zarn.nothing values (1)\n/\nselect 2 from dual\n/\n",
         false,
         "XEN",
         "V2",
         {"SCRIPT V2 stopped at statement 2:", "insert into zarn.nothing values (1)", "ORA-00942"}},
        // A file without a statement is no version applied either.
        {"V3", "-- nothing here\n", true, "", "V2", {"THE SCRIPT HOLDS NO STATEMENT: V3"}},
        // The statement that stopped the run goes to the log without its password.
        {"V4",
         "alter user no_such_user identified by \"Skrito7\"\n/\nselect 2 from dual\n/\n",
         false,
         "EN",
         "V4",
         {"SCRIPT V4 stopped at statement 1:", "alter user no_such_user identified by *", "ORA-01918"}},
    };
    sql("alter table zorv_util.zorv_exs add constraint one_row_of_v1 check (script_name <> 'V1' or "
        "script_counter < 2)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QFile::remove(log);
        writeFile(QString::fromLatin1(c.script) + ".sql", c.text);
        open();
        runner->cbMess->setChecked(c.withMessage);
        deploy(c.script, 5000);
        EXPECT_EQ(dialogs.timeouts(), 0);
        EXPECT_FALSE(runner->isVisible());
        EXPECT_TRUE(runner->p_napaka);
        EXPECT_TRUE(main->pExecuteScriptNapaka);
        EXPECT_EQ(statuses(c.script), c.statuses);
        EXPECT_EQ(GetLastVer(), c.lastVersion);
        const QString written = readFile(log);
        for (const QString& line : c.logged)
            EXPECT_TRUE(written.contains(line)) << line.toStdString() << "\n" << written.toStdString();
        EXPECT_TRUE(written.contains("waits for an operator: it is closed")) << written.toStdString();
        EXPECT_FALSE(written.contains("Skrito7")) << written.toStdString();
    }
}

TEST_F(ScriptTest, AThousandStatementsDeployEndToEnd)
{
    sql("create table zarn.many (n number)");
    QByteArray script;
    for (int i = 1; i <= 1000; ++i)
        script += "insert into zarn.many values (" + QByteArray::number(i) + ")\r\n/\r\n";
    writeFile("BIG.sql", script);
    deploy("BIG", 120000);
    EXPECT_EQ(dialogs.timeouts(), 0);
    EXPECT_EQ(statuses("BIG"), QString(1000, u'X'));
    EXPECT_EQ(scalar("select count(*) || '/' || sum(n) from zarn.many"), "1000/500500");
    EXPECT_FALSE(main->pExecuteScriptNapaka);
}

// --- languages and the main window

TEST_F(ScriptTest, SlovenianTextsAndAnAllEntryThatMeansAll)
{
    main->currLanguage = QStringLiteral("SLO");
    main->setLanguageTexts();
    storeRows("S1", "N", {kOk});
    open();
    EXPECT_TRUE(runner->windowTitle().startsWith("IZVAJANJE SKRIPT  ("));
    EXPECT_EQ(runner->btStop->text(), "STOP");
    EXPECT_EQ(runner->cbStopOnError->text(), "Stop na nap.");
    EXPECT_EQ(runner->sgStat->horizontalHeaderItem(0)->text(), "Skripta");
    EXPECT_EQ(runner->cbStat->currentText(), "VSI");
    EXPECT_EQ(runner->cbShowType->itemText(0), "N - NEIZVRŠENI");

    runner->cbAllScripts->setEditText("S");
    runner->spFltScript->click();
    EXPECT_EQ(runner->cbAllScripts->currentText(), "S1");
    EXPECT_EQ(listedCounters(), QStringList{"1N"});
    executeAll();
    EXPECT_EQ(dialogs.texts().last(), "USPEŠNO IZVEDENE SKRIPTE");
}

TEST_F(ScriptTest, TheMenuEntryOpensTheRunnerInTheMainWindow)
{
    main->enableTools(true);
    ASSERT_TRUE(main->mmExecScript->isEnabled());
    ASSERT_TRUE(main->tbExecScript->isEnabled());
    main->mmExecScript->trigger();
    ASSERT_EQ(main->mdiArea->subWindowList().size(), 1);
    auto* opened = qobject_cast<TfmScript*>(main->mdiArea->subWindowList()[0]->widget());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), "fmScript");
    EXPECT_FALSE(opened->p_auto);
    opened->tbExit->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

} // namespace
