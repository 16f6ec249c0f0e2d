// The master-detail window over the demo's parameter chain KA007PAR > PR107PAR > PR207EXT.
#include "CThemedDBGrid.h"
#include "DevToolsFixture.h"
#include "ShownTexts.h"
#include "MasterDetail.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the master-detail window through its own controls and compares the three datasets, the
// message texts and the saved file with what an operator should get. open brings up a new window,
// and define fills in and runs the level chosen before it by a level button. Levels have to be
// defined from the top down, since a detail query takes its key from the row of an earlier level.
class TfmMasterDetailTest : public DevToolsTest
{
protected:
    // The main window is shown first, because a child reports itself visible only when its parents
    // are. The newest sub-window is the last in the list.
    TfmMasterDetail* open()
    {
        main->show();
        main->mmMasterDetail->trigger();
        return qobject_cast<TfmMasterDetail*>(main->mdiArea->subWindowList().last()->widget());
    }

    static void define(TfmMasterDetail& window, const QString& master, const QString& table, const QString& query)
    {
        window.cbUser->setEditText("ZARN");
        // Setting the edit text does not make the box lose focus, so the handler that links the
        // level to its master is called by hand. The top level passes an empty master and skips
        // this.
        if (!master.isEmpty()) {
            window.cbMaster->setEditText(master);
            window.cbMasterExit();
        }
        window.cbTabela->setEditText(table);
        window.meMastQuery->setPlainText(query);
        window.btMastExecute->click();
    }
};

TEST_F(TfmMasterDetailTest, ThreeLevelsWithAVariableAnEditAndTheirFile)
{
    TfmMasterDetail* window = open();
    window->tbD1->click();
    // Two variables of different types fill the first two entry fields: SATTR with the label
    // "ATTR:" and IFROM with the default 0.
    define(*window, {}, "KA007PAR",
           "select sifra007, attr_007 from zarn.ka007par where attr_007 like :SATTR and sifra007 >= :IFROM "
           "order by sifra007");
    EXPECT_TRUE(window->paBott->isVisible());
    EXPECT_EQ(window->laGet[0]->text(), "ATTR:");
    EXPECT_EQ(window->edGet[1]->text(), "0");
    // The row count with the default values, kept for comparison with the narrowed run. More than
    // one row is needed, or the later "fewer but at least one" could not hold.
    const int all = window->quD[0]->RecordCount();
    ASSERT_GT(all, 1);
    window->edGet[0]->setText("aiOrganization%");
    window->btRefresh->click();
    ASSERT_GE(window->quD[0]->RecordCount(), 1);
    EXPECT_LT(window->quD[0]->RecordCount(), all);

    window->tbD2->click();
    EXPECT_EQ(window->cbMaster->itemText(0), "KA007PAR");
    // The bind variable carries the name of the master's key column and gets its value from the
    // current master row. The rowid is selected because this level is edited further down.
    define(*window, "KA007PAR", "PR107PAR", "select rowid, sifra107, sifra007, val1_107 from zarn.pr107par\n"
                                            "WHERE SIFRA007=:SIFRA007");
    ASSERT_TRUE(window->quD[1]->Active());
    ASSERT_GE(window->quD[1]->RecordCount(), 1) << "the parameter rows of the master row";
    // Remembers the key of the edited row, so that the stored value can be read back by it after
    // the commit.
    const QString sifra107 = window->quD[1]->FieldByName("SIFRA107").AsString();

    window->tbD3->click();
    define(*window, "PR107PAR", "PR207EXT", "select sifra207, val1_207 from zarn.pr207ext WHERE SIFRA107=:SIFRA107");
    EXPECT_TRUE(window->quD[2]->Active());

    // An edit of level 2 is committed with the Commit button.
    window->quD[1]->Edit();
    window->quD[1]->FieldByName("VAL1_107").SetAsString("Edited Organisation");
    window->quD[1]->Post();
    EXPECT_TRUE(window->spCommit->isEnabled());
    window->spCommit->click();
    EXPECT_EQ(column("ZARN", "select val1_107 from pr107par where sifra107 = " + sifra107),
              QStringList{"Edited Organisation"});

    // Saved, then loaded into a new window as the last file.
    const QString file = QDir(qEnvironmentVariable("ZORV_HOME")).filePath("levels.mdq");
    // The answer and file name are queued before the save, which asks for them while it runs.
    dialogs->queue(mrOk, file);
    window->tbSaveClick();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The empty second line is the master of level 1, which has none.
    EXPECT_TRUE(saved.readAll().startsWith("ZARN\r\n\r\nKA007PAR\r\nselect sifra007"));
    main->mdiArea->subWindowList().last()->close();
    // No file dialog is answered here: the new window finds the saved file by itself and opens the
    // three levels from it.
    TfmMasterDetail* again = open();
    EXPECT_TRUE(again->quD[0]->Active());
    EXPECT_TRUE(again->quD[1]->Active());
    EXPECT_TRUE(again->quD[2]->Active());
    EXPECT_TRUE(again->paBott->isVisible());
}

