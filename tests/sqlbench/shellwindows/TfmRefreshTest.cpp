// The table-refresh window against the demo: code list heads refreshed from the production
// copy reached through the link PROD.
#include "Refresh.h"

#include "CodeEditor.h"
#include "DemoWindowFixture.h"
#include "QtPrint.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

// The compared columns of the code list heads of a table, one "SIFRA|DOL|DESC|STAT" per row.
const QString kHeads = QStringLiteral(
    "select sifra000||'|'||dol__000||'|'||desc_000||'|'||stat_000 from %1 order by sifra000");

class TfmRefreshTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // A skip in the base SetUp() returns only from that method, so without this test the logon
        // would still be tried.
        if (IsSkipped()) return;
        // The link to the production copy is ZARN's.
        logOn(QStringLiteral("ZARN"));
    }

    std::unique_ptr<TfmRefresh> open()
    {
        auto window = std::make_unique<TfmRefresh>();
        window->show();
        return window;
    }

    // Picks the tables as the operator does: the table to refresh, then where its rows
    // come from; the columns load when the column timer fires.
    static void pick(TfmRefresh& w, const QString& owner, const QString& table, const QString& link,
                     const QString& sourceOwner, const QString& sourceTable)
    {
        w.cbUserSource->setCurrentText(owner);
        w.cbUserSourceChange();
        w.cbTableSource->setCurrentText(table);
        // Choosing the table only starts the timer; its handler is called here so that the columns
        // and the key are loaded before the source is picked.
        EXPECT_TRUE(w.tmColumns->isActive());
        w.tmColumnsTimer();
        w.cbDBLDest->setCurrentText(link);
        w.cbDBLDestChange();
        w.cbUserDest->setCurrentText(sourceOwner);
        w.cbUserDestChange();
        w.cbTableDest->setCurrentText(sourceTable);
    }

    static void mark(TfmRefresh& w, const QStringList& columns)
    {
        // Column 1 holds the column's name and the click goes to column 0. A name that is not in
        // the list is passed over silently.
        for (int row = 0; row < w.sgSelCol->rowCount(); ++row)
            if (columns.contains(w.sgSelCol->item(row, 1)->text())) w.sgSelColClick(row, 0);
    }

    static QStringList keys(const TfmRefresh& w)
    {
        QStringList list;
        for (int i = 0; i < w.lbUnique->count(); ++i)
            list << w.lbUnique->item(i)->text();
        return list;
    }

    QStringList heads(const QString& table) { return column(QStringLiteral("ZARN"), kHeads.arg(table)); }

    QString writeScript(const QString& name, const QString& text)
    {
        // Returns the path even when the file could not be opened: EXPECT is used because gtest's
        // fatal assertions need a function without a return value.
        const QString path = QDir(qEnvironmentVariable("ZORV_HOME")).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }
};

TEST_F(TfmRefreshTest, RefreshesHeadsFromProductionThenCommits)
{
    const QStringList production = heads(QStringLiteral("zarn.ka000hed@PROD"));
    const QStringList before = heads(QStringLiteral("zarn.ka000hed"));
    // If the two copies were equal, a refresh that did nothing would pass the final comparison.
    ASSERT_NE(production, before);

    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Refresh Tables");
    EXPECT_TRUE(w->sgSelCol->isHidden()) << "no columns yet";
    pick(*w, "ZARN", "KA000HED", "PROD", "ZARN", "KA000HED");
    EXPECT_EQ(keys(*w), QStringList{"SIFRA000 VARCHAR2"}) << "the primary key";
    ASSERT_EQ(w->sgSelCol->rowCount(), 11);
    EXPECT_FALSE(w->sgSelCol->isHidden());
    mark(*w, {"DOL__000", "DESC_000", "STAT_000"});
    w->cbDelete->setChecked(true);

    // The click returns only when the run is over, so the labels can be read straight after it.
    w->btStart->click();
    EXPECT_EQ(w->laStatus->text(), "ENDED") << qPrintable(w->meErrors->toPlainText());
    EXPECT_EQ(w->laUpdated->text(), "5");
    EXPECT_EQ(w->laInserted->text(), "5") << "the head with status 9 is refused";
    EXPECT_EQ(w->laDeleted->text(), "5");
    // Both walks count: the source's rows, then the destination's with the new ones.
    EXPECT_EQ(w->laCounter->text(), QString::number(production.size() + before.size() + 5));
    const QString errors = w->meErrors->toPlainText();
    // The refused head is reported while the run goes on to ENDED, but the errors page is brought
    // to the front.
    EXPECT_TRUE(errors.startsWith("ERROR ON INSERTING:   Z99NAP")) << qPrintable(errors);
    EXPECT_EQ(w->pcRefresh->currentWidget(), w->tsErrors);
    // The pipe's name carries the session id of the window's own osOracleThread, which keeps two
    // windows apart.
    const QString pipe = QStringLiteral("'REFRESH%1'").arg(w->osOracleThread->SessionId());
    EXPECT_TRUE(w->meSQL->toPlainText().contains(pipe)) << "the run's own pipe";

    // Nothing is committed until the operator says so.
    EXPECT_EQ(heads("zarn.ka000hed"), before);
    // Fatal, because the click below on a disabled button would do nothing.
    ASSERT_TRUE(w->btCommit->isEnabled());
    EXPECT_TRUE(w->btRollback->isEnabled());
    w->btCommit->click();
    EXPECT_FALSE(w->btCommit->isEnabled());
    EXPECT_EQ(w->laStatus->text(), "");
    QStringList expected = production;
    // Production's rows without the refused one. The comparison covers updates, inserts and
    // deletions together, since rows that only the destination had must be gone.
    expected.removeIf([](const QString& row) { return row.startsWith("Z99NAP|"); });
    EXPECT_EQ(heads("zarn.ka000hed"), expected);
}

