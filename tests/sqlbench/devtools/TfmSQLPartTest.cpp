// The script worksheet driven as a user would: stepping through a script, running each
// kind of statement, editing a query's rows and the close question.
#include "CThemedDBGrid.h"
#include "DatasetModel.h"
#include "DevToolsFixture.h"
#include "ShownTexts.h"
#include "QtPrint.h"
#include "SQLPart.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the script worksheet over one script whose statements differ in kind: a query, an update, a
// failing query, a PL/SQL block with output and a query that starts with a comment and WITH. The
// fixture puts it into a new window, and the tests step through it with buttons and keys or run it
// as a whole. Later tests replace the text to check masked passwords, row edits, single execution,
// unattended runs with a report file, captions and column widths. The order of the statements
// matters, because the steps count on it.
const char* kScript = "select attr_007, stat_007 from zarn.ka007par where sifra007 < 3 order by 1\n/\n"
                      "update zarn.ka007par set desc_007 = 'step' where sifra007 = 1\n/\n"
                      "select * from zarn.no_such_table\n/\n"
                      "begin\n  dbms_output.put_line('one');\n  dbms_output.put_line('two');\nend;\n/\n"
                      "-- the rows of a WITH query after a comment\n"
                      "with q as (select 7 n from dual) select n from q";

// Opens the worksheet and tells its two kinds of result apart: a text or a grid.
class TfmSQLPartTest : public DevToolsTest
{
protected:
    // The script replaces whatever the new window holds.
    TfmSQLPart* open()
    {
        main->show();
        main->mmScript->trigger();
        auto* window = qobject_cast<TfmSQLPart*>(main->mdiArea->subWindowList().last()->widget());
        window->mePart->setPlainText(QString::fromUtf8(kScript));
        return window;
    }

    static QString result(const TfmSQLPart& window) { return window.MeResult->toPlainText(); }
    // A query brings the grid page to the front; other statements and errors leave the text page
    // there.
    static bool showsGrid(const TfmSQLPart& window) { return window.pcPart->currentWidget() == window.tabResult; }
};

TEST_F(TfmSQLPartTest, StepsThroughTheScriptAndRunsEachKindOfStatement)
{
    TfmSQLPart* window = open();
    EXPECT_EQ(window->objectName(), "fmSQLPart");
    EXPECT_TRUE(window->spEdit->isChecked()) << "it starts in edit mode";

    // The first execution also ends edit mode: the text becomes read-only, and from then on the
    // arrow keys can step through statements.
    window->spExe->click();
    EXPECT_TRUE(showsGrid(*window));
    // The condition sifra007 < 3 finds the rows 1 and 2.
    EXPECT_EQ(window->quDyn->RecordCount(), 2);
    EXPECT_FALSE(window->spEdit->isChecked());
    EXPECT_TRUE(window->mePart->isReadOnly());

    window->spNext->click();
    window->spExe->click();
    EXPECT_EQ(result(*window), "Done");
    EXPECT_TRUE(window->btCommit->isEnabled()) << "the update left a transaction";

    window->spNext->click();
    window->spExe->click();
    // The error text has two headed parts, each heading underlined with 53 dashes: first the
    // Oracle message, then the statement that failed.
    EXPECT_TRUE(result(*window).startsWith("ERROR:\n" + QString(53, '-') + "\nORA-00942")) << result(*window).toStdString();
    EXPECT_TRUE(result(*window).endsWith("STATEMENT:\n" + QString(53, '-') + "\nselect * from zarn.no_such_table"));

    // F9 on the block: its server output.
    window->spNext->click();
    QTest::keyClick(window->mePart, Qt::Key_F9);
    EXPECT_EQ(result(*window), "one\ntwo");

    // With the text read-only, the Down key goes to the next statement as the Next button does.
    QTest::keyClick(window->mePart, Qt::Key_Down);
    window->spExe->click();
    EXPECT_TRUE(showsGrid(*window)) << "a query after a comment and beginning with WITH";
    EXPECT_EQ(window->quDyn->DisplayTextAt(0, 0), "7");

    // Two steps back from the WITH query: over the block to the failing select. A step selects the
    // statement it reaches, which the next check reads.
    window->spBack->click();
    window->spBack->click();
    EXPECT_EQ(window->mePart->textCursor().selectedText().trimmed(), "select * from zarn.no_such_table");

    // A selection of more than 17 characters runs as it stands.
    QTextCursor cursor = window->mePart->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(QString("select attr_007 from zarn.ka007par where sifra007 < 3").size(), QTextCursor::KeepAnchor);
    window->mePart->setTextCursor(cursor);
    window->spExe->click();
    EXPECT_EQ(window->quDyn->FieldCount(), 1) << "only the selected column list";

    // Undoes the update made at the second step; the count below confirms that nothing of it
    // stayed.
    window->btRollback->click();
    EXPECT_FALSE(window->btCommit->isEnabled());
    EXPECT_EQ(column("ZARN", "select count(*) from ka007par where desc_007 = 'step'"), QStringList{"0"});
}

