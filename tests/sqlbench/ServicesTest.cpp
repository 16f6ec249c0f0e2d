// The main window's database services against the stand-in server.
#include "DialogRecorder.h"
#include "FakeServer.h"
#include "LogonScript.h"
#include "Main.h"
#include "QtPrint.h"
#include "ShellTestSupport.h"
#include "TOracleSession.h"

#include <QAction>
#include <QMdiArea>
#include <gtest/gtest.h>

namespace {

class ServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DialogRecorder logon;
        queueLogon(logon, {"ADMIN"});
        main.tbConnectClick();
        ASSERT_TRUE(main.osOracle->Connected());
    }

    FakeServer server;
    TfmMain main;
};

TEST_F(ServicesTest, OracleVersionComesFromTheSystemParameterTheBannerOrCompatible)
{
    struct Case
    {
        QString parameter;
        QString banner;
        QString compatible;
        const char* major;
        const char* minor;
        const char* all;
    };
    const Case cases[] = {
        {"12.1.0", "", "", "12", ".", "12.1.0"},
        {"", "Oracle Database 11g Release 11.2.0.4.0 - 64bit Production", "", "11", ".", "11.2.0.4.0"},
        {"", "Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "", "9", "2", "9.2.0.1.0"},
        {"", "Oracle Database 23ai Free", "10.2.0", "10", ".", "10.2.0"},
        {"", "", "", "8", "0", "8.xxx"},
    };
    for (const Case& c : cases) {
        server.dropSystemParameters();
        if (!c.parameter.isEmpty()) server.setSystemParameter("OracleVersion", c.parameter);
        server.banner = c.banner;
        server.compatible = c.compatible;
        QString minor;
        EXPECT_EQ(main.getOracleVersion(*main.osOracle, minor), c.major) << c.all;
        EXPECT_EQ(minor, c.minor) << c.all;
        EXPECT_EQ(main.ORACLEVersionAll, c.all);
    }
}

TEST_F(ServicesTest, ChangeDateFormatSetsTheSessionAndTheProgram)
{
    DialogRecorder dialogs;
    EXPECT_TRUE(main.changeDateFormat(*main.osOracle, "DD.MM.RR"));
    EXPECT_EQ(main.programDateFormat, "DD.MM.RR");
    EXPECT_EQ(main.osOracle->DateFormat(), "DD.MM.RR");
    EXPECT_FALSE(main.changeDateFormat(*main.osOracle, "NONSENSE"));
    EXPECT_EQ(dialogs.texts(), QStringList({"Wrong DATE FORMAT"}));
    EXPECT_EQ(main.programDateFormat, "DD.MM.RR");
    // A quote cannot end the format's literal.
    main.changeDateFormat(*main.osOracle, "DD' x");
    EXPECT_TRUE(server.callsWith("alter session").last().sql.endsWith("'DD'' x'"));
}

TEST_F(ServicesTest, ChangeDateFormatRollsBackOnlyWhatItOpened)
{
    server.transactionAfterDateFormat = true;
    main.changeDateFormat(*main.osOracle, "DD.MM.YYYY");
    EXPECT_FALSE(main.osOracle->InTransaction());

    // Work the session had open stays.
    main.execDyn("insert into dnevnik values (1)");
    ASSERT_TRUE(main.osOracle->InTransaction());
    main.changeDateFormat(*main.osOracle, "DD.MM.YYYY");
    EXPECT_TRUE(main.osOracle->InTransaction());
}

TEST_F(ServicesTest, LogParametersAreInitialisedForTheApplicationUser)
{
    main.CurrentUserZpl = "ADM";
    main.NastaviUserZPL();
    const auto calls = server.callsWith("InitParam");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].sql.contains("zarn.pckLogParam.InitParam(:uporabnik);"));
    EXPECT_EQ(FakeServer::bind(calls[0], "uporabnik"), "ADM");
    EXPECT_EQ(FakeServer::bind(server.callsWith("object_name='PCKLOGPARAM'").last(), "lastnik"), "ZARN");

    // An invalid package is left alone.
    server.packageStatus["ZARN"] = {"VALID", "INVALID"};
    main.NastaviUserZPL();
    EXPECT_EQ(server.callsWith("InitParam").size(), 1);

    // An installation calls its own package.
    main.currMoreInstall = true;
    server.packageStatus["ADMIN"] = {"VALID"};
    main.NastaviUserZPL();
    const auto installation = server.callsWith("InitParam");
    ASSERT_EQ(installation.size(), 2);
    EXPECT_TRUE(installation[1].sql.contains("\n  pckLogParam.InitParam(:uporabnik);"));
}

