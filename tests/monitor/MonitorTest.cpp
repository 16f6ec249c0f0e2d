/*
 * Checks main windows that are not shown or logged on: their titles, arguments, menu entries and
 * fallbacks, and the settings they read. A window takes its settings from the ini file while it is
 * constructed, so the settings tests write the file first and then build a new window to see the
 * effect. That file is the state those tests share, which is why the order of writing and
 * constructing matters in them.
 */
#include "IFileInfo.h"
#include "IniFile.h"
#include "MonitorSettings.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "fmMonitor.h"
#include "iKript.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(TfmMonitorTest, IsAnMdiFrameTitledWithItsVersion)
{
    TfmMonitor monitor({});
    // The constructor itself sets the global pointer; nothing else in the test touches it.
    EXPECT_EQ(fmMonitor, &monitor);
    EXPECT_NE(qobject_cast<QMdiArea*>(monitor.centralWidget()), nullptr);
    const QString expected =
        "SQL MONITOR/ADMINISTRATOR" + versionTitle(QCoreApplication::applicationFilePath());
    EXPECT_EQ(monitor.currFormCaption, expected);
    EXPECT_EQ(monitor.windowTitle(), expected);
    EXPECT_EQ(monitor.currSQLVersion, "ZRVEXE33.SQL");
    EXPECT_EQ(monitor.osOracle->ConnectAs(), cmSysDBA);
}