TEST_F(TfmSQLPartTest, AFailedStatementIsShownWithoutItsPassword)
{
    TfmSQLPart* window = open();
    // The user does not exist, so the statement fails and is repeated in the error text, where the
    // password must appear as "*".
    window->mePart->setPlainText("alter user no_such_user identified by \"Skrito7\"");
    window->spExe->click();
    EXPECT_TRUE(result(*window).endsWith("STATEMENT:\n" + QString(53, '-') + "\nalter user no_such_user identified by *"))
        << result(*window).toStdString();
    EXPECT_FALSE(result(*window).contains("Skrito7"));
}

TEST_F(TfmSQLPartTest, ExecuteAllStartsAtTheCaretAndGoesOnAfterAFailure)
{
    TfmSQLPart* window = open();
    QTextCursor cursor = window->mePart->textCursor();
    // The caret goes into the third statement, so the update in front of it is left out of the
    // run.
    cursor.setPosition(window->mePart->toPlainText().indexOf("select * from zarn.no_such"));
    window->mePart->setTextCursor(cursor);
    window->spAll->click();
    EXPECT_TRUE(dialogs->texts().contains("END"));
    // The failing select is the first to run; seeing the grid of the last query proves that the
    // run went on after it.
    EXPECT_TRUE(showsGrid(*window)) << "the last statement ran";
    EXPECT_FALSE(window->btCommit->isEnabled()) << "the update before the caret did not run";
}

TEST_F(TfmSQLPartTest, RowsOfARowidQueryAreEditedAndCommitted)
{
    TfmSQLPart* window = open();
    window->mePart->setPlainText("select rowid, sifra007, desc_007 from zarn.ka007par where sifra007 = 1");
    window->spExe->click();
    // The rowid in the select list is what makes the rows editable, with changes held back until
    // Commit.
    ASSERT_TRUE(window->quDyn->CachedUpdates());
    DatasetModel* model = window->dgResult->Model();
    // Column 2, counted from 0, is DESC_007.
    ASSERT_TRUE(model->setData(model->index(0, 2), "edited in the script worksheet"));
    EXPECT_TRUE(window->btCommit->isEnabled());
    window->btCommit->click();
    EXPECT_EQ(column("ZARN", "select desc_007 from ka007par where sifra007 = 1"),
              QStringList{"edited in the script worksheet"});

    // An uncommitted change is asked about when the window closes.
    window->mePart->setPlainText("update zarn.ka007par set desc_007 = 'asked' where sifra007 = 1");
    window->spExe->click();
    // The answer to the commit question is queued before the close that asks it.
    dialogs->queue(mrYes);
    main->mdiArea->subWindowList().last()->close();
    EXPECT_TRUE(dialogs->texts().contains("Commit current transaction?"));
    EXPECT_EQ(column("ZARN", "select desc_007 from ka007par where sifra007 = 1"), QStringList{"asked"});
}

// Scripts whose last statement ends with or without a "/" line.
struct RunOnceCase
{
    // Shown in the failure message to tell which script went wrong.
    const char* what;
    const char* script;
};

// The four scripts insert two rows each. If the last statement ran twice, the count would be 3 for
// the first three scripts and 4 for the block.
const RunOnceCase kRunOnceCases[] = {
    {"no final separator", "insert into zarn.run_once values (1)\n/\ninsert into zarn.run_once values (2)"},
    {"a final separator", "insert into zarn.run_once values (1)\n/\ninsert into zarn.run_once values (2)\n/\n"},
    {"blank lines after it", "insert into zarn.run_once values (1)\n/\ninsert into zarn.run_once values (2)\n/\n\n\n"},
    {"one block alone", "begin\n  insert into zarn.run_once values (1);\n  insert into zarn.run_once values (2);\nend;"},
};

