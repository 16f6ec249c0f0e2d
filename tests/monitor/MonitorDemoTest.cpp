// The frame, its settings, password and install windows against the demo databases.
#include "Active.h"
#include "CThemedDBGrid.h"
#include "DialogRecorder.h"
#include "IniFile.h"
#include "Install.h"
#include "MemObj.h"
#include "MonitorFixture.h"
#include "QtPrint.h"
#include "RBSTran.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "gesla.h"
#include "iKript.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using TfmMonitorDemoTest = MonitorFixture;

// No answer is queued for the logon that the first showing brings up, so it is abandoned and the
// frame closes itself without a session.
TEST_F(TfmMonitorDemoTest, WithoutAnOperatorTheAbandonedLogonEndsTheProgram)
{
    monitor->show();
    // Gives the frame a few rounds of events and leaves early once it is hidden. The limit keeps a
    // frame that stays open from hanging the test.
    for (int i = 0; i < 5 && monitor->isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(monitor->osOracle->Connected());
}

TEST_F(TfmMonitorDemoTest, FirstActivationLogsOnAndReadsTheVersion)
{
    // A fatal failure inside a called function ends only that function; this wrapper ends the test
    // too, so the checks below do not run without a logon.
    ASSERT_NO_FATAL_FAILURE(showLoggedOn());
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_TRUE(monitor->windowTitle().endsWith("    (ADMIN@DEMO)")) << monitor->windowTitle().toStdString();
    const QString compatible = scalar("ADMIN", "select value from v$parameter where name='compatible'");
    EXPECT_EQ(monitor->OracleVersionAll, compatible);
    // Both short versions are cut from the "compatible" parameter: a value such as 8.1.5 gives "8"
    // from the part before the first dot and "1" from the character at index 2.
    EXPECT_EQ(monitor->OracleVersion, compatible.section('.', 0, 0));
    EXPECT_EQ(monitor->oracleVersionDod, compatible.mid(2, 1).toUpper());
    EXPECT_TRUE(monitor->mmSistem->isEnabled());
    EXPECT_TRUE(monitor->tbSystem->isEnabled());
    EXPECT_TRUE(monitor->tbStorage->isEnabled());
    // ADMIN is not one of the users for whom this menu item appears.
    EXPECT_FALSE(monitor->mmGesla->isVisible());

    // Logging off disables what needs a session; a failed logon again keeps the caption's
    // previous logon and the fallback version.
    monitor->mmOdjava->trigger();
    EXPECT_FALSE(monitor->mmSistem->isEnabled());
    DialogRecorder recorder;
    // The answer has to wait in the queue, since the logon dialog opens and closes within the
    // trigger below.
    recorder.queue(logonAnswer("USER1", "user1"));
    monitor->mmPrijava->trigger();
    EXPECT_TRUE(monitor->windowTitle().endsWith("    (ADMIN@DEMO)"));
    EXPECT_EQ(monitor->OracleVersion, "8");
    EXPECT_EQ(monitor->oracleVersionDod, "0");
    EXPECT_FALSE(monitor->mmSistem->isEnabled());
}

// SYSTEM comes twice because the result depends on the order: the item is hidden at its first
// logon, ZORV_UTIL brings it up, and the later logon as SYSTEM does not hide it again.
TEST_F(TfmMonitorDemoTest, GeslaAppearsForTheSchemaOwnersAndStays)
{
    DialogRecorder recorder;
    const std::pair<const char*, bool> users[] = {{"SYSTEM", false}, {"ZORV_UTIL", true}, {"SYSTEM", true}};
    for (const auto& [user, visible] : users) {
        recorder.queue(logonAnswer(user, QString(user).toLower()));
        monitor->mmPrijavaClick();
        EXPECT_EQ(monitor->currUser, user);
        EXPECT_EQ(monitor->mmGesla->isVisible(), visible) << user;
    }
    EXPECT_TRUE(monitor->mmGesla->isEnabled());
}

TEST_F(TfmMonitorDemoTest, AboutBoxIsAChildOfTheFrame)
{
    monitor->mmAbout->trigger();
    const QList<QMdiSubWindow*> children = monitor->mdiArea->subWindowList();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->widget()->objectName(), "fmAbout");
    EXPECT_EQ(children[0]->widget()->windowTitle(), "About");
}