TEST_F(TfmRefreshTest, ALockHeldElsewhereStopsTheBlock)
{
    TOracleSession other;
    other.SetLogonUsername("ADMIN");
    other.SetLogonPassword("admin");
    other.SetLogonDatabase("DEMO");
    other.LogOn();
    TOracleQuery update;
    update.SetSession(&other);
    // Sets the column to its own value: no data changes, but the row stays locked until the
    // rollback at the end.
    update.SetSQLText("update zarn.ka000hed set desc_000=desc_000 where sifra000='P104'");
    ASSERT_NO_THROW(update.Execute());

    auto w = open();
    pick(*w, "ZARN", "KA000HED", "PROD", "ZARN", "KA000HED");
    w->btStart->click();
    EXPECT_EQ(w->laStatus->text(), "ERROR");
    const QStringList lines = w->meErrors->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "ERROR ON REFRESHING TABLE KA000HED");
    EXPECT_EQ(lines[1], QString(37, '-'));
    // ORA-00054 is Oracle's answer to a lock asked for without waiting, so the block gives up at
    // once instead of hanging behind the other session.
    EXPECT_TRUE(lines[2].startsWith("ORA-00054")) << qPrintable(lines[2]);
    EXPECT_EQ(w->pcRefresh->currentWidget(), w->tsErrors);
    // The failed run leaves the window ready for another attempt.
    EXPECT_TRUE(w->btStart->isEnabled());
    other.Rollback();
}

// The second window starts while the first one reads its pipe; each reads only its own
// block's messages.
TEST_F(TfmRefreshTest, TwoWindowsRunAtOnceEachOnItsOwnPipe)
{
    auto first = open();
    pick(*first, "ZARN", "KA000HED", "PROD", "ZARN", "KA000HED");
    auto second = open();
    pick(*second, "VUDO1", "KA000HED", "", "ZARN", "KA000HED");
    // The row counts are taken before either run starts.
    const int installationRows = column("ZARN", "select count(*) from vudo1.ka000hed").first().toInt();
    const int productionRows = column("ZARN", "select count(*) from zarn.ka000hed@PROD").first().toInt();

    bool secondStarted = false;
    // Must be queued before the first click, which does not return until its run ends. The timer
    // fires in the events processed while the first window reads its pipe, so the second run
    // starts and ends inside the first.
    QTimer::singleShot(0, second.get(), [&] {
        secondStarted = first->running();
        second->btStart->click();
    });
    first->btStart->click();
    EXPECT_TRUE(secondStarted) << "the second run started during the first";
    EXPECT_EQ(first->laStatus->text(), "ENDED");
    // Only the source's rows are counted: cbDelete was not ticked, so there is no second walk over
    // the destination.
    EXPECT_EQ(first->laCounter->text(), QString::number(productionRows));
    EXPECT_EQ(second->laStatus->text(), "ENDED") << qPrintable(second->meErrors->toPlainText() + second->meSQL->toPlainText());
    // The second window's source is the local ZARN table, so its counter follows a different row
    // count and messages read from the wrong pipe would show.
    EXPECT_EQ(second->laCounter->text(), QString::number(column("ZARN", "select count(*) from zarn.ka000hed")
                                                             .first()
                                                             .toInt()));
    EXPECT_EQ(second->laInserted->text(), "0") << installationRows << " rows, all there";
}