TEST_F(TfmSQLPartTest, ExecuteAllRunsEachStatementOnce)
{
    // The table is created once, outside the loop: DDL commits in Oracle, while the inserts must
    // stay open for the rollback after each script.
    ASSERT_EQ(sql("ZARN", "create table zarn.run_once (a number)"), "");
    TfmSQLPart* window = open();
    for (const RunOnceCase& c : kRunOnceCases) {
        window->mePart->setPlainText(QString::fromUtf8(c.script));
        // Execute All starts at the caret, so the caret is set to the start to run the whole
        // script.
        window->mePart->moveCursor(QTextCursor::Start);
        window->spAll->click();
        TOracleQuery count;
        // The count uses the worksheet's own session, since no other session can see the
        // uncommitted rows.
        count.SetSession(main->osOracle);
        count.SetSQLText("select count(*) from zarn.run_once");
        count.Execute();
        EXPECT_EQ(count.FieldAsInteger(0), 2) << c.what;
        // Empties the table again for the next script.
        window->btRollback->click();
    }
}

TEST_F(TfmSQLPartTest, AnUnattendedRunReportsEachStatementOnce)
{
    const QDir home(qEnvironmentVariable("ZORV_HOME"));
    const std::pair<const char*, const char*> cases[] = {
        {"no final separator", "select 'first' x from dual\n/\nselect 'second' y from dual"},
        {"a final separator", "select 'first' x from dual\n/\nselect 'second' y from dual\n/\n"},
    };
    for (const auto& [what, script] : cases) {
        QFile file(home.filePath("query.sql"));
        // Both cases use the same file name, so the old content is cut off first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        file.close();
        TfmSQLPart window;
        // These three fields have to be set before the start routine runs: they turn on the
        // unattended mode and name the script and the report.
        window.pAuto = true;
        window.pFile = home.filePath("query.sql");
        window.pShraniFile = home.filePath("report.txt");
        // Called directly instead of waiting for the timer; the report is complete when it
        // returns.
        window.tiStartTimer();
        QFile report(home.filePath("report.txt"));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << what;
        const QString text = QString::fromLatin1(report.readAll());
        // The report has one line of 80 "#" for each statement, so a statement run twice would
        // give a third.
        EXPECT_EQ(text.count(QString(80, '#')), 2) << what << "\n" << text.toStdString();
        // The word stands once in the statement and once in its row. The column is named y, so the
        // heading adds no further match.
        EXPECT_EQ(text.count("second"), 2) << what << ": the statement and its one result row\n" << text.toStdString();
    }
}

TEST_F(TfmSQLPartTest, AnUnattendedQueryWhoseLaterRowsFailFailsAndTheRunGoesOn)
{
    const QDir home(qEnvironmentVariable("ZORV_HOME"));
    QFile file(home.filePath("late.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first rows come at the open; a row far after them divides by zero.
    file.write("select 1/(3000-rownum) x from all_objects, (select level from dual connect by level <= 100)\n/\n"
               "select 'after' z from dual\n/\n");
    file.close();
    main->show();
    auto* window = new TfmSQLPart;
    window->pAuto = true;
    window->pFile = home.filePath("late.sql");
    window->pShraniFile = home.filePath("late.txt");
    // The window is shown first, so that its being invisible after the run proves that it closed
    // itself.
    window->show();
    window->tiStartTimer();
    EXPECT_FALSE(window->isVisible()) << "the window closes; the run does not wait for an operator";
    QFile report(home.filePath("late.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(report.readAll());
    EXPECT_TRUE(text.contains("ORA-01476")) << text.toStdString();
    EXPECT_EQ(text.count("after"), 2) << "the next statement and its row\n" << text.toStdString();
    // The failure is also kept in the main window, although the statements after it succeeded.
    EXPECT_TRUE(main->runFailed());
}

TEST_F(TfmSQLPartTest, SlovenianCaptions)
{
    // The language is set before the window opens, because the captions are chosen then.
    main->currLanguage = QStringLiteral("SLO");
    TfmSQLPart* window = open();
    EXPECT_EQ(window->mmLoad->text(), "Naloži");
    EXPECT_EQ(window->spAll->toolTip(), "Izvajanje vseh ukazov");
    // Compared with the main window's own text, as this caption is shared and not translated here.
    EXPECT_EQ(window->btCommit->text(), main->nizCommit);
}

TEST_F(TfmSQLPartTest, TheResultShowsItsLongTextsWhole)
{
    TfmSQLPart* window = open();
    window->mePart->setPlainText("select attr_007, val1_107 from zarn.pr107par order by sifra107");
    window->spExe->click();
    QCoreApplication::processEvents();
    ASSERT_GT(window->dgResult->model()->rowCount(), 1);
    // Row 1, column 1, both from 0: the second parameter's value in full, not shortened by the
    // model.
    EXPECT_EQ(window->dgResult->model()->index(1, 1).data().toString(), "Zavod Demo d.o.o.");
    // cutTexts lists the cell texts that do not fit their column; an empty list means that the
    // widths suit the content.
    EXPECT_EQ(testing_support::cutTexts(*window->dgResult), QStringList());
}

} // namespace
