// The SQL worksheet driven as an operator drives it, against a fresh copy of the demo
// database: queries, DML, compile errors, breaks, private logons, plans, statistics, the
// server history, the BLOB window, files and the Slovenian captions.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DatasetModel.h"
#include "LogonScript.h"
#include "CodeEditor.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "WorkSheetFixture.h"
#include "fmGetPict.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QCheckBox>
#include "DBNavigator.h"
#include <QMenu>

namespace {

using TfmWorkSheetTest = WorkSheetTest;

// Drives the SQL worksheet through its editor, buttons, menus and keys and checks which result
// page comes to the front and what it holds. run waits for a statement to end, while start returns
// during it, which the tests of breaking and closing need. Stored data is read back with scalar,
// apart from the worksheet's grid. Dialog answers are queued before the action that asks for them,
// and settings of the main window are made before a worksheet that reads them is opened.
TEST_F(TfmWorkSheetTest, AQueryShowsItsRowsWithNullCells)
{
    TfmWorkSheet* sheet = openWorkSheet();
    EXPECT_EQ(sheet->objectName(), "WorkSheet_1");
    EXPECT_EQ(sheet->windowTitle(), "WorkSheet  (ADMIN@DEMO)");
    run(*sheet, "-- the parameters\n  select attr_007, val1_107, null nothing from zarn.pr107par order by 1");
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespGrid);
    DatasetModel* model = sheet->dbgSelect->Model();
    ASSERT_GT(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_TRUE(model->data(model->index(0, 2), DatasetModel::NullRole).toBool());
    EXPECT_FALSE(model->data(model->index(0, 0), DatasetModel::NullRole).toBool());
    EXPECT_TRUE(sheet->laTime->text().contains(u':')) << "the final form shows milliseconds";
    EXPECT_NE(sheet->laBlocks->text(), "XXXXXXX") << "the statistics of the run are shown";
    EXPECT_FALSE(sheet->btCommit->isEnabled());

    // desc is no SQL statement; the worksheet answers it with a query that gives one row per
    // column, shown in the same grid and model.
    run(*sheet, "desc zarn.ka000slk");
    QStringList columns;
    for (int row = 0; row < model->rowCount(); ++row)
        columns << model->data(model->index(row, 0)).toString();
    EXPECT_EQ(columns, (QStringList{"SIFRASLK", "NAZIVSLK", "SLIKASLK", "OPISSLK", "DATUMZPL", "USER_ZPL"}));
}

// The default is in column 5 of the desc result. It is read for two columns, one with a default
// and one without.
TEST_F(TfmWorkSheetTest, DescShowsEachColumnsDefaultValue)
{
    TfmWorkSheet* sheet = openWorkSheet();
    run(*sheet, "desc zarn.ka007par");
    const DatasetModel& model = *sheet->dbgSelect->Model();
    QStringList defaults;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0)).toString() == "STAT_007" ||
            model.data(model.index(row, 0)).toString() == "ATTR_007")
            defaults << model.data(model.index(row, 5)).toString();
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), "DATA_DEFAULT");
    EXPECT_EQ(defaults, QStringList({"", "'1'"})) << "a column without a default shows nothing";
}

TEST_F(TfmWorkSheetTest, RowsOfARowidQueryAreEditedCommittedAndReadAgain)
{
    TfmWorkSheet* sheet = openWorkSheet();
    // The rowid comes last under a table alias, and the order by first column puts key 3 in row
    // index 2, which is edited below.
    const QString query = "select x.sifraslk, x.nazivslk, x.rowid from zarn.ka000slk x order by 1";
    run(*sheet, query);
    ASSERT_TRUE(sheet->quDynWork->CachedUpdates());
    DatasetModel* model = sheet->dbgSelect->Model();
    ASSERT_TRUE(model->setData(model->index(2, 1), "Nova slika"));
    EXPECT_TRUE(sheet->btCommit->isEnabled()) << "an edit enables Commit";
    // Read from the database: the old value is still there, although the grid already shows the
    // new one.
    EXPECT_EQ(scalar("ZARN", "select nazivslk from ka000slk where sifraslk = 3"), "Brez slike")
        << "the change waits in the cache";
    sheet->btCommit->click();
    EXPECT_FALSE(sheet->btCommit->isEnabled());
    EXPECT_EQ(scalar("ZARN", "select nazivslk from ka000slk where sifraslk = 3"), "Nova slika");
    // Runs the query again, so that the value comes from the server and not from the edited cache.
    run(*sheet, query);
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), "Nova slika");
}