// QMdiArea makes its subwindow the parent of the widget it shows. The result is null for a window
// that has no such frame; the window itself must not be null.
QMdiSubWindow* frameOf(QWidget* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

// Whether every column of the grid lies within what the grid shows.
bool showsEveryColumn(TThemedDBGrid& grid)
{
    // A column's right edge is its position plus its width, measured in the viewport and so
    // dependent on scrolling. With a viewport of 300, a column at 250 that is 60 wide ends at 310
    // and fails.
    const QHeaderView& titles = *grid.horizontalHeader();
    for (int column = 0; column < titles.count(); ++column)
        if (titles.sectionViewportPosition(column) + titles.sectionSize(column) > grid.viewport()->width())
            return false;
    // A grid without columns would pass the loop, so it is turned down here.
    return titles.count() > 0;
}

// Sizes are measured on windows as they open, without resizing them. The grids must hold rows, or
// the checks on room would prove nothing.
TEST_F(TfmMonitorDemoTest, ChildrenOpenAtASizeThatShowsTheirContent)
{
    showLoggedOn();
    auto* transactions = qobject_cast<TfmRBSTran*>(monitor->openWindow(MonitorWindow::RbsTransactions));
    ASSERT_NE(transactions, nullptr);
    // Pending layout and resize events have to run before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_GT(transactions->dbgRBSTran->model()->rowCount(), 0);
    EXPECT_TRUE(showsEveryColumn(*transactions->dbgRBSTran));
    frameOf(transactions)->close();

    auto* memory = qobject_cast<TfmMemObj*>(monitor->openWindow(MonitorWindow::ObjectMemory));
    ASSERT_NE(memory, nullptr);
    memory->edUser->setText("ZARN");
    memory->btOsvezi->click();
    QCoreApplication::processEvents();
    // More than ten records are needed for the next check, which asks for at least ten visible
    // rows.
    EXPECT_GT(memory->quMemObj->RecordCount(), 10);
    EXPECT_GE(memory->dbgMemObj->VisibleRowCount(), 10) << "the grid the refresh shows has room for its rows";
    // A child's geometry is given relative to the viewport it lies in, so it can be compared with
    // that viewport's own rectangle.
    for (QMdiSubWindow* child : monitor->mdiArea->subWindowList())
        EXPECT_TRUE(monitor->mdiArea->viewport()->rect().contains(child->geometry())) << "within the frame";
}

// Unless told otherwise, QMdiArea maximises a subwindow that is activated while another one is
// maximised. The test expects the opposite: the newcomers keep their own size and the first child
// stays maximised once they are gone.
TEST_F(TfmMonitorDemoTest, AMaximisedChildStaysMaximisedWhileOthersComeAndGo)
{
    showLoggedOn();
    QMdiSubWindow* sistem = frameOf(monitor->openWindow(MonitorWindow::Sistem));
    ASSERT_NE(sistem, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sistem->isMaximized());
    for (const MonitorWindow other : {MonitorWindow::RbsTransactions, MonitorWindow::About}) {
        QMdiSubWindow* child = frameOf(monitor->openWindow(other));
        QCoreApplication::processEvents();
        EXPECT_FALSE(child->isMaximized()) << child->widget()->objectName().toStdString();
        child->close();
        // Lets the area activate the remaining child before its state is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(sistem->isMaximized());
        // The maximised flag alone would not show a wrong size, so the frame must also fill the
        // area.
        EXPECT_EQ(sistem->size(), monitor->mdiArea->viewport()->size());
    }
}

using TfmActiveTest = MonitorFixture;

TEST_F(TfmActiveTest, EditsSurviveAnotherActivationAndSaveWritesTheSettings)
{
    auto* active = qobject_cast<TfmActive*>(openAsAdmin(MonitorWindow::Settings));
    ASSERT_NE(active, nullptr);
    EXPECT_GT(active->cbUsers->count(), 10);
    EXPECT_NE(active->cbUsers->findText("ZORV_UTIL"), -1);
    EXPECT_NE(active->cbRoles->findText("WMX"), -1);
    EXPECT_EQ(active->cbUsers->currentText(), "ADMIN");
    active->cbBaseUser->setEditText("ZARN");
    active->edOrder->setText("PROGRAM");
    active->edTraceDir->setText("/var/trace");
    // Activation fills the boxes, and it happens again whenever the operator comes back to the
    // window; entries that are not yet saved must not be overwritten by it.
    active->FormActivate();
    EXPECT_EQ(active->cbBaseUser->currentText(), "ZARN");
    EXPECT_EQ(active->edOrder->text(), "PROGRAM");

    active->cbShraniGeslo->setChecked(false);
    // Stored beforehand with a value unlike the session's password, so that the test can tell
    // whether saving touched it. With the box unticked it must survive; it reads back in upper
    // case.
    TKript::shraniGeslo("DEMO", "ADMIN", "ADMIN", "old");
    active->btShrani->click();
    EXPECT_EQ(monitor->currBaseUser, "ZARN");
    EXPECT_EQ(monitor->currSessionOrder, "PROGRAM");
    // Read from the file itself, since the monitor's fields would look right even if nothing had
    // been written.
    const win::IniFile ini(monitorIniPath());
    EXPECT_EQ(ini.readString("MONITOR", "CURR_SHRANI"), "N");
    EXPECT_EQ(ini.readString("MONITOR", "CURR_TRACE_DIR"), "/var/trace");
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ADMIN"), "OLD");

    auto* again = qobject_cast<TfmActive*>(monitor->openWindow(MonitorWindow::Settings));
    // The opposite case: with the box ticked, saving changes the setting and replaces the stored
    // "OLD" with the password of the current logon.
    again->cbShraniGeslo->setChecked(true);
    again->btShrani->click();
    EXPECT_EQ(win::IniFile(monitorIniPath()).readString("MONITOR", "CURR_SHRANI"), "DDE5");
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ADMIN"), "ADMIN");
}

using TfmGeslaTest = MonitorFixture;

// The window shows "*" for a password that is stored and nothing for one that is not. Saving must
// tell an untouched "*" from typed text, or the star itself would become the password; ZARN's
// entry, never typed over, is therefore read back after each save.
TEST_F(TfmGeslaTest, ShowsWhatIsStoredAndReplacesOnlyWhatWasTyped)
{
    // There is no logon in this test, so the server name under which passwords are filed is set by
    // hand.
    monitor->currServer = "DEMO";
    TKript::shraniGeslo("DEMO", "ZARN", "ZARN", "zarn");
    TfmGesla first(*monitor);
    EXPECT_EQ(first.edZarn->text(), "*");
    EXPECT_EQ(first.edZorvutil->text(), "");
    EXPECT_EQ(first.edVuzodi->text(), "");
    first.edVuzodi->setText("vuzodi");
    first.BitBtn1->click();
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ZARN"), "ZARN");
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "VUZODI"), "VUZODI");

    // A new window reads the store again, so the entry saved by the first one now shows as a star.
    TfmGesla second(*monitor);
    EXPECT_EQ(second.edVuzodi->text(), "*");
    second.edZorvutil->setText("util");
    second.BitBtn1->click();
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ZARN"), "ZARN");
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ZORV_UTIL"), "UTIL");
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "VUZODI"), "VUZODI");

    // Another database has a section of its own.
    monitor->currServer = "DEMO2";
    TfmGesla other(*monitor);
    EXPECT_EQ(other.edZarn->text(), "");
}

