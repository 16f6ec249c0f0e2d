// The instance's files: the batch writers, "Oracle datoteke" and the backup window, also
// as the whole work of "-B".
#include "CThemedDBGrid.h"
#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "OraBatches.h"
#include "OraUsed.h"
#include "QtPrint.h"
#include "ShownTexts.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The names cover the awkward cases: a dot in a folder name (ORA.X), which must not be taken for
// the start of the extension, and a blank in a path, which needs quoting.
const std::vector<OraFile> kFiles = {{"ControlFile", "", "D:\\ORADATA\\CONTROL01.CTL"},
                                     {"DataFile", "ONLINE", "D:\\ORA.X\\SYSTEM01.DBF"},
                                     {"LogFile", "", "/u01/redo logs/redo01.log"}};

TEST(OraBatchesTest, VerificationLines)
{
    // The log is named after the file with its extension replaced, so SYSTEM01.DBF gives
    // SYSTEM01.err. The Windows style quotes just the path with a blank, and the redo log alone
    // gets a block size.
    const Batch windows = OraBatches::verification(kFiles, "DBVERF80", BatchStyle::Windows);
    EXPECT_EQ(windows.lines,
              QStringList({"DBVERF80 FILE=D:\\ORADATA\\CONTROL01.CTL LOGFILE=CONTROL01.err ",
                           "DBVERF80 FILE=D:\\ORA.X\\SYSTEM01.DBF LOGFILE=SYSTEM01.err ",
                           "DBVERF80 FILE=\"/u01/redo logs/redo01.log\" LOGFILE=redo01.err BLOCKSIZE=512"}));
    const Batch posix = OraBatches::verification(kFiles, "dbv", BatchStyle::Posix);
    ASSERT_EQ(posix.lines.size(), 4);
    EXPECT_EQ(posix.lines[0], "#!/bin/sh");
    EXPECT_EQ(posix.lines[3], "dbv FILE='/u01/redo logs/redo01.log' LOGFILE='redo01.err' BLOCKSIZE=512");
}

TEST(OraBatchesTest, CopyLinesBothWaysAndQuoted)
{
    // The second path holds an apostrophe. Inside single quotes the shell cannot escape one, so
    // the batch closes the quotes, adds \' and opens them again.
    const std::vector<OraFile> files = {{"DataFile", "", "/u01/data/users01.dbf"},
                                        {"DataFile", "", "/u01/it's here/a_very_long_file_name_01.dbf"}};
    EXPECT_EQ(OraBatches::copies(files, "/save", true, BatchStyle::Posix).lines,
              QStringList({"#!/bin/sh", "cp -p -- '/u01/data/users01.dbf' '/save/users01.dbf'",
                           "cp -p -- '/u01/it'\\''s here/a_very_long_file_name_01.dbf' "
                           "'/save/a_very_long_file_name_01.dbf'"}));
    // With false the copy runs back from the save folder to the original place. The slash already
    // at the end of "/save/" is not doubled, and value(1) steps over the shell line.
    EXPECT_EQ(OraBatches::copies(files, "/save/", false, BatchStyle::Posix).lines.value(1),
              "cp -p -- '/save/users01.dbf' '/u01/data/users01.dbf'");
    EXPECT_EQ(OraBatches::copies({{"DataFile", "", "D:\\ORADATA\\USERS01.DBF"}}, "c:\\saveOra", true,
                                 BatchStyle::Windows)
                  .lines,
              QStringList({"copy D:\\ORADATA\\USERS01.DBF c:\\saveOra\\USERS01.DBF"}));
    // Without a target folder the result is the plain list of names, with neither shell line nor
    // copy commands.
    EXPECT_EQ(OraBatches::copies(files, "", true, BatchStyle::Posix).lines,
              QStringList({files[0].name, files[1].name}));
}

TEST(OraBatchesTest, FilesWithTheSameNameAreRefused)
{
    // Copies and verification logs go by the bare file name, so users01.dbf from /a and
    // USERS01.DBF from /b would meet in one place. Case is ignored in the comparison, even for the
    // Posix style.
    const std::vector<OraFile> files = {{"ControlFile", "", "/a/users01.dbf"},
                                        {"DataFile", "", "/a/users01.dbf"},
                                        {"DataFile", "", "/b/USERS01.DBF"}};
    for (const Batch& batch : {OraBatches::copies(files, "/save", true, BatchStyle::Posix),
                               OraBatches::verification(files, "dbv", BatchStyle::Posix)}) {
        // A clash refuses the whole batch: no line is written, and the message names both paths.
        EXPECT_TRUE(batch.lines.isEmpty());
        EXPECT_TRUE(batch.refusal.contains("/a/users01.dbf"));
        EXPECT_TRUE(batch.refusal.contains("/b/USERS01.DBF"));
    }
}

using TfmOraUsedTest = MonitorFixture;