TEST_F(TfmWorkSheetTest, DmlShowsRowsProcessedAndServerOutput)
{
    TfmWorkSheet* sheet = openWorkSheet();
    // The keys 1 and 2 match, hence the two rows in the message.
    run(*sheet, "update zarn.ka000slk set user_zpl = 'WS' where sifraslk < 3");
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespSQL);
    EXPECT_TRUE(lines(sheet->meRespSQL).contains("2 rows processed")) << lines(sheet->meRespSQL).join('|').toStdString();
    EXPECT_TRUE(sheet->btCommit->isEnabled());
    EXPECT_TRUE(main->SessionInTransaction());
    sheet->btRollback->click();
    EXPECT_FALSE(main->osOracle->InTransaction());

    // With echo on, the statement is repeated line by line with ">" in front of its output.
    sheet->mmEchoON->setChecked(true);
    run(*sheet, "begin\n  dbms_output.put_line('x');\nend;");
    // The done text (empty in English), the echo, an empty line, the server output.
    EXPECT_EQ(lines(sheet->meRespSQL), (QStringList{">begin", ">  dbms_output.put_line('x');", ">end;", "", "x"}));
}

TEST_F(TfmWorkSheetTest, AProcedureWithErrorsListsThemAndAParseErrorIsMarked)
{
    TfmWorkSheet* sheet = openWorkSheet();
    // The semicolon after null is missing. Oracle creates the procedure all the same, so the
    // errors have to be fetched separately and are listed with line and position.
    run(*sheet, "create or replace procedure ws_broken as\nbegin\n  null\nend;");
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespError);
    const QStringList errors = lines(sheet->meRespError);
    ASSERT_GE(errors.size(), 2) << errors.join('|').toStdString();
    EXPECT_TRUE(errors[0].contains(u'/')) << "line/position first";
    EXPECT_TRUE(sheet->lError) << "a run with compile errors shows no statistics";
    EXPECT_FALSE(sheet->spExe->isChecked());

    // The marker stands under the name Oracle complains about: "where " takes six characters, so
    // five stars follow six spaces.
    run(*sheet, "select sifra000 from zarn.ka000hed\nwhere nocol = 1");
    EXPECT_EQ(lines(sheet->meRespError), (QStringList{"select sifra000 from zarn.ka000hed", "where nocol = 1",
                                                      "      *****", "", "ORA-00904: \"NOCOL\": invalid identifier"}));
    // The marker stands under the editor's line, past the comment lines stripped in front.
    run(*sheet, "-- c\n  selec * from dual");
    EXPECT_EQ(lines(sheet->meRespError),
              (QStringList{"-- c", "  selec * from dual", "  *****", "", "ORA-00900: invalid SQL statement"}));
}

TEST_F(TfmWorkSheetTest, ALongQueryIsBrokenOffAndClosingDuringARunWaitsForIt)
{
    // Runs far longer than the test; it is meant to be broken off.
    const QString endless = "select count(*) from dual connect by level <= 2000000000";
    TfmWorkSheet* sheet = openWorkSheet();
    start(*sheet, endless);
    ASSERT_TRUE(sheet->Running());
    sheet->meWork->setFocus();
    // The key must not start a second run, nor break the current one as the button does.
    QTest::keyClick(sheet->meWork, Qt::Key_F9);
    EXPECT_TRUE(sheet->Running()) << "F9 during a run does nothing";
    // The execute button stays down during a run, and releasing it breaks the statement, which
    // Oracle reports as ORA-01013.
    sheet->spExe->click(); // the second press
    ASSERT_TRUE(waitIdle(*sheet, 30000));
    EXPECT_TRUE(sheet->meRespError->toPlainText().contains("ORA-01013")) << sheet->meRespError->toPlainText().toStdString();
    EXPECT_FALSE(sheet->spExe->isChecked());

    start(*sheet, endless);
    ASSERT_TRUE(sheet->Running());
    // A QPointer turns null when its object is deleted, so it can be asked after the window has
    // gone.
    QPointer<TfmWorkSheet> closing = sheet;
    closing->parentWidget()->close();
    QCoreApplication::processEvents();
    // The window is deleted through a deferred event, which processEvents alone does not deliver
    // here, so it is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "the worksheet went";
    EXPECT_TRUE(main->osOracle->Connected());
    TfmWorkSheet* next = openWorkSheet();
    EXPECT_EQ(next->objectName(), "WorkSheet_1") << "the newest worksheet's number is taken again";
    // The shared session must be usable again after the broken statement.
    run(*next, "select 1 from dual");
    EXPECT_EQ(next->pcResp->currentWidget(), next->TabRespGrid);
}

