// The version check against the demo's business schema and its version file.
#include "CheckVersion.h"

#include "DevToolsFixture.h"
#include "QtPrint.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

namespace {

// Compares the object versions of schema ZARN with a version file and checks the grid, the dialogs
// and the flag VersionOK. SetUp puts the demo's version file into the test home; open hands file
// and owner to a new window before showing it, and rows turns the result grid into strings. The
// attended tests start the comparison by button, while the unattended one lets the window run and
// close by its own timers.
class TfmCheckVersionTest : public DevToolsTest
{
protected:
    void SetUp() override
    {
        DevToolsTest::SetUp();
        if (IsSkipped()) return;
        // The demo's file under another letter case: it is found all the same.
        versionFile = QDir(testing_support::testHome()).filePath("zorv_osn.ver");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_DEMO_DIR "/files/ZORV_OSN.VER"), versionFile));
    }

    // The window is kept in the fixture and the reference points to it, so it is valid until the
    // next open or the end of the test.
    TfmCheckVersion& open(const QString& file)
    {
        window = std::make_unique<TfmCheckVersion>();
        window->pFile = file;
        window->pUser = "ZARN";
        window->show();
        return *window;
    }

    QStringList rows()
    {
        QStringList out;
        const QTableWidget& grid = *window->sgRes;
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << grid.item(row, column)->text();
            // The columns are type, name, version in the file and version in the database:
            // PACKAGE|PCKDEMO|V02.13|V02.14 means that the file holds V02.13 and the schema
            // V02.14.
            out << cells.join('|');
        }
        return out;
    }

    QString versionFile;
    std::unique_ptr<TfmCheckVersion> window;
};

TEST_F(TfmCheckVersionTest, ComparesWithTheVersionFileThenWithAFileItCreated)
{
    open(QDir(testing_support::testHome()).filePath("ZORV_OSN.VER"));
    EXPECT_EQ(window->edOwner->text(), "ZARN");
    window->btStart->click();
    EXPECT_EQ(rows(), QStringList{"PACKAGE|PCKDEMO|V02.13|V02.14"});
    EXPECT_FALSE(window->sgRes->isHidden());

    // Lists the schema's versions without a file to compare with, so the third column stays empty.
    window->brShowVersion->click();
    EXPECT_TRUE(rows().contains("|PCKDEMO||V02.14")) << rows().join(", ").toStdString();
    EXPECT_TRUE(rows().contains("|BTPR107PAR||V03.02"))
        << "the type stands on the first row of its kind only";

    const QString created = QDir(testing_support::testHome()).filePath("NEW.VER");
    window->edVerFile->setText(created);
    dialogs->queue(mrNo);
    window->btCrVerFile->click();
    EXPECT_FALSE(QFile::exists(created)) << "No leaves the file alone";
    // One answer is queued for the question; the notice that the file is prepared follows without
    // needing one, but is recorded in the texts checked below.
    dialogs->queue(mrYes);
    window->btCrVerFile->click();
    ASSERT_TRUE(QFile::exists(created));
    window->cbTimestamp->setChecked(true);
    // The file was just made from this same schema, so the comparison finds nothing even with
    // cbTimestamp on.
    window->btStart->click();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(dialogs->texts(), QStringList({"Creating New Version File. Are You Sure?",
                                             "Creating New Version File. Are You Sure?", "File is Prepared",
                                             "Object Versions are Equal"}));
}

TEST_F(TfmCheckVersionTest, UnattendedCheckWithoutDifferencesClosesItselfAndSetsVersionOK)
{
    window = std::make_unique<TfmCheckVersion>();
    window->pFile = versionFile;
    window->pUser = "ZARN";
    window->pObjects = "TRIGGER,PACKAGE BODY"; // the specification's difference is left out
    window->pAuto = true;
    // Starts from false, so that true at the end can come from this check alone.
    main->VersionOK = false;
    // Set up before the window is shown, or a timeout that comes early would be missed. The wait
    // runs the event loop that the window's timers need, for at most five seconds.
    QSignalSpy ended(window->tiEnd, &QTimer::timeout);
    window->show();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_TRUE(main->VersionOK);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->edType->text(), "TRIGGER,PACKAGE BODY");
}

TEST_F(TfmCheckVersionTest, AMissingFileIsReportedAndNothingIsCompared)
{
    open(QDir(testing_support::testHome()).filePath("NOSUCH.VER"));
    window->btStart->click();
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().first().startsWith("Cannot open file"))
        << dialogs->texts().first().toStdString();
    // The grid is still hidden because no comparison was made; the first test sees it appear after
    // one.
    EXPECT_TRUE(window->sgRes->isHidden());
    EXPECT_EQ(window->laStat->text(), "PREPARING") << "the status stays";
}

} // namespace