TEST_F(ServicesTest, TablesParametersAndVersionsAreReadWithBinds)
{
    server.tables.insert("ZORV_UTIL.SISTEMSKI_PARAMETRI");
    EXPECT_TRUE(main.tableExists("ZORV_UTIL", "SISTEMSKI_PARAMETRI"));
    EXPECT_FALSE(main.tableExists("ZORV_UTIL", "X' or 'a'='a"));

    QString value, description;
    main.BeriParameter("OracleVersion", value, description);
    EXPECT_EQ(value, ""); // no parameter table
    server.setSystemParameter("OracleVersion", "19.3.0");
    main.BeriParameter("OracleVersion", value, description);
    EXPECT_EQ(value, "19.3.0");
    EXPECT_EQ(description, "opis OracleVersion");

    server.appliedScripts = {"V7_02", "V7_03"};
    EXPECT_TRUE(main.lastVersionApplied("V7_01,V7_03,"));
    EXPECT_FALSE(main.lastVersionApplied("V7_04,"));
    EXPECT_EQ(FakeServer::bind(server.callsWith("zorv_exs").last(), "dovoljeno"), "V7_04,");
}

TEST_F(ServicesTest, ReportHeaderHoldsTheBusinessParameters)
{
    server.setBusinessParameter("aiOrganization", "Zorvant d.o.o.");
    server.setBusinessParameter("aiAddress", "Glavna 1");
    server.setBusinessParameter("aiCity", "Ljubljana");
    server.setBusinessParameter("aiPhone", "01 123");
    main.userVhodniParametri();
    const QString stars(48, u'*');
    EXPECT_EQ(main.meVhod,
              QStringList({stars, "ZORVANT D.O.O.", "Glavna 1,Ljubljana", "01 123", stars, "", "", ""}));
    EXPECT_EQ(main.GetParam107("aiOrganizationBPI"), "");
}

TEST_F(ServicesTest, ExecDynReportsTheServersError)
{
    DialogRecorder dialogs;
    EXPECT_TRUE(main.execDyn("insert into dnevnik values (1)"));
    EXPECT_FALSE(main.execDyn("drop everything"));
    EXPECT_EQ(dialogs.texts(), QStringList({"ORA-00900: invalid SQL statement"}));
}

TEST_F(ServicesTest, LargeRollbackSegmentSwitchesOnlyWithPermission)
{
    DialogRecorder dialogs;
    main.mmActivateLargeRB->trigger();
    EXPECT_TRUE(main.mmActivateLargeRB->isChecked());
    main.mmActivateLargeRB->trigger();
    EXPECT_FALSE(main.mmActivateLargeRB->isChecked());
    EXPECT_EQ(dialogs.texts(), QStringList({"LARGERB :ONLINE", "LARGERB :OFFLINE"}));
    const auto switches = server.callsWith("activateLARGERB");
    ASSERT_EQ(switches.size(), 2);
    EXPECT_EQ(FakeServer::bind(switches[0], "segment"), "LARGERB");
    EXPECT_EQ(FakeServer::bind(switches[0], "action"), "ONLINE");
    EXPECT_EQ(FakeServer::bind(switches[1], "action"), "OFFLINE");

    // Refused by the business schema: nothing happens.
    server.largeRollbackAnswer = "N";
    main.mmActivateLargeRB->trigger();
    EXPECT_FALSE(main.mmActivateLargeRB->isChecked());
    EXPECT_EQ(server.callsWith("activateLARGERB").size(), 2);

    // A failing switch reports segment and action and keeps the mark.
    server.largeRollbackAnswer = "d";
    server.largeRollbackFails = true;
    main.mmActivateLargeRB->trigger();
    EXPECT_FALSE(main.mmActivateLargeRB->isChecked());
    EXPECT_EQ(dialogs.texts().last(), "ERROR ON PUTING LARGERB ONLINE");
}