TEST_F(TfmWorkSheetTest, TheProgramsEndBreaksARun)
{
    TfmWorkSheet* sheet = openWorkSheet();
    start(*sheet, "select count(*) from dual connect by level <= 2000000000");
    ASSERT_TRUE(sheet->Running());
    // Closing the main window has to break the statement and wait for its end, since the session
    // goes with it.
    main->close();
    EXPECT_TRUE(main->isClosed());
    EXPECT_FALSE(sheet->Running());
    EXPECT_FALSE(sheet->spExe->isChecked());
}

TEST_F(TfmWorkSheetTest, APrivateLogonHoldsItsOwnTransaction)
{
    TfmWorkSheet* sheet = openWorkSheet();
    // What the main window knows of its own server, told apart from anything read later.
    main->ORACLEVersionAll = "main version";
    main->ORACLEVersionDod = "main minor";
    // The logon dialog opens inside the menu action, so user and password are queued first.
    queueLogon(*dialogs, {"VUZODI", "vuzodi"});
    sheet->mmConnect->trigger();
    ASSERT_TRUE(sheet->Session()->Connected());
    EXPECT_NE(sheet->Session(), main->osOracle);
    // The private session gets its name from a counter in the main window, which keeps the names
    // of several sessions apart.
    EXPECT_EQ(sheet->Session()->Name(), QStringLiteral("ORA_TMP%1").arg(main->datasetStevec));
    EXPECT_EQ(sheet->windowTitle(), "WorkSheet  (VUZODI@DEMO)");
    EXPECT_EQ(main->connUser, "ADMIN") << "the main logon is untouched";
    EXPECT_EQ(main->ORACLEVersionAll, "main version") << "and so is the main session's version";
    EXPECT_EQ(main->ORACLEVersionDod, "main minor");

    run(*sheet, "update vu100dok set opis_100 = 'x' where sifra100 = 1");
    // The database name is compared without regard to case: "demo" matches DEMO, and DEMO2 does
    // not.
    EXPECT_TRUE(sheet->jeVTransakciji("demo"));
    EXPECT_FALSE(sheet->jeVTransakciji("DEMO2"));
    // The main window counts private sessions as well, while its own session has no open
    // transaction.
    EXPECT_TRUE(main->SessionInTransaction());
    EXPECT_FALSE(main->osOracle->InTransaction());

    // Without dictionary rights a compile check cannot be made: the statement still stands.
    run(*sheet, "delete from vu100dok where sifra100 = -1");
    EXPECT_TRUE(dialogs->texts().contains("SELECT ANY DICTIONARY privileg is missing"));

    // No to the commit question: the change is rolled back and the window may close.
    dialogs->queue(mrNo);
    sheet->Exit1->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->texts().contains("Commit current transaction"));
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty()) << "the window went with its frame";
    // The transaction ended together with the private session.
    EXPECT_FALSE(main->SessionInTransaction());
}

// A cancelled private logon leaves the main session alone, but this worksheet is without a logon:
// its buttons are off and its title names no user.
TEST_F(TfmWorkSheetTest, ACancelledLogonDisablesTheButtons)
{
    TfmWorkSheet* sheet = openWorkSheet();
    dialogs->queue(mrCancel);
    sheet->mmConnect->trigger();
    EXPECT_TRUE(main->osOracle->Connected());
    EXPECT_FALSE(sheet->paSQLLeft->isEnabled());
    EXPECT_EQ(sheet->windowTitle(), "WorkSheet");
}