// Three sections: one that names a table that does not exist, one that is valid, and one without a
// closing hash line.
TEST_F(TfmRefreshTest, ScriptRunsEachEndedSectionAndListsTheFailedOnes)
{
    const QStringList installationBefore = heads("vudo2.ka000hed");
    // COMMIT=TRUE stands only in the first section. That section fails, yet its setting still
    // holds for the second one, which does not name COMMIT.
    const QString path = writeScript(
        "heads.rfs",
        "# a table that is not there\n"
        "DBLD=PROD\nOWNERS=VUDO1\nTABLES=KA000XXX\nOWNERD=ZARN\nTABLED=KA000HED\nUNIQUE=SIFRA000 VARCHAR2\n"
        "COMMIT=TRUE\n"
        "#\n"
        "dbld=prod\nowners=zarn\ntables=ka000hed\nownerd=zarn\ntabled=ka000hed\n"
        "FIELDS=DESC_000,DOL__000\nUPDATE=TRUE\nDELETE=FALSE\n"
        "#\n"
        "OWNERS=VUDO2\nTABLES=KA000HED\nOWNERD=ZARN\nTABLED=KA000HED\n");
    auto w = open();
    // Answers the file dialog with the script's path.
    dialogs->queue(mrOk, path);
    w->btRunScriptClick();
    // The script's folder is remembered with a closing slash.
    EXPECT_EQ(main->currentRefreshDir, QDir(qEnvironmentVariable("ZORV_HOME")).path() + '/');

    // One line for the failed section; the section after it still ran.
    ASSERT_EQ(w->lbScriptErrors->count(), 1);
    EXPECT_EQ(w->lbScriptErrors->item(0)->text(), "ERROR ON REFRESHING TABLE : KA000XXX");
    EXPECT_TRUE(w->pcRefresh->isTabVisible(w->pcRefresh->indexOf(w->tsScriptErrors)));
    EXPECT_EQ(w->pcRefresh->currentWidget(), w->tsScriptErrors);
    EXPECT_TRUE(w->meErrors->toPlainText().contains("The table KA000XXX does not exist."));
    // The second section loaded its own table's columns before its FIELDS marked them.
    EXPECT_EQ(keys(*w), QStringList{"SIFRA000 VARCHAR2"});
    EXPECT_FALSE(w->btCommit->isEnabled()) << "committed, as the first section's COMMIT said";
    const QStringList refreshed = heads("zarn.ka000hed");
    for (const char* changed : {"Z03ENM", "P104", "S0010"})
        EXPECT_TRUE(std::any_of(refreshed.begin(), refreshed.end(),
                                [&](const QString& row) {
                                    // The bar after the key keeps a longer key with the same
                                    // beginning from matching.
                                    return row.startsWith(QString(changed) + '|') && row.contains("(popravek)");
                                }))
            << changed;
    EXPECT_EQ(heads("vudo2.ka000hed"), installationBefore) << "a section without its # line does not run";
}

TEST_F(TfmRefreshTest, CreatePlSqlShowsTheBlockWithoutRunning)
{
    auto w = open();
    // Nothing is picked yet, so the missing key is reported and no block is built.
    w->btCreate->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Primary key on destination table is missing"});
    pick(*w, "ZARN", "KA000HED", "", "ZARN", "KA000HED");
    w->btCreate->click();
    EXPECT_EQ(dialogs->texts().last(), "Same tables!");
    // The same owner and table name count as a different table once they are reached through a
    // link.
    w->cbDBLDest->setCurrentText("PROD");
    // Without the pipe, the block contains an insert into zorv_util.zorv_err.
    w->cbPipe->setChecked(false);
    w->btCreate->click();
    EXPECT_EQ(w->pcRefresh->currentWidget(), w->tsSQLBlock);
    const QString block = w->meSQL->toPlainText();
    EXPECT_TRUE(block.startsWith("DECLARE\n  CURSOR cPrava is select * from ZARN.KA000HED@PROD;")) << qPrintable(block);
    EXPECT_TRUE(block.contains("insert into zorv_util.zorv_err"));
    // No status and no commit button: the block was only written to the page.
    EXPECT_EQ(w->laStatus->text(), "");
    EXPECT_FALSE(w->btCommit->isEnabled());

    // Marks, key entries and the sequence field follow the operator's clicks and drops.
    w->lbUniqueDblClick(0);
    EXPECT_TRUE(keys(*w).isEmpty());
    // The argument is the row in the column list: 1 is DOL__000, and 0, used for the sequence
    // field below, is SIFRA000.
    w->dropOnUnique(1);
    EXPECT_EQ(keys(*w), QStringList{"DOL__000 NUMBER"});
    w->cbSequence->click();
    EXPECT_FALSE(w->paSequence->isHidden());
    // The sequence offered matches the table being refreshed: KA000HED brings SQ_KA000HED.
    EXPECT_EQ(w->cbSeqName->currentText(), "SQ_KA000HED");
    w->dropOnSequenceField(0);
    EXPECT_EQ(w->edSeqField->text(), "SIFRA000");
}

TEST_F(TfmRefreshTest, ClosingIsRefusedDuringARunAndAsksAboutUncommittedRows)
{
    auto w = open();
    pick(*w, "VUDO1", "KA000HED", "PROD", "ZARN", "KA000HED");
    // Starts as true so that the test also fails if the timer never fires during the run.
    bool closedDuringRun = true;
    // Runs in the events processed during the run, since the click below blocks until the end.
    QTimer::singleShot(0, w.get(), [&] { closedDuringRun = w->close(); });
    w->btStart->click();
    EXPECT_FALSE(closedDuringRun);
    ASSERT_EQ(w->laStatus->text(), "ENDED");

    // Cancel keeps the window and its open transaction; No, on the second try, rolls back and
    // closes.
    dialogs->queue(mrCancel);
    EXPECT_FALSE(w->close());
    dialogs->queue(mrNo);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->osOracleThread->InTransaction()) << "rolled back";
    EXPECT_EQ(dialogs->texts().last(), "The refreshed rows are not committed. Commit them?");
}

} // namespace