TEST(TfmMonitorTest, BackupIsAskedOnlyByTheFirstArgument)
{
    struct Case
    {
        QStringList arguments;
        bool backup;
    };
    // The first argument must be the whole switch, in either case: "x", "-B" fails by position and
    // "-BB" by its extra letter, while words after the switch do no harm.
    const Case cases[] = {
        {{}, false},          {{"-B"}, true},      {{"-b"}, true},
        {{"x", "-B"}, false}, {{"-B", "x"}, true}, {{"-BB"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfmMonitor(c.arguments).lBackupForce, c.backup) << c.arguments.join(' ').toStdString();
}

TEST(TfmMonitorTest, FileDirNameSplitsAtTheLastSeparator)
{
    const QString longName(150, u'n');
    struct Case
    {
        QString path, name, folder;
    };
    // Slash and backslash both separate, and the later one wins, so "c:\a/b\c.mon" is cut after
    // "b\". The folder keeps its separator, so folder plus name gives the path back; a path ending
    // in a separator has an empty name.
    const Case cases[] = {
        {"c:\\a\\b.txt", "b.txt", "c:\\a\\"},
        {"b.txt", "b.txt", ""},
        {"/home/u/stat.sta", "stat.sta", "/home/u/"},
        {"c:\\a/b\\c.mon", "c.mon", "c:\\a/b\\"},
        {"c:\\dir\\", "", "c:\\dir\\"},
        {"", "", ""},
        // Long names are kept whole.
        {"c:\\x\\" + longName, longName, "c:\\x\\"},
    };
    for (const Case& c : cases) {
        QString name, folder;
        TfmMonitor::FileDirName(c.path, name, folder);
        EXPECT_EQ(name, c.name) << c.path.toStdString();
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
    }
}

TEST(TfmMonitorTest, VersionFallsBackWithoutASession)
{
    TfmMonitor monitor({});
    // The question marks show that both results are overwritten even when no version can be read.
    QString extra = "?", major = "?";
    monitor.readOracleVersion(*monitor.osOracle, extra, major);
    EXPECT_EQ(monitor.OracleVersionAll, "8.xxx");
    EXPECT_EQ(extra, "0");
    EXPECT_EQ(major, "8");
    // The version query stays closed when the session is not connected.
    EXPECT_FALSE(monitor.quVersion->Active());
}

TEST(TfmMonitorTest, EntriesThatNeedASessionWaitForTheLogon)
{
    TfmMonitor monitor({});
    // Before a logon only the entries that need no session are enabled.
    for (QAction* action : {monitor.mmPrijava, monitor.mmNastavitve, monitor.mmDebug, monitor.mmInstalacija,
                            monitor.mmPerformance, monitor.mmAbout, monitor.mmIzhod, monitor.tbConnect,
                            monitor.tbExit})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // A menu has no enabled state in the bar apart from its menuAction, so the three menus are
    // checked through that action.
    for (QAction* action :
         {monitor.mmSistem, monitor.mmOdjava, monitor.tbSystem, monitor.mmPravice->menuAction(),
          monitor.mmSplosno->menuAction(), monitor.mmAnalize->menuAction(), monitor.mmStorage, monitor.tbStorage})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // These entries are hidden, not just disabled.
    for (QAction* action : {monitor.mmMonitoring, monitor.mmAnalSistem, monitor.mmBloki, monitor.mmGesla,
                            monitor.mmShranjevanje})
        EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    EXPECT_FALSE(monitor.debugFlag);
    monitor.mmDebug->trigger();
    EXPECT_TRUE(monitor.debugFlag);
}

TEST(MonitorSettingsTest, KeysRoundTripThroughMonitorIni)
{
    {
        // This window must find no other values for these keys in the ini file; its scope ends
        // before the window that writes is built.
        TfmMonitor defaults({});
        EXPECT_EQ(defaults.currShrani, "N");
        EXPECT_EQ(defaults.currSessionOrder, "SID");
        EXPECT_TRUE(defaults.currTkprofEXE.endsWith("zorv_tkprof"));
        EXPECT_FALSE(defaults.currTkprofDir.contains(':'));
        EXPECT_TRUE(defaults.currTkprofDir.endsWith("tkprof.prf"));
        EXPECT_TRUE(defaults.currTkprofRecord.endsWith("tk_rec.prf"));
    }
    TfmMonitor monitor({});
    // Pointers to members let one loop fill the fields and another compare them. The save switch,
    // the password and currDir are left out because they are expected to behave differently.
    QString TfmMonitor::*fields[] = {
        &TfmMonitor::currUser,      &TfmMonitor::currBaseUser,     &TfmMonitor::currRole,
        &TfmMonitor::currServer,    &TfmMonitor::currMonInitDir,   &TfmMonitor::currMonInitFile,
        &TfmMonitor::currMonPix,    &TfmMonitor::currTraceDisk,    &TfmMonitor::currTraceDir,
        &TfmMonitor::currTkprofDir, &TfmMonitor::currTkprofRecord, &TfmMonitor::currTkprofSort,
        &TfmMonitor::currTkprofEXE, &TfmMonitor::currSessionOrder, &TfmMonitor::currStat};
    int n = 0;
    // The fields get "value 1" to "value 15", so a value read back into the wrong field is
    // noticed.
    for (auto field : fields)
        monitor.*field = QString("value %1").arg(++n);
    monitor.currShrani = "DDE5";
    monitor.currPassword = "secret";
    monitor.currDir = "only in memory";
    MonitorSettings::write(monitor);

    const win::IniFile ini(monitorIniPath());
    // The comparison covers the order of the keys as well as their names; currDir has no key, so
    // it comes back empty below.
    EXPECT_EQ(ini.keys("MONITOR"),
              QStringList({"CURR_USER", "CURR_SHRANI", "CURR_PASSWORD", "CURR_BASE_USER", "CURR_ROLE",
                           "CURR_SERVER", "CURR_MON_DIR", "CURR_MON_FILE", "CURR_MON_PIX", "CURR_TRACE_DISK",
                           "CURR_TRACE_DIR", "CURR_TKPROF_TMP", "CURR_TKPROF_RECORD", "CURR_TKPROF_SORT",
                           "CURR_TKPROF_EXE", "CURR_SESSION_ORDER", "CURR_STAT"}));
    // The file gets a fixed mask in place of the password.
    EXPECT_EQ(ini.readString("MONITOR", "CURR_PASSWORD"), "xxxxx");

    TfmMonitor reread({});
    for (auto field : fields)
        EXPECT_EQ(reread.*field, monitor.*field);
    EXPECT_EQ(reread.currShrani, "DDE5");
    EXPECT_TRUE(reread.currDir.isEmpty());
}

TEST(MonitorSettingsTest, OnlyDde5TakesTheStoredPassword)
{
    TKript::shraniGeslo("DEMO", "ADMIN", "ADMIN", "admin");
    // The switch is compared with its case, so "dde5" leaves the password empty, although the user
    // name "admin" in lower case still finds the stored one.
    const std::pair<const char*, const char*> cases[] = {{"DDE5", "ADMIN"}, {"dde5", ""}, {"N", ""}};
    for (const auto& [switchValue, password] : cases) {
        win::IniFile ini(monitorIniPath());
        ini.writeString("MONITOR", "CURR_USER", "admin");
        ini.writeString("MONITOR", "CURR_SERVER", "DEMO");
        ini.writeString("MONITOR", "CURR_SHRANI", switchValue);
        // The window is built while ini is still in scope, so each writeString must have taken
        // effect by then.
        EXPECT_EQ(TfmMonitor({}).currPassword, password) << switchValue;
    }
}

} // namespace