TEST_F(TfmWorkSheetTest, TwoWorksheetsExplainTheirOwnPlans)
{
    TfmWorkSheet* first = openWorkSheet();
    TfmWorkSheet* second = openWorkSheet();
    // The comment ends at the line break. If the text were joined into one line, the condition
    // would become part of the comment.
    first->meWork->setPlainText("select * from zarn.ka000slk -- pictures\nwhere sifraslk = 1");
    second->meWork->setPlainText("select * from zarn.pr107par");
    // Both plans are made before either is read, so rows mixed up between the two worksheets would
    // show in the checks below.
    first->spExplain->click();
    second->spExplain->click();
    EXPECT_EQ(first->pcResp->currentWidget(), first->tabExplain);
    EXPECT_TRUE(first->meExplain->toPlainText().contains("KA000SLK")) << first->meExplain->toPlainText().toStdString();
    EXPECT_FALSE(first->meExplain->toPlainText().contains("PR107PAR"));
    EXPECT_TRUE(second->meExplain->toPlainText().contains("PR107PAR"));
    EXPECT_TRUE(first->meExplain->toPlainText().startsWith("      SELECT STATEMENT  Cost="));
    // EXPLAIN PLAN writes rows into a table; the transaction that this opens must not be left
    // behind.
    EXPECT_FALSE(main->osOracle->InTransaction());

    // Sets the column to its own value: no data changes, but a transaction is open, and explaining
    // is then refused.
    run(*first, "update zarn.ka000slk set user_zpl = user_zpl where sifraslk = 1");
    first->spExplain->click();
    EXPECT_TRUE(dialogs->texts().contains("FIRST CLOSE CURRENT TRANSACTION!"));
    first->btRollback->click();
}

TEST_F(TfmWorkSheetTest, StatisticsScreenShowsTheCountersOfTheRun)
{
    TfmWorkSheet* sheet = openWorkSheet();
    EXPECT_GT(sheet->ORACLESid, 0);
    sheet->mmStatistics->trigger();
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->tabSesStat);
    run(*sheet, "select * from zarn.ka000hed");
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->tabSesStat) << "instead of the grid";
    // toInt returns 0 for a text that is no number, so the value alone would pass; this flag shows
    // that the label holds digits.
    bool number = false;
    EXPECT_GE(sheet->laConsGets->text().toInt(&number), 0);
    EXPECT_TRUE(number);
    // Returns from the statistics page to the rows of the last query.
    sheet->SelectGrid1->trigger();
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespGrid);
}

