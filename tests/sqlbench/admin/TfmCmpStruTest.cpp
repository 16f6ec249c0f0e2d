// The structure comparison window driven as an operator would, against the demo database
// and the demo's reference structure.
#include "AdminWindowFixture.h"
#include "QtPrint.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "cmpstru.h"
#include "driver/EmbeddedDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The window's buttons are clicked in an operator's order: build a structure from the database,
// save it, load a reference and a current file, compare, and save the differences. buildAndSave()
// and open() cover the repeated steps, with file dialogs answered from a queue, and rows() reads
// the grid back as text. A build has to be saved and opened again before it can be compared. The
// remaining tests cover equal and empty texts, a cancelled save and a server error.
const QString kReference = QStringLiteral(ZORV_DEMO_DIR "/files/ZARN_REF.SFG");

class TfmCmpStruTest : public AdminWindowTest
{
protected:
    // Builds ZARN's table structure in the window and saves it under the name.
    void buildAndSave(TfmCmpStru& window, const QString& name)
    {
        // This click brings up the page with the fields filled in below. The name % stands for any
        // table of the user.
        window.spCreate->click();
        window.edUser->setText("ZARN");
        window.edName->setText("%");
        window.cbType->setCurrentText("TABLE");
        window.btCreateScript->click();
        // The answer is queued before the click, because the click itself asks for the file name.
        dialogs->queue(mrOk, homeFile(name));
        window.spSave->click();
    }

    // Loads a file into one side of the comparison: btSource takes the reference, btDest the
    // current structure.
    void open(QPushButton* button, const QString& path)
    {
        dialogs->queue(mrOk, path);
        button->click();
    }

    QStringList rows(const TfmCmpStru& window)
    {
        QStringList result;
        for (int r = 0; r < window.sgError->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 3; ++c)
                cells << (window.sgError->item(r, c) ? window.sgError->item(r, c)->text() : QString());
            result << cells.join('|');
        }
        return result;
    }
};

} // namespace

TEST_F(TfmCmpStruTest, BuildsSavesAndComparesZarnsStructureWithTheReference)
{
    TfmCmpStru window;
    EXPECT_EQ(window.windowTitle(), "Compare structure  (ADMIN@DEMO)");
    EXPECT_EQ(window.edUser->text(), "ADMIN");
    EXPECT_TRUE(window.pcCmp->isHidden());

    window.spCreate->click();
    EXPECT_FALSE(window.pcCmp->isHidden());
    EXPECT_EQ(window.pcCmp->currentWidget(), window.TabCreateSource);
    EXPECT_EQ(window.laKind->text(), "CREATE SOURCE");
    buildAndSave(window, "now.sfg");
    const QStringList text = window.meTemp->toPlainText().split('\n');
    // The blocks are expected in name order, so the first header must carry the smallest table
    // name of ZARN.
    EXPECT_EQ(text.first(), "###TABLE#" +
                                column("ADMIN", "select min(object_name) from dba_objects where owner='ZARN' "
                                                "and object_type='TABLE'")[0] +
                                "#");
    EXPECT_EQ(text.last(), "###END##");
    EXPECT_TRUE(text.contains("###TABLE#KA011NHC#"));
    // The saved file, read back as ANSI lines, must match the view line by line, end mark
    // included.
    EXPECT_EQ(ansiLines(homeFile("now.sfg")), text);
    // Saving also remembers the chosen folder in the main window, then hides the page and disables
    // the save button.
    EXPECT_EQ(QDir::cleanPath(main->CurrentCheckInitDir), QDir::cleanPath(homeFile("")));
    EXPECT_TRUE(window.pcCmp->isHidden());
    EXPECT_FALSE(window.spSave->isEnabled());

    window.spCompare->click();
    EXPECT_EQ(window.laKind->text(), "COMPARE STRUCTURE");
    open(window.btSource, kReference);
    open(window.btDest, homeFile("now.sfg"));
    // Both fields show the file name without its folder.
    EXPECT_EQ(window.edfSource->text(), "ZARN_REF.SFG");
    EXPECT_EQ(window.edFileSource->text(), "ZARN_REF.SFG");
    EXPECT_EQ(window.edfDest->text(), "now.sfg");
    window.btCompare->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(window.pNapake);
    EXPECT_TRUE(window.btSaveDiff->isEnabled());
    const QStringList found = rows(window);
    // The reference's deliberate differences; its other generated names and its primary
    // key written with UNIQUE make none.
    EXPECT_EQ(found, (QStringList{
                         "TABLE|KA000ARH|ARH_NOTE  DOES NOT EXISTS",
                         "TABLE|KA000HED|DESC_000 VARCHAR2(120)  -->  DESC_000 VARCHAR2(100)",
                         "TABLE|KA011NHC|CNS:FK_KA011NHC_KA013DOB  DOES NOT EXISTS",
                         "TABLE|KA999OLD|DOES NOT EXISTS",
                         "TABLE|KG000SS0|IDX:KG000SS0_KLJUC SIFRA000,KLJUC000 UNIQUE  -->  KG000SS0_KLJUC "
                         "SIFRA000,KLJUC000 NONUNIQUE",
                     }))
        << found.join('\n').toStdString();

    // Grid rows and bError share their index, so row 1 must show the whole text of bError[1].
    window.sgError->setCurrentCell(1, 0);
    EXPECT_EQ(window.meError->toPlainText(), window.bError[1].napaka);

    dialogs->queue(mrOk, homeFile("razlike.dfr"));
    window.btSaveDiff->click();
    const QStringList saved = ansiLines(homeFile("razlike.dfr"));
    // Refills meVhod, the lines the saved file has to begin with. What follows them is compared
    // with differenceFileLines under an empty header.
    main->userVhodniParametri();
    EXPECT_EQ(saved.mid(0, main->meVhod.size()), main->meVhod);
    EXPECT_EQ(saved.mid(main->meVhod.size()), StructureComparison::differenceFileLines({}, window.bError));
    EXPECT_FALSE(window.btSaveDiff->isEnabled());
}