using TfmInstallTest = MonitorFixture;

// Runs the real script over a schema that already holds readings: the installation has to renew
// the objects and keep the data.
TEST_F(TfmInstallTest, InstallsAsZorvUtilAndKeepsTheStatisticReadings)
{
    // The script is put into the test's home, where the window finds it by its bare name.
    // QFile::copy does not overwrite an existing file.
    QFile::copy(QStringLiteral(ZORV_DEMO_DIR "/files/ZRVEXE33.SQL"),
                QDir(testing_support::testHome()).filePath("ZRVEXE33.SQL"));
    // The statistic job may add a reading meanwhile; those stored before must stay.
    const QString stored = "select count(*) from zorv_util.zorv_stat_rez where datum_x1 <= to_date('" +
                           scalar("ZORV_UTIL", "select to_char(max(datum_x1), 'YYYYMMDDHH24MISS') from "
                                               "zorv_util.zorv_stat_rez") +
                           "', 'YYYYMMDDHH24MISS')";
    // The query has the newest time fixed in its text, so it gives the same count later. If the
    // newest reading is from 14:30:00, one added at 14:31:00 is left out.
    const QString readings = scalar("ZORV_UTIL", stored);
    // With no readings at all, the comparison after the installation would hold even if the table
    // had been emptied.
    ASSERT_GT(readings.toInt(), 0);

    ASSERT_TRUE(logOn("ZORV_UTIL", "zorv_util").isEmpty());
    auto* install = qobject_cast<TfmInstall*>(monitor->openWindow(MonitorWindow::Install));
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->edFile->text(), "ZRVEXE33.SQL");
    EXPECT_EQ(install->edUser->text(), "ZORV_UTIL");
    DialogRecorder recorder;
    install->btInstalacija->click();
    EXPECT_EQ(recorder.texts(), QStringList({"END OF INSTALATION"}));
    // Deferred deletions wait for an event loop, which the test does not run, so they are sent by
    // hand. The frame's own deletion follows from the window's, hence the second pass.
    for (int i = 0; i < 2; ++i) // the window, then its frame
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(monitor->mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(scalar("ZORV_UTIL", stored), readings);
    EXPECT_EQ(scalar("ZORV_UTIL", "select count(*) from zorv_util.zorv_stat"), "2");
    // The dictionary keeps a stored object whose compilation failed, but not as VALID, so the
    // status is checked and not just its presence.
    EXPECT_EQ(scalar("ZORV_UTIL", "select status from user_objects where object_name = 'SHOWLOCK'"), "VALID");
}