TEST_F(TfmWorkSheetTest, HistorySaveEditDeleteAndTheRing)
{
    TfmWorkSheet* sheet = openWorkSheet();
    // ADMIN's ring of three loads into the last slots: Previous shows the newest.
    sheet->spBack->click();
    EXPECT_TRUE(sheet->meWork->toPlainText().endsWith("like 'A%'")) << sheet->meWork->toPlainText().toStdString();

    sheet->meWork->setPlainText("select 'saved' from dual");
    sheet->spSaveHist->click();
    // The row with hist_zpst 0 is the head and holds the number of the newest entry. Saving moves
    // it from 3 to 4 and writes the text into entry 4.
    EXPECT_EQ(scalar("ADMIN", "select hist_ukaz from zorv_util.zorv_hist where hist_user='ADMIN' and hist_zpst=0"), "4");
    EXPECT_EQ(scalar("ADMIN", "select hist_ukaz from zorv_util.zorv_hist where hist_user='ADMIN' and hist_zpst=4"),
              "select 'saved' from dual");

    sheet->mmHistory->trigger();
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->tabHist);
    TOracleDataSet* history = sheet->dbgHist->DataSet();
    ASSERT_EQ(history->RecordCount(), 4);
    // Moving to a history row puts its complete text into the editor, with its line breaks.
    history->SetRecNo(2);
    EXPECT_TRUE(sheet->meWork->toPlainText().startsWith("select sifra000, desc_000\n")) << "the row's whole text";
    sheet->meWork->setPlainText("select 'edited' from dual");
    sheet->spUpdateHist->click();
    // Update only changes the row inside the transaction; the stored text follows with Commit.
    EXPECT_TRUE(sheet->btCommit->isEnabled()) << "the change waits for Commit";
    sheet->btCommit->click();
    EXPECT_EQ(scalar("ADMIN", "select hist_ukaz from zorv_util.zorv_hist where hist_user='ADMIN' and hist_zpst=2"),
              "select 'edited' from dual");

    // Deleting entry 2 of 4 closes the gap: old entry 4 becomes 3, the head drops to 3 and slot 4
    // is emptied.
    history->SetRecNo(2);
    sheet->spDeleteHist->click();
    sheet->btCommit->click();
    EXPECT_EQ(scalar("ADMIN", "select hist_ukaz from zorv_util.zorv_hist where hist_user='ADMIN' and hist_zpst=0"), "3");
    EXPECT_EQ(scalar("ADMIN", "select hist_ukaz from zorv_util.zorv_hist where hist_user='ADMIN' and hist_zpst=3"),
              "select 'saved' from dual")
        << "the newer entries moved down";
    // Oracle stores an empty text as null, so nvl makes it readable for the comparison.
    EXPECT_EQ(scalar("ADMIN", "select nvl(hist_ukaz, '<empty>') from zorv_util.zorv_hist "
                              "where hist_user='ADMIN' and hist_zpst=4"),
              "<empty>");
    EXPECT_EQ(history->RecordCount(), 3) << "the page was read again";

    // Two runs give the local history two entries; Ctrl+P goes back to the first and Ctrl+N
    // forward again.
    run(*sheet, "select 1 from dual");
    run(*sheet, "select 2 from dual");
    QTest::keyClick(sheet->meWork, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(sheet->meWork->toPlainText(), "select 1 from dual");
    QTest::keyClick(sheet->meWork, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(sheet->meWork->toPlainText(), "select 2 from dual");
}

TEST_F(TfmWorkSheetTest, TheDamagedHeadOfZorvUtilIsRepairedAtItsLogon)
{
    TfmWorkSheet* sheet = openWorkSheet();
    // Logging on as the owner of the damaged history sets its head to 2, the newest entry that is
    // there.
    queueLogon(*dialogs, {"ZORV_UTIL", "zorv_util"});
    sheet->mmConnect->trigger();
    ASSERT_TRUE(sheet->Session()->Connected());
    EXPECT_EQ(sheet->edOwner->text(), "ZORV_UTIL");
    EXPECT_EQ(scalar("ZORV_UTIL", "select hist_ukaz from zorv_util.zorv_hist where hist_user='ZORV_UTIL' and hist_zpst=0"),
              "2");
    sheet->spBack->click();
    EXPECT_TRUE(sheet->meWork->toPlainText().endsWith("like 'P%'")) << "entry 2 is the newest";
    // The repair happens without the history error message.
    EXPECT_FALSE(dialogs->texts().contains(sheet->nizErrHist));
}

TEST_F(TfmWorkSheetTest, APictureIsLoadedIntoTheBlobAndCommitted)
{
    QTemporaryDir folder;
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picture = folder.filePath("blue.bmp");
    ASSERT_TRUE(image.save(picture));

    TfmWorkSheet* sheet = openWorkSheet();
    run(*sheet, "select s.sifraslk, s.slikaslk, s.opisslk from zarn.ka000slk s order by 1");
    DatasetModel* model = sheet->dbgSelect->Model();
    // The number of dialogs so far, to prove that a double click on the number column opens none.
    const qsizetype before = dialogs->requests().size();
    sheet->dbgSelect->setCurrentIndex(model->index(0, 0));
    sheet->dbgSelectDblClick();
    EXPECT_EQ(dialogs->requests().size(), before) << "a number opens nothing";

    // Not editable: the window shows the picture and refuses a load.
    int shown = 0;
    // This queued function runs while the picture window is open and can work in it before it
    // returns the answer that closes it.
    dialogs->queue([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* window = qobject_cast<TfmGetPict*>(request.window.data());
        // Should another window ask instead, it is cancelled, so that the test goes on to its
        // checks.
        if (!window) return DialogAnswer{mrCancel, {}};
        shown = window->DBImage->Picture().width();
        // The query has no rowid, so the load is refused with a message before a file is asked
        // for.
        window->LoadButtonClick();
        return DialogAnswer{mrOk, {}};
    });
    sheet->dbgSelect->setCurrentIndex(model->index(0, 1));
    sheet->dbgSelectDblClick();
    EXPECT_EQ(shown, 16) << "the stored bitmap shows";
    EXPECT_EQ(dialogs->texts().last().left(30), QStringLiteral("The field cannot be loaded: th"));

    // The rowid is added at the end, which leaves the picture in column 1.
    run(*sheet, "select s.sifraslk, s.slikaslk, s.opisslk, s.rowid from zarn.ka000slk s order by 1");
    sheet->dbgSelect->setCurrentIndex(model->index(2, 1));
    dialogs->queue([](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* window = qobject_cast<TfmGetPict*>(request.window.data());
        if (!window) return DialogAnswer{mrCancel, {}};
        window->LoadButtonClick();
        return DialogAnswer{mrOk, {}};
    });
    // Second in the queue: the file dialog opens from LoadButtonClick, while the first answer's
    // function is still running.
    dialogs->queue(mrOk, picture); // the picture file dialog
    sheet->dbgSelectDblClick();
    EXPECT_TRUE(sheet->btCommit->isEnabled());
    sheet->btCommit->click();
    // The stored length equals the file size, so the file went into the BLOB as it is, without
    // conversion.
    EXPECT_EQ(scalar("ZARN", "select length(slikaslk) from ka000slk where sifraslk = 3"),
              QString::number(QFile(picture).size()));
}

TEST_F(TfmWorkSheetTest, TheRoutineTreeWritesACallThatRuns)
{
    main->currOwner = "ZARN";
    TfmWorkSheet* sheet = openWorkSheet();
    sheet->ExecuteFunction1->trigger();
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->tabProcFunc);
    EXPECT_EQ(sheet->edUser->text(), "ZARN");
    // Finds a direct child by its text, or nullptr, which the callers check where the node itself
    // is needed.
    const auto child = [](QTreeWidgetItem* root, const QString& text) -> QTreeWidgetItem* {
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text) return root->child(i);
        return nullptr;
    };
    QTreeWidgetItem* function = child(sheet->tvSQL->topLevelItem(1), "zarn.GETSEQUENCE");
    ASSERT_NE(function, nullptr);
    // Setting the current item does not run the click handler, so it is called next; it fills the
    // parameter grid.
    sheet->tvSQL->setCurrentItem(function);
    sheet->tvSQLClick();
    ASSERT_FALSE(sheet->sgParams->isHidden());
    ASSERT_EQ(sheet->sgParams->rowCount(), 2) << "the return value and P_TABLE";
    // The row is found by the parameter name, not by its place next to the return value. Column 3
    // takes the value for the call.
    for (int row = 0; row < 2; ++row)
        if (sheet->sgParams->item(row, 0)->text() == "P_TABLE") sheet->sgParams->item(row, 3)->setText("KG000SS0");
    sheet->btInsert->click();
    EXPECT_TRUE(sheet->meWork->toPlainText().contains("dbms_output.put_line( to_char(zarn.GETSEQUENCE("))
        << sheet->meWork->toPlainText().toStdString();
    // Runs the generated text unchanged, which shows that it is a valid block.
    run(*sheet, sheet->meWork->toPlainText());
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespSQL) << sheet->meRespError->toPlainText().toStdString();
    bool number = false;
    // The function's result is the last line of the server output and has to be a number.
    lines(sheet->meRespSQL).last().toInt(&number);
    EXPECT_TRUE(number) << lines(sheet->meRespSQL).join('|').toStdString();

    // A packaged routine: the same text each time it is prepared.
    QTreeWidgetItem* package = child(sheet->tvSQL->topLevelItem(2), "zarn.PCKAUDITKLIENT");
    ASSERT_NE(package, nullptr);
    sheet->tvSQL->setCurrentItem(child(package, "SETAUDITUSER"));
    sheet->tvSQLClick();
    sheet->btInsert->click();
    const QString first = sheet->meWork->toPlainText();
    // The second press must replace the first text; with appending, the comparison would fail.
    sheet->btInsert->click();
    EXPECT_EQ(sheet->meWork->toPlainText(), first);
    EXPECT_TRUE(first.contains("zarn.PCKAUDITKLIENT.SETAUDITUSER(")) << first.toStdString();
}