TEST_F(TfmOraUsedTest, ListsTheFilesAndWritesBothBatches)
{
    DialogRecorder recorder;
    auto* window = qobject_cast<TfmOraUsed*>(openAsAdmin(MonitorWindow::OracleFiles));
    ASSERT_NE(window, nullptr);
    // The frame is not shown in this test, so the activation is called by hand.
    window->FormActivate();
    EXPECT_EQ(window->windowTitle(), "Oracle datoteke");
    const auto files = oracleFiles(*monitor);
    // Asserted because first, last and front below need at least one file.
    ASSERT_FALSE(files.empty());
    QStringList kinds;
    for (const OraFile& file : files) {
        kinds << file.kind;
        EXPECT_TRUE(QFile::exists(file.name)) << file.name.toStdString();
    }
    // The list starts with the control files and ends with the redo logs.
    EXPECT_EQ(kinds.first(), "ControlFile");
    EXPECT_TRUE(kinds.contains("DataFile"));
    EXPECT_EQ(kinds.last(), "LogFile");
    EXPECT_EQ(window->quFiles->RecordCount(), int(files.size()));

    window->btVerPripravi->click();
    const QString verification = window->meFiles->toPlainText();
    EXPECT_EQ(verification.count('\n'), int(files.size())); // the shell line and one per file
    // The program field does not reach the batch: with another name in it, the same text is
    // prepared again.
    window->edProgram->setText("other");
    window->btVerPripravi->click();
    EXPECT_EQ(window->meFiles->toPlainText(), verification);

    const QDir home(testing_support::testHome());
    window->edPot->setText(home.filePath("kopije"));
    window->btSavePripravi->click();
    EXPECT_TRUE(window->meSave->toPlainText().contains("cp -p -- '" + files.front().name + "'"));
    // The answer is queued before the click, because the save dialog is modal and the click
    // returns after it has closed.
    recorder.queue(mrOk, home.filePath("kopiraj.sh"));
    window->btSaveShrani->click();
    ASSERT_TRUE(recorder.requests().last().directory.endsWith("SaveFils.sh"))
        << recorder.requests().last().directory.toStdString();
    QFile written(home.filePath("kopiraj.sh"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds the shown text plus one line end.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), window->meSave->toPlainText() + "\n");
    // The script is saved executable, so it can be started directly.
    EXPECT_TRUE(written.permissions() & QFileDevice::ExeOwner);
    // The folder picked in the dialog is kept in the settings field, with a slash at its end.
    EXPECT_EQ(monitor->currMonInitDir, home.path() + "/");
}

TEST_F(TfmOraUsedTest, TheListOfFilesShowsTheirNamesWholeWhenItsPageShows)
{
    // Whether a text is cut depends on real column widths, so the frame is shown and not just
    // logged on.
    showLoggedOn();
    auto* window = qobject_cast<TfmOraUsed*>(monitor->openWindow(MonitorWindow::OracleFiles));
    ASSERT_NE(window, nullptr);
    // The first pass lets the window open and activate; the second one lays out the page after it
    // has been brought to the front.
    QCoreApplication::processEvents();
    window->pcFiles->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // Guards the check below, which an empty grid would pass.
    ASSERT_GT(window->dbgFiles->model()->rowCount(), 5);
    EXPECT_EQ(testing_support::cutTexts(*window->dbgFiles), QStringList());
}

TEST_F(TfmOraUsedTest, BackupChecksTheFilesAndLogsOnAgain)
{
    DialogRecorder recorder;
    auto* backup = qobject_cast<TfmBackup*>(openAsAdmin(MonitorWindow::Backup));
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->windowTitle(), "Shranjevanje  (Oraclovih datotek)");
    ASSERT_GT(backup->sgFIle->rowCount(), 3);
    // The first column is empty until the check has run; the next test reads "OK" in the same cell
    // afterwards.
    EXPECT_EQ(backup->sgFIle->item(0, 0)->text(), "");
    backup->btShranjevanje->click();
    EXPECT_EQ(recorder.texts(), QStringList({"All database files are present."}));
    // The flag is set after a check that found everything, so it does not mean that files are
    // missing.
    EXPECT_TRUE(monitor->lBackupCancel);
    EXPECT_TRUE(monitor->osOracle->Connected()); // logged on again when the window closed
}

TEST_F(TfmOraUsedTest, DashBShowsTheBackupWindowAndEnds)
{
    // The new window is built before the assignment destroys the one from SetUp, so both exist for
    // a moment.
    monitor = std::make_unique<TfmMonitor>(QStringList{"-B"});
    DialogRecorder recorder;
    // Answers are used in the order of the dialogs: first the logon, then the backup window.
    recorder.queue(logonAnswer("ADMIN", "admin"));
    QStringList states;
    recorder.queue([&states](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* backup = qobject_cast<TfmBackup*>(request.window.data());
        // Any other dialog is cancelled, which leaves states empty, so the test fails on the
        // comparison and does not hang.
        if (!backup) return DialogAnswer{mrCancel, {}};
        states << backup->windowTitle();
        // The check runs inside the click while the window is still open, so its result can be
        // read from the grid right after.
        backup->btShranjevanje->click();
        states << backup->sgFIle->item(0, 0)->text();
        return DialogAnswer{mrOk, {}};
    });
    monitor->show();
    // The loop ends as soon as the frame hides itself, or after ten passes if it does not.
    for (int i = 0; i < 10 && monitor->isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(states, QStringList({"Shranjevanje  (Oraclovih datotek)", "OK"}));
    EXPECT_TRUE(recorder.texts().contains("All database files are present."));
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(monitor->osOracle->Connected()); // the check logged off; the program ends
}

} // namespace