TEST_F(ServicesTest, LargeRollbackPermissionThatCannotBeReadCountsAsGiven)
{
    server.largeRollbackAnswer.clear();
    main.declRunParam = true; // a command list is running: no message
    DialogRecorder dialogs;
    main.mmActivateLargeRBClick();
    EXPECT_TRUE(main.mmActivateLargeRB->isChecked());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(ServicesTest, ClosingPutsTheSegmentOfACommandListOffline)
{
    main.currLargeRB = "D";
    DialogRecorder dialogs;
    main.close();
    EXPECT_EQ(main.currLargeRB, "N");
    const auto switches = server.callsWith("activateLARGERB");
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(FakeServer::bind(switches[0], "action"), "OFFLINE");
    EXPECT_FALSE(main.mmActivateLargeRB->isChecked());
}

TEST_F(ServicesTest, RestrictedSessionIsAskedForAndSwitched)
{
    DialogRecorder dialogs;
    dialogs.queue(mrNo);
    main.mmRestrictedOn->trigger();
    EXPECT_TRUE(server.callsWith("RESTRICTED SESSION").isEmpty());
    dialogs.queue(mrYes);
    main.mmRestrictedOn->trigger();
    dialogs.queue(mrYes);
    main.mmRestrictedOff->trigger();
    const auto switches = server.callsWith("RESTRICTED SESSION");
    ASSERT_EQ(switches.size(), 2);
    EXPECT_EQ(switches[0].sql, "ALTER SYSTEM ENABLE RESTRICTED SESSION");
    EXPECT_EQ(switches[1].sql, "ALTER SYSTEM DISABLE RESTRICTED SESSION");
    EXPECT_EQ(dialogs.texts()[0], "Si prepričan, da želiš preprečiti prijave na bazo?");
    EXPECT_EQ(dialogs.texts()[2], "Si prepričan, da želiš omogočiti vsem uporabnikom prijavo na bazo?");

    server.restrictedFails = true;
    EXPECT_FALSE(main.setRestrictedSession("ENABLE"));
    EXPECT_EQ(dialogs.texts().last(), "ERROR ON RESTRICTED SESSION");
    // Only the two words reach the server.
    EXPECT_FALSE(main.setRestrictedSession("ENABLE RESTRICTED SESSION; DROP"));
    EXPECT_EQ(server.callsWith("RESTRICTED SESSION").size(), 3);
}

TEST_F(ServicesTest, UnrestrictedSessionsAreListedOrShown)
{
    server.unrestricted = {{"USER1", "jana", "PC12", "zorv_sql"}, {"ADMIN", "root", "SRV", "zorv_mon"}};
    const QString expected = "USER1 zorv_sql PC12 jana\r\nADMIN zorv_mon SRV root\r\n";
    DialogRecorder dialogs;
    EXPECT_EQ(main.listUnrestrictedSessions("K"), expected);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    main.mmShowUnrestricted->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({expected}));
    EXPECT_EQ(FakeServer::bind(server.callsWith("v$session").last(), "grupa"), "WMX");
}

TEST_F(ServicesTest, MonitorAndTableLengthsNeedTheirTables)
{
    const RegisteredWindow monitor("TfmZorvMonitor", "fmZorvMonitor");
    const RegisteredWindow lengths("TFmDolTabel", "FmDolTabel");
    TfmMain withWindows; // the entries of registered windows are built enabled
    DialogRecorder dialogs;
    queueLogon(dialogs, {"ADMIN"});
    withWindows.tbConnectClick();

    server.tables.insert("ZORV_UTIL.ZMON_JOBS");
    withWindows.mmZorvMonitor->trigger();
    server.tables.insert("ZORV_UTIL.ZMON_STAT");
    withWindows.mmZorvMonitor->trigger();
    EXPECT_EQ(monitor.made, 1);

    server.tables += {"ZORV_UTIL.ZORV_DT_A", "ZORV_UTIL.ZORV_DT_B"};
    withWindows.mmDolTabel->trigger();
    server.tables.insert("ZORV_UTIL.ZORV_DT_C");
    withWindows.mmDolTabel->trigger();
    EXPECT_EQ(lengths.made, 1);
    EXPECT_EQ(dialogs.texts(), QStringList({"Connect", "Potrebna je nastavitev", "INIT NEEDED"}));
}

TEST_F(ServicesTest, SystemParametersEntryFollowsItsTable)
{
    server.tables.insert("ZORV_UTIL.SISTEMSKI_PARAMETRI");
    DialogRecorder logon;
    queueLogon(logon, {"ADMIN"});
    main.tbConnectClick();
    EXPECT_TRUE(main.mmSistemskiParametri->isVisible());
}

} // namespace