TEST_F(TfmWorkSheetTest, TheSelectBuilderAndTheTextTools)
{
    TfmWorkSheet* sheet = openWorkSheet();
    sheet->PrepareSelectStatement1->trigger();
    sheet->edUserTabela->setText("ZARN");
    sheet->edFilterTabela->setText("KA000S");
    // Entering the box loads the table names for the owner and the filter typed before.
    sheet->cbTabelaEnter();
    EXPECT_EQ(sheet->cbTabela->findText("KA000SLK") >= 0, true);
    sheet->cbTabela->setEditText("KA000SLK");
    // Loads the columns of the chosen table into the grid, one row per column.
    sheet->cbTabelaChange();
    ASSERT_EQ(sheet->sgColumns->rowCount(), 6);
    // A "+" in column 0 takes the column into the select list; the text in column 8 becomes its
    // condition, so ">1" in the first row gives "where SIFRASLK>1".
    sheet->sgColumns->item(0, 0)->setText("+");
    sheet->sgColumns->item(1, 0)->setText("+");
    sheet->sgColumns->item(0, 8)->setText(">1");
    sheet->btStavek->click();
    EXPECT_EQ(sheet->meWork->toPlainText(),
              "select \nxxx.sifraslk,xxx.nazivslk,rowid\n from ZARN.KA000SLK xxx\nwhere SIFRASLK>1");
    run(*sheet, sheet->meWork->toPlainText());
    EXPECT_EQ(sheet->dbgSelect->Model()->rowCount(), 2);
    EXPECT_TRUE(sheet->quDynWork->CachedUpdates()) << "a live statement can be edited";

    sheet->spConvertToAscii->click();
    const QStringList out = lines(sheet->meRespSQL);
    const qsizetype at = out.indexOf(">>>");
    // Stops the test if the marker is missing, because the lines after it are read by position.
    ASSERT_GE(at, 0);
    EXPECT_EQ(out.mid(at, 3), (QStringList{">>>", "SIFRASLK   NAZIVSLK   ROWID   ", QString(80, u'-')}));
    // Marker, heading, rule and the two rows with the keys 2 and 3 make five lines.
    EXPECT_EQ(out.size() - at, 5) << "one line per row";
    EXPECT_TRUE(out[at + 3].startsWith("2" + main->pretvoriDescriptor() + "Zastava" + main->pretvoriDescriptor()));
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespSQL);

    sheet->meWork->setPlainText("select sifraslk, nazivslk from zarn.ka000slk");
    sheet->btLive->click();
    EXPECT_EQ(sheet->meWork->toPlainText(), main->postaviLiveQuery("select sifraslk, nazivslk from zarn.ka000slk"));
    EXPECT_TRUE(sheet->meWork->toPlainText().contains("rowid", Qt::CaseInsensitive));

    // In a Delphi literal #$D#$A stands for CR LF. The conversion drops the quotes and sets a line
    // break there.
    sheet->meWork->setPlainText("'select *'#$D#$A'from dual'");
    sheet->CovertDelphiString1->trigger();
    EXPECT_EQ(sheet->meWork->toPlainText(), "select *\nfrom dual");
    // The text is plain SQL by now, so the second conversion is refused and leaves a message.
    sheet->CovertDelphiString1->trigger();
    EXPECT_EQ(dialogs->texts().last(), "String is not DELPHI Query like string");

    sheet->meWork->setFocus();
    QTest::keyClick(sheet->meWork, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(sheet->meWork->toPlainText(), "SET TRANSACTION USE ROLLBACK SEGMENT " + main->currLargeRBName);
    QTest::keyClick(sheet->meWork, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(sheet->meWork->toPlainText().isEmpty());

    // The menu entry switches query by example on and off; the navigator is wider while it is on.
    sheet->mmQueryByExample->trigger();
    EXPECT_EQ(sheet->oNavigator->width(), 156);
    sheet->mmQueryByExample->trigger();
    EXPECT_EQ(sheet->oNavigator->width(), 104);
}

TEST_F(TfmWorkSheetTest, MacrosOfTheMacroFile)
{
    // The text holds two kinds of macro: "#" starts one bound to a key, "/" one with a name for
    // the menu. That is why the menu has a single entry. It must be set before the worksheet
    // opens.
    main->currMacros = "#q\r\nselect * from \r\n/Dual\r\nselect 1 from dual";
    TfmWorkSheet* sheet = openWorkSheet();
    ASSERT_EQ(sheet->pmWorkMacros->actions().size(), 1);
    EXPECT_EQ(sheet->pmWorkMacros->actions().first()->text(), "Dual");
    sheet->meWork->setPlainText("-- x");
    // Puts the caret at the start of the text, so the macro lands in front of the existing line.
    sheet->meWork->moveCaret(1, 1);
    sheet->pmWorkMacros->actions().first()->trigger();
    EXPECT_EQ(sheet->meWork->toPlainText(), "\nselect 1 from dual\n-- x") << "framed by line breaks, at the caret";

    sheet->meWork->clear();
    sheet->meWork->setFocus();
    QTest::keyClick(sheet->meWork, Qt::Key_Q); // a tap of a macro key types the key
    EXPECT_EQ(sheet->meWork->toPlainText(), "q");
}

TEST_F(TfmWorkSheetTest, KeysFilesAndSlovenianCaptions)
{
    QTemporaryDir folder;
    // Start folder for the file dialogs, kept inside the temporary folder.
    main->CurrentEditInitDir = folder.path();
    TfmWorkSheet* sheet = openWorkSheet();
    sheet->meWork->setFocus();
    sheet->meWork->setPlainText("select 'k' from dual");
    QTest::keyClick(sheet->meWork, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitIdle(*sheet));
    EXPECT_EQ(sheet->pcResp->currentWidget(), sheet->TabRespGrid);
    // The key combination must be used up by the run, or the editor would add a line of its own.
    EXPECT_EQ(sheet->meWork->toPlainText(), "select 'k' from dual") << "no line break went in";
    sheet->meWork->setPlainText("select 'k' from dual");
    QTest::keyClick(sheet->meWork, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(sheet->Running()) << "Ctrl+Shift+Enter does not execute";

    // Save writes the editor with CR LF; the output, focused, asks for its own file.
    sheet->meWork->setPlainText("select 'k'\nfrom dual");
    const QString script = folder.filePath("one.sql");
    dialogs->queue(mrOk, script);
    sheet->Save2->trigger();
    EXPECT_EQ(sheet->windowTitle(), "WorkSheet  (ADMIN@DEMO)  FILE:" + script.toLower());
    sheet->meRespSQL->setPlainText("out");
    // Save writes the field that has the focus, here the output instead of the editor.
    sheet->meRespSQL->setFocus();
    main->currUnicode = true;
    const QString output = folder.filePath("out.txt");
    dialogs->queue(mrOk, output);
    sheet->Save2->trigger();
    QFile saved(script);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "select 'k'\r\nfrom dual");
    QFile unicode(output);
    ASSERT_TRUE(unicode.open(QIODevice::ReadOnly));
    // The length is given because the bytes contain zeros, where the constructor without it would
    // stop. Three characters make six bytes, low byte first.
    EXPECT_EQ(unicode.readAll(), QByteArray("o\0u\0t\0", 6)) << "UTF-16 without a byte-order mark";

    main->currLanguage = "SLO";
    // Renews the main window's texts for the new language; worksheets opened afterwards use them
    // too.
    main->setLanguageTexts();
    TfmWorkSheet* slovenian = openWorkSheet();
    EXPECT_EQ(slovenian->windowTitle(), "SQL Poizvedbe  (ADMIN@DEMO)");
    EXPECT_EQ(slovenian->Exit1->text(), "&Izhod");
    EXPECT_EQ(slovenian->btCommit->text(), "POTRDI");
    EXPECT_EQ(slovenian->btRollback->text(), "NAZAJ");
    EXPECT_EQ(slovenian->mmStatistics->text(), "Vklop okna za stat.");
}

} // namespace