TEST_F(TfmMasterDetailTest, TheMasterBoxIsCheckedWhenLeftOrPickedNotWhileTyped)
{
    TfmMasterDetail* window = open();
    window->tbD1->click();
    define(*window, {}, "KA007PAR", "select sifra007, attr_007 from zarn.ka007par order by sifra007");
    ASSERT_TRUE(window->quD[0]->Active());
    // Messages so far; the checks below look only at what is added after this point.
    const QStringList before = dialogs->texts();

    window->tbD2->click();
    EXPECT_EQ(window->cbMaster->currentText(), "KA007PAR") << "a new level hangs on the first earlier table";
    EXPECT_EQ(window->quD[1]->Master(), window->quD[0]);
    window->cbMaster->clearEditText();
    QTest::keyClicks(window->cbMaster, "K");
    EXPECT_EQ(dialogs->texts(), before) << "nothing is said while the operator types";

    // The focus event is sent straight to the box, so the check does not depend on which window
    // really holds the focus.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(window->cbMaster, &leave);
    EXPECT_EQ(dialogs->texts().mid(before.size()), QStringList{"\"K\" is no table of an earlier level."});
    // A refused name also removes the link that the new level had been given at the start.
    EXPECT_EQ(window->quD[1]->Master(), nullptr);

    window->cbMaster->setCurrentIndex(0);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand.
    emit window->cbMaster->activated(0);
    EXPECT_EQ(window->quD[1]->Master(), window->quD[0]);
    EXPECT_EQ(dialogs->texts().size(), before.size() + 1);
}

TEST_F(TfmMasterDetailTest, EachLevelShowsItsTextsWhole)
{
    TfmMasterDetail* window = open();
    window->tbD1->click();
    define(*window, {}, "KA007PAR", "select sifra007, attr_007, desc_007 from zarn.ka007par order by sifra007");
    window->tbD2->click();
    define(*window, "KA007PAR", "PR107PAR", "select sifra107, val1_107 from zarn.pr107par WHERE SIFRA007=:SIFRA007");
    // Lets pending layout and resize events run before the column widths are measured.
    QCoreApplication::processEvents();
    for (TThemedDBGrid* grid : {window->dbgD[0], window->dbgD[1]}) {
        // An empty grid has no text to cut and would pass the next check without proving anything.
        ASSERT_GT(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
        EXPECT_EQ(testing_support::cutTexts(*grid), QStringList()) << grid->objectName().toStdString();
    }
}

TEST_F(TfmMasterDetailTest, WrongVariablesAndMastersAreRefused)
{
    TfmMasterDetail* window = open();
    // No level button was pressed: a new window starts on level 1. The variable :X is refused for
    // its first letter, while the colon in 'HH24:MI' plays no part.
    define(*window, {}, "KA007PAR", "select * from zarn.ka007par where datumzpl > to_date(:X, 'HH24:MI')");
    EXPECT_EQ(dialogs->texts().last(), "VARIABLE MUST BEGIN WITH I(integer),S(string)!");
    EXPECT_FALSE(window->quD[0]->Active());
    // Four valid variables, one more than the window has room for.
    define(*window, {}, "KA007PAR", "select * from zarn.ka007par where a=:I1 and b=:I2 and c=:I3 and d=:I4");
    EXPECT_EQ(dialogs->texts().last(), "At most 3 variables.");
    define(*window, {}, "KA007PAR", "select * from zarn.ka007par where attr_007 <> 'a:b'");
    ASSERT_TRUE(window->quD[0]->Active()) << "a colon in a literal is no variable";
    window->tbD2->click();
    window->cbMaster->setEditText("NOT_A_LEVEL");
    window->cbMasterExit();
    EXPECT_EQ(dialogs->texts().last(), "\"NOT_A_LEVEL\" is no table of an earlier level.");
    EXPECT_EQ(window->quD[1]->Master(), nullptr);
}

} // namespace