// The user is checked first and the script second, each with its own message. This test copies no
// script into the home, so the right user gets as far as the missing file.
TEST_F(TfmInstallTest, RefusesOtherUsersAndMissingScripts)
{
    ASSERT_TRUE(logOn("SYSTEM", "system").isEmpty());
    auto* install = qobject_cast<TfmInstall*>(monitor->openWindow(MonitorWindow::Install));
    DialogRecorder recorder;
    install->btInstalacija->click();
    EXPECT_EQ(recorder.texts(), QStringList({"CONNECT AS ZORV_UTIL USER (with DBA rights)"}));
    // After the refusal the button stays disabled, so the second half needs a window of its own.
    EXPECT_FALSE(install->btInstalacija->isEnabled());

    ASSERT_TRUE(logOn("ZORV_UTIL", "zorv_util").isEmpty());
    auto* second = qobject_cast<TfmInstall*>(monitor->openWindow(MonitorWindow::Install));
    second->btInstalacija->click();
    EXPECT_EQ(recorder.texts().last(), "FILE ZRVEXE33.SQL DOESN'T EXISTS");
    second->btIzhod->click();
    for (int i = 0; i < 2; ++i) // the window, then its frame
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window refused to SYSTEM was never closed and is the one that remains.
    EXPECT_EQ(monitor->mdiArea->subWindowList().size(), 1);
}

// Three statements, each ended by a "/" on its own line, show three outcomes. Dropping a missing
// table raises no question, selecting from a missing view asks whether to go on, and after "Yes"
// the last one still creates its table. The closing message then tells of the failure.
TEST_F(TfmInstallTest, AFailedStatementAsksAndMarksTheInstallationIncomplete)
{
    QFile script(QDir(testing_support::testHome()).filePath("ZRVEXE33.SQL"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("drop table no_such_table\n/\nselect * from no_such_view\n/\n"
                 "create table inst_t (n number)\n/\n");
    // Closing writes out the buffered text, so the installation reads the whole script.
    script.close();
    ASSERT_TRUE(logOn("ZORV_UTIL", "zorv_util").isEmpty());
    auto* install = qobject_cast<TfmInstall*>(monitor->openWindow(MonitorWindow::Install));
    DialogRecorder recorder;
    recorder.queue(mrYes);
    install->btInstalacija->click();
    EXPECT_EQ(recorder.texts(), QStringList({"SQL ERROR!  Continue? ", "INSTALATION INCOMPLETE"}));
    // The name was written without quotes, so the dictionary holds it in upper case.
    EXPECT_EQ(scalar("ZORV_UTIL", "select count(*) from user_tables where table_name = 'INST_T'"), "1");
}

} // namespace