TEST_F(TfmCmpStruTest, EqualStructuresAndEmptyTextsAreSaid)
{
    // Set before the window is built, since its title and column headings are checked right after
    // construction.
    main->currLanguage = "SLO";
    TfmCmpStru window;
    EXPECT_EQ(window.windowTitle(), "Primerjanje struktur  (ADMIN@DEMO)");
    EXPECT_EQ(window.sgError->horizontalHeaderItem(2)->text(), "NEPRAVILNO   -->  PRAVILNO");
    buildAndSave(window, "now.sfg");
    // Building and saving does not load the current side, so both sides are still empty here. The
    // current one is reported first, and the reference once the current one is loaded.
    window.btCompare->click();
    EXPECT_EQ(messages().last(), "PRAZNA TRENUTNA SHEMA");
    open(window.btDest, homeFile("now.sfg"));
    window.btCompare->click();
    EXPECT_EQ(messages().last(), "PRAZNA PRIMERJALNA SHEMA");
    // The same file on both sides leaves nothing to report.
    open(window.btSource, homeFile("now.sfg"));
    window.btCompare->click();
    EXPECT_EQ(messages().last(), "NI RAZLIK");
    // One row stays in the grid even without differences, so the row count cannot tell whether any
    // were found.
    EXPECT_EQ(window.sgError->rowCount(), 1);
    EXPECT_FALSE(window.btSaveDiff->isEnabled());
    EXPECT_FALSE(window.pNapake);
}

TEST_F(TfmCmpStruTest, CancellingTheDifferenceFileClosesTheWindow)
{
    TfmCmpStru window;
    // Without this the last visibility check would prove nothing, as a window that was never shown
    // is not visible either.
    window.show();
    open(window.btSource, kReference);
    buildAndSave(window, "now.sfg");
    open(window.btDest, homeFile("now.sfg"));
    window.btCompare->click();
    ASSERT_TRUE(window.btSaveDiff->isEnabled());
    // Cancelling is more than skipping the save: the window closes and no .dfr file is written.
    dialogs->queue(mrCancel);
    window.btSaveDiff->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QDir(homeFile("")).entryList({"*.dfr"}).isEmpty());
}

TEST_F(TfmCmpStruTest, AServerErrorEndsTheAction)
{
    TfmCmpStru window;
    // Injected once the window stands, so that its construction cannot meet the error. The code
    // 6508 comes back as ORA-06508.
    inst::injectFault(main->osOracle->Connection(), 6508, 1);
    window.spCreate->click();
    window.edUser->setText("ZARN");
    window.btCreateScript->click();
    // One message means the build stopped at the error. The ASSERT also guards the index in the
    // next line.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("ORA-06508")) << messages()[0].toStdString();
    EXPECT_FALSE(window.spSave->isEnabled());
}
