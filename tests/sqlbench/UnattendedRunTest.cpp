// zorv_sql started as a program with a command list against fresh copies of the demo
// databases: deployments, the databases of instance.txt, hosted installations, logons
// that fail, the large rollback segment, restricted session, version checks and the
// saved logon.
#include "DemoDatabases.h"
#include "IniFile.h"
#include "QtPrint.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedRunFixture.h"
#include "engine/InstanceAdmin.h"
#include "iKript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

TEST_F(UnattendedRun, DeploysAScriptAndFindsItStoredOnTheSecondRun)
{
    const QByteArray deploy = "CONNECT ZARN zarn DEMO\r\n"
                              "LASTVERSIONCHECK \"V7_01,V7_02\"\r\n"
                              "SCRIPT V7_03 .\r\n";
    ASSERT_EQ(runFile(deploy), 0) << log.toStdString();
    EXPECT_EQ(statuses("V7_03"), "XXXXXXXX");
    // The script's PL/SQL block and its column are in place.
    EXPECT_EQ(column("DEMO", "ZARN", "select count(*) from user_tab_columns where column_name='NOTE_000'"),
              QStringList{"1"});

    ASSERT_EQ(runFile(deploy), 0) << log.toStdString();
    EXPECT_EQ(statuses("V7_03"), "XXXXXXXX");
}

TEST_F(UnattendedRun, RunsTheListOncePerDatabaseOfInstanceTxt)
{
    // A second installation database: a copy of DEMO under its own alias.
    inst::cloneInstance(QStringLiteral(ZORV_DEMO_TEMPLATE_DIR "/databases/DEMO"), "DEMOB");
    writeFile("TNSNAMES.INI", "[ALIAS]\r\nDEMO=DEMO\r\nDEMOB=DEMOB\r\n");
    writeFile("instance.txt", "DEMO\r\nDEMOB\r\n");
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\n"), 0) << log.toStdString();
    for (const char* alias : {"DEMO", "DEMOB"}) {
        EXPECT_EQ(column(alias, "ZARN", "select count(*) from zarn.unattended_t"), QStringList{"1"}) << alias;
        EXPECT_EQ(statuses("V1", alias), "XXX") << alias;
    }
}

TEST_F(UnattendedRun, RunsTheListForEachHostedInstallationAndStoresItsStatus)
{
    writeFile("MU_run.txt", "CONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\n");
    writeFile("V1.sql", "create table zarn.unattended_t (a number)\n/\n");
    // Installation 2 has the table already: its script fails.
    DemoDatabases::tryStatement("DEMO", "VUDO2", "vudo2", "create table unattended_t (a number)");
    const int exitCode = run({"@MU_run.txt"});
    EXPECT_NE(exitCode, 0) << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZORV_UTIL",
                     "select userIndex || lastScriptStatus from zorv_util.zorv_instalations "
                     "where lastScriptDate > sysdate - 1/24 order by userIndex"),
              QStringList({"1X", "2E", "3E"}))
        << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZORV_UTIL",
                     "select script_owner || script_stat from zorv_util.zorv_exs where script_name='V1' "
                     "order by script_owner"),
              QStringList({"VUDO1X", "VUDO2E"}));
    // DEMO2 keeps no statement store: installation 3's script cannot be deployed there.
    EXPECT_TRUE(log.contains("Installation 3: VUDO3@DEMO2")) << log.toStdString();
}

TEST_F(UnattendedRun, RefreshesTablesWithAScriptThatCommitsEachOne)
{
    const QString heads = "select sifra000||'|'||dol__000||'|'||desc_000||'|'||stat_000 from %1 order by 1";
    QStringList production = column("DEMO", "ZARN", heads.arg("zarn.ka000hed@PROD"));
    const QStringList before = column("DEMO", "ZARN", heads.arg("zarn.ka000hed"));
    ASSERT_NE(production, before);
    // The file name of the command is upper-cased; the file is found all the same. The head
    // with a status the destination forbids is refused: the run says which and fails.
    ASSERT_EQ(run({"@refresh.txt"}), 1) << log.toStdString();
    const qsizetype zarn = log.indexOf("REFRESH ZARN.KA000HED: ENDED");
    const qsizetype vudo1 = log.indexOf("REFRESH VUDO1.KA000HED: ENDED");
    EXPECT_GE(zarn, 0) << log.toStdString();
    EXPECT_GT(vudo1, zarn) << "in the order the tables ran\n" << log.toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression("REFRESH ZARN.KA000HED: ENDED[^\n]*1 rows refused:\n.*"
                                                "ERROR ON INSERTING: +Z99NAP\n +ORA-02290")))
        << log.toStdString();
    // The refused head stays out; the other rows are in.
    production.removeIf([](const QString& row) { return row.startsWith("Z99NAP|"); });
    EXPECT_EQ(column("DEMO", "ZARN", heads.arg("zarn.ka000hed")), production);
    EXPECT_EQ(column("DEMO", "ZARN", heads.arg("vudo1.ka000hed")), production);
}

TEST_F(UnattendedRun, RefreshedRowsNobodyCommitsAreRolledBack)
{
    const QString heads = "select sifra000||'|'||desc_000 from zarn.ka000hed order by 1";
    const QStringList before = column("DEMO", "ZARN", heads);
    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nREFRESH rfs/ka000hed.rfs\r\n"), 0);
    EXPECT_TRUE(log.contains("no operator to commit the refreshed rows; they were rolled back"))
        << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZARN", heads), before);

    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nREFRESH rfs/nosuch.rfs\r\n"), 0);
    EXPECT_TRUE(log.contains("the refresh script RFS/NOSUCH.RFS cannot be read")) << log.toStdString();
}

TEST_F(UnattendedRun, TheDemosMultiInstallationRunChangesEachInstallationAndLeavesZarnAsItWas)
{
    const QString table = "select count(*) from dba_tables where owner = '%1' and table_name = 'KA999TMP'";
    const QString note = "select count(*) from dba_tab_columns where owner = '%1' and table_name = 'KA000HED' "
                         "and column_name = 'NOTE_000'";
    const QString disabled =
        "select owner || '.' || constraint_name from dba_constraints where status = 'DISABLED' order by 1";
    const QStringList disabledBefore = column("DEMO", "SYSTEM", disabled);
    run({"@MU_deploy.txt"});
    for (const auto& [owner, changed] : {std::pair{"ZARN", "0"}, std::pair{"VUDO1", "1"}, std::pair{"VUDO2", "1"}}) {
        EXPECT_EQ(column("DEMO", "SYSTEM", QString(table).arg(owner)), QStringList{changed})
            << owner << "\n" << log.toStdString();
        EXPECT_EQ(column("DEMO", "SYSTEM", QString(note).arg(owner)), QStringList{changed}) << owner;
    }
    // No key is left disabled, and no stored statement of an installation names ZARN.
    EXPECT_EQ(column("DEMO", "SYSTEM", disabled), disabledBefore);
    EXPECT_EQ(column("DEMO", "ZORV_UTIL",
                     "select count(*) from zorv_util.zorv_exs where script_name = 'V7_03' "
                     "and instr(upper(script_cont), 'ZARN') > 0"),
              QStringList{"0"});
}

TEST_F(UnattendedRun, AVersionCheckThatCannotBeMadeStopsTheList)
{
    // DEMO2 keeps no statement store.
    EXPECT_EQ(runFile("CONNECT ZARN zarn DEMO2\r\nLASTVERSIONCHECK \"V7_01\"\r\nGRANT ZARN WMX\r\n"), 1);
    EXPECT_TRUE(log.contains("LASTVERSIONCHECK: the versions V7_01 cannot be checked: ORA-00942"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("GRANT ZARN WMX")) << log.toStdString();
}

TEST_F(UnattendedRun, AConnectOnTheSecondLineLogsOnAgain)
{
    writeFile("V2.sql", "create table unattended_v2 (a number)\n/\n");
    const QString owners = "select owner from dba_tables where table_name = 'UNATTENDED_V2'";
    struct Case
    {
        const char* what;
        QByteArray lines;
        int exitCode;
        QStringList owners;
        QString logged;
    };
    const Case cases[] = {
        {"refused", "CONNECT ZARN zarn DEMO\r\nCONNECT ZORV_UTIL wrong DEMO\r\nSCRIPT V2 .\r\n", 1, {},
         "Line 3 skipped, no logon since the refused CONNECT: SCRIPT V2 ."},
        {"another user", "CONNECT ZARN zarn DEMO\r\nCONNECT ADMIN admin DEMO\r\nSCRIPT V2 .\r\n", 0,
         {"ADMIN"}, "CONNECT ADMIN DEMO"},
        // The first CONNECT after a pre-command was the logon at start; it does not log on twice.
        {"the first after a pre-command", "LANGUAGE ENG\r\nCONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\n", 0,
         {"ADMIN"}, "SCRIPT V1 ."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runFile(c.lines), c.exitCode) << c.what << "\n" << log.toStdString();
        EXPECT_EQ(column("DEMO", "SYSTEM", owners), c.owners) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what << "\n" << log.toStdString();
    }
    EXPECT_EQ(statuses("V1"), "XXX");
}

TEST_F(UnattendedRun, FailedLogonsAndMissingFilesEndTheRunWithAnError)
{
    EXPECT_NE(runFile("CONNECT ZARN wrong DEMO\r\nSCRIPT V1 .\r\n"), 0);
    EXPECT_TRUE(log.contains("was refused")) << log.toStdString();
    EXPECT_EQ(statuses("V1"), "");

    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nSCRIPT NOSUCH .\r\n"), 0);
    EXPECT_TRUE(log.contains("NOSUCH")) << log.toStdString();

    EXPECT_NE(run({"@missing.txt"}), 0);
    EXPECT_TRUE(log.contains("missing.txt")) << log.toStdString();
}

TEST_F(UnattendedRun, AFailedLoadOrAMissingStoreEndsTheRunByItself)
{
    // The script's name is longer than the store's column holds.
    const QByteArray longName = "V1_" + QByteArray(40, 'X');
    writeFile(longName + ".sql", "select 1 from dual\n/\n");
    struct Case
    {
        QByteArray lines;
        QStringList logged;
    };
    const Case cases[] = {
        {"CONNECT ZARN zarn DEMO\r\nSCRIPT " + longName + " .\r\n",
         {"ERROR ON ADDING SCRIPT   Number:1", "was not loaded whole", "the deployment failed"}},
        // DEMO2 keeps no statement store: said once, naming it.
        {"CONNECT ZARN zarn DEMO2\r\nSCRIPT V1 .\r\n",
         {"ZORV_UTIL.ZORV_EXS: ORA-00942", "SCRIPT V1: the deployment failed"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runFile(c.lines), 1) << log.toStdString();
        for (const QString& line : c.logged)
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
        EXPECT_LE(log.count("ORA-00942"), 1) << log.toStdString();
    }
    EXPECT_EQ(statuses("V1"), "");
    EXPECT_EQ(lastVersion(), "");
}

TEST_F(UnattendedRun, ARefusedConnectSkipsTheLinesUpToTheNextGoodOne)
{
    // Each script makes its table in the schema of the user who runs it.
    writeFile("V1.sql", "create table unattended_t (a number)\n/\n");
    writeFile("V2.sql", "create table unattended_v2 (a number)\n/\n");
    // A wrong password, and a selector code for which no password is kept.
    for (const QByteArray refused : {"CONNECT VUZODI wrong DEMO", "CONNECT VUZODI X DEMO"}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nOWNER ZARN\r\n" + refused +
                          "\r\nSCRIPT V1 .\r\nLARGERB ON\r\nCONNECT ZARN zarn DEMO\r\nSCRIPT V2 .\r\n"),
                  1)
            << log.toStdString();
        EXPECT_TRUE(log.contains("Line 3: the logon of VUZODI to DEMO failed")) << log.toStdString();
        EXPECT_TRUE(log.contains("Line 4 skipped, no logon since the refused CONNECT: SCRIPT V1 ."))
            << log.toStdString();
        EXPECT_TRUE(log.contains("Line 5 skipped, no logon since the refused CONNECT: LARGERB ON"))
            << log.toStdString();
        // Nothing ran as the user before, nor as the refused one; the next good logon runs on.
        EXPECT_EQ(statuses("V1"), "");
        EXPECT_EQ(
            column("DEMO", "SYSTEM", "select count(*) from dba_tables where table_name = 'UNATTENDED_T'"),
            QStringList{"0"});
        EXPECT_EQ(statuses("V2"), "X");
        EXPECT_EQ(
            column("DEMO", "ZARN", "select count(*) from user_tables where table_name = 'UNATTENDED_V2'"),
            QStringList{"1"});
    }
}

TEST_F(UnattendedRun, TheLogSaysWhatHappened)
{
    writeFile("V3.sql",
              "select 1 from dual\n/\ninsert into zarn.nothing values (1)\n/\nselect 2 from dual\n/\n");
    // A script in a folder of its own that holds no statement.
    QDir(home).mkpath("scripts/sub");
    writeFile("scripts/sub/PATH_01.sql", "-- comments only\n");
    const QString folder = home.filePath("scripts/sub");

    EXPECT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\n"), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("SCRIPT V1 (3 statements: 3 executed).")) << log.toStdString();
    EXPECT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\nSCRIPT V3 .\r\nSCRIPT PATH_01 " +
                      folder.toUtf8() + "\r\n"),
              1);
    const std::string shown = log.toStdString();
    EXPECT_TRUE(log.contains("SCRIPT V1 was deployed before (3 statements: 3 executed): nothing runs again."))
        << shown;
    EXPECT_TRUE(
        log.contains("SCRIPT V3 stopped at statement 2:\n    insert into zarn.nothing values (1)\n    "
                     "ORA-00942: table or view does not exist"))
        << shown;
    EXPECT_EQ(statuses("V3"), "XEN");
    // A path is never taken for a password.
    EXPECT_TRUE(log.contains("SCRIPT PATH_01 " + folder.toUpper())) << shown;
    EXPECT_TRUE(log.contains("THE SCRIPT HOLDS NO STATEMENT: PATH_01")) << shown;
    EXPECT_EQ(lastVersion(), "#DEMO/ZARN/V3#") << "a script without statements is no version applied";

    // A database of instance.txt that is not known ends the run; the log names it and
    // the databases left.
    writeFile("instance.txt", "DEMO\r\nNOSUCH\r\nDEMO2\r\nZORVAUDT\r\n");
    EXPECT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nOWNER ZARN\r\n"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("The logon of ZARN to NOSUCH was refused: no database NOSUCH is known."))
        << log.toStdString();
    EXPECT_TRUE(log.contains("these databases of instance.txt are skipped: DEMO2, ZORVAUDT"))
        << log.toStdString();
}

TEST_F(UnattendedRun, AStatementWaitingForARowLockSaysForWhom)
{
    TOracleSession holder;
    holder.SetLogonUsername("VUZODI");
    holder.SetLogonPassword("vuzodi");
    holder.SetLogonDatabase("DEMO");
    holder.LogOn();
    TOracleQuery statement;
    statement.SetSession(&holder);
    for (const char* sql :
         {"create table vuzodi.unattended_lock (a number)", "insert into vuzodi.unattended_lock values (1)",
          "commit", "grant update, select on vuzodi.unattended_lock to zarn",
          "update vuzodi.unattended_lock set a = 2"}) {
        statement.SetSQLText(sql);
        statement.Execute();
    }
    writeFile("V1.sql", "update vuzodi.unattended_lock set a = 3\n/\n");
    writeFile("run.txt", "CONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\n");

    QProcess program;
    start(program, {"@run.txt"});
    QString output;
    while (!output.contains("waits for a row lock") && program.waitForReadyRead(30 * 1000))
        output += QString::fromUtf8(program.readAll());
    holder.Commit(); // the wait ends
    ASSERT_TRUE(program.waitForFinished(30 * 1000)) << output.toStdString();
    output += QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count("waits for a row lock"), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(
        QRegularExpression("SCRIPT V1 statement 1 waits for a row lock held by session \\d+,\\d+ of VUZODI")))
        << output.toStdString();
    EXPECT_EQ(column("DEMO", "VUZODI", "select a from vuzodi.unattended_lock"), QStringList{"3"});
}

TEST_F(UnattendedRun, ALineThatIsNoCommandFailsTheRunBeforeAnythingRuns)
{
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'J');
    struct Case
    {
        QByteArray line;
        QString logged;
    };
    const Case cases[] = {
        {"SCRIPTT V1 .", "Line 2: unknown command SCRIPTT"},
        {"#%&/ junk", "Line 2: unknown command #%&/"},
        {QByteArray("SCRIPT\0V1 .", 11), "Line 2: unknown command SCRIPT\\x00V1"},
        {tenMegabytes, "Line 2: unknown command " + QString(60, u'J') + "... (10485760 characters)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runFile("CONNECT ZARN zarn DEMO\r\n" + c.line + "\r\nSCRIPT V1 .\r\n"), 1);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged.toStdString() << "\n" << log.left(2000).toStdString();
        EXPECT_EQ(statuses("V1"), "");
    }

    EXPECT_EQ(run({"FROBNICATE", "a", "b", "c"}), 1);
    EXPECT_TRUE(log.contains("The command line: unknown command FROBNICATE")) << log.toStdString();
    EXPECT_FALSE(log.contains("Prazno geslo ali baza!")) << log.toStdString();
}

TEST_F(UnattendedRun, AFolderParameterIsKeptWhole)
{
    // A folder of 150 characters, named in the command as the line splitter upper-cases it.
    const QString folder = home.filePath(QString(150 - home.path().size() - 1, u'f'));
    ASSERT_EQ(folder.size(), 150);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::copy(home.filePath("V1.sql"), folder + "/V1.sql");
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nSCRIPT V1 " + folder.toUtf8() + "\r\n"), 0)
        << log.toStdString();
    EXPECT_EQ(statuses("V1"), "XXX");
}

TEST_F(UnattendedRun, AFailingLoaderIsReportedWithoutItsPasswords)
{
    win::IniFile(home.filePath("MONITOR.INI")).writeString("PL/SQL", "CURR_LOADER", "false");
    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nIMPORT \"zarn/secret@demo file=x.dmp\"\r\n"), 0);
    EXPECT_TRUE(log.contains("NAPAČEN LOAD UKAZ: false ZARN/*****@DEMO FILE=X.DMP")) << log.toStdString();
    EXPECT_FALSE(log.contains("SECRET")) << log.toStdString();

    win::IniFile(home.filePath("MONITOR.INI")).writeString("PL/SQL", "CURR_LOADER", "no-such-loader");
    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nIMPORT \"zarn/secret@demo\"\r\nSCRIPT V1 .\r\n"), 0);
    EXPECT_TRUE(log.contains("Ne morem štartati procesa.")) << log.toStdString();
    EXPECT_FALSE(log.contains("SECRET")) << log.toStdString();
    EXPECT_EQ(statuses("V1"), ""); // the run stopped
}

TEST_F(UnattendedRun, LargeRollbackSegmentIsOnlineForTheListOnly)
{
    writeFile("V1.sql", "create table zarn.unattended_rb as select status from dba_rollback_segs "
                        "where segment_name='LARGERB'\n/\n");
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nLARGERB ON\r\nSCRIPT V1 .\r\n"), 0) << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZARN", "select status from zarn.unattended_rb"), QStringList{"ONLINE"});
    EXPECT_EQ(column("DEMO", "SYSTEM", "select status from dba_rollback_segs where segment_name='LARGERB'"),
              QStringList{"OFFLINE"});
}

TEST_F(UnattendedRun, RestrictedLoginSwitchesRestrictedSession)
{
    writeFile("V1.sql", "create table zarn.unattended_logins as select logins from v$instance\n/\n");
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nRESTRICTEDLOGIN ENABLE\r\nSCRIPT V1 .\r\n"), 0)
        << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZARN", "select logins from zarn.unattended_logins"), QStringList{"RESTRICTED"});

    writeFile("V2.sql", "create table zarn.unattended_allowed as select logins from v$instance\n/\n");
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nRESTRICTEDLOGIN ENABLE\r\nRESTRICTEDLOGIN DISABLE\r\n"
                      "RESTRICTEDLOGIN OTHER\r\nSCRIPT V2 .\r\n"),
              0)
        << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZARN", "select logins from zarn.unattended_allowed"), QStringList{"ALLOWED"});
}

TEST_F(UnattendedRun, LastVersionCheckGuardsTheRestOfTheList)
{
    const QString errorFile = home.filePath("prenos/zorv_sql.err");
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nLASTVERSIONCHECK V7_01\r\nSCRIPT V1 .\r\n"), 0)
        << log.toStdString();
    EXPECT_EQ(statuses("V1"), "XXX");
    EXPECT_FALSE(QFile::exists(errorFile));

    writeFile("V2.sql", "select 1 from dual\n/\n");
    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nLASTVERSIONCHECK \"V9_98,V9_99\"\r\nSCRIPT V2 .\r\n"), 0);
    EXPECT_EQ(statuses("V2"), "");
    EXPECT_EQ(readFile(errorFile).trimmed(), "V9_98,V9_99");
}

TEST_F(UnattendedRun, SavedLogonRoundTrip)
{
    const QString store = home.filePath(".config/XRBZorvant/Zorv_Sql.conf");
    // The logon dialog opens with the password stored for the user; a CONNECT without a
    // password after SAVELOGINDATA saves the logon it makes.
    writeFile("MONITOR.INI",
              "[PL/SQL]\r\nCURR_USER=ZARN\r\nCURR_SERVER=DEMO\r\n[MONITOR]\r\nCURR_SHRANI=DDE5\r\n");
    TKript::shraniGeslo("DEMO", "ZARN", "ZARN", "zarn");
    ASSERT_EQ(runFile("SAVELOGINDATA\r\nCONNECT\r\n"), 0) << log.toStdString();
    {
        QSettings saved(store, QSettings::IniFormat);
        EXPECT_EQ(saved.value("LoginData/Alias").toString(), "DEMO");
        EXPECT_FALSE(saved.value("LoginData/Username").toString().isEmpty());
        EXPECT_NE(saved.value("LoginData/Password").toString(), "zarn"); // encrypted
    }

    // Another user and database in the settings, no stored password: the saved logon is used.
    writeFile("MONITOR.INI", "[PL/SQL]\r\nCURR_USER=ADMIN\r\nCURR_SERVER=DEMO2\r\n");
    ASSERT_EQ(runFile("USELOGINDATA\r\nCONNECT\r\nSCRIPT V1 .\r\n"), 0) << log.toStdString();
    EXPECT_EQ(statuses("V1"), "XXX");

    ASSERT_EQ(runFile("CLEARLOGINDATA\r\nCONNECT ZARN zarn DEMO\r\n"), 0) << log.toStdString();
    QSettings cleared(store, QSettings::IniFormat);
    for (const char* value : {"LoginData/Username", "LoginData/Password", "LoginData/Alias"})
        EXPECT_EQ(cleared.value(value).toString(), "") << value;
}

} // namespace

TEST_F(UnattendedRun, ErrorsRecompilesWhatItCanAndFailsOnWhatStaysInvalid)
{
    // A column added to its table leaves the package body to be recompiled.
    ASSERT_EQ(DemoDatabases::tryStatement("DEMO", "ZARN", "zarn", "alter table ka000hed add (x_run number)"), "");
    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nERRORS ZARN\r\n"), 1) << log.toStdString();
    EXPECT_EQ(column("DEMO", "ZARN",
                     "select object_name from user_objects where status = 'INVALID' order by object_name"),
              QStringList({"PRC_BROKEN", "V_KA000ARH"}));
    EXPECT_TRUE(log.contains("PROCEDURE ZARN.PRC_BROKEN is INVALID")) << log.toStdString();

    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nERRORS ZORV_UTIL\r\n"), 0) << log.toStdString();
}

TEST_F(UnattendedRun, VersionKeepsADifferingFileAndMarksAMatchingOneChecked)
{
    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nVERSION ZORV_OSN ZARN ALL\r\n"), 1) << log.toStdString();
    EXPECT_TRUE(QFile::exists(home.filePath("ZORV_OSN.VER")));
    EXPECT_TRUE(log.contains("PACKAGE PCKDEMO: expected V02.13, found V02.14")) << log.toStdString();

    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nVERSION ZORV_OSN ZARN \"PACKAGE BODY,TRIGGER\"\r\n"), 0)
        << log.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath("ZORV_OSN.VER")));
    EXPECT_TRUE(QFile::exists(home.filePath("ZORV_OSN.COP")));
}

TEST_F(UnattendedRun, GrantGivesTheRoleItsRightsOnATableMadeJustBefore)
{
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nSCRIPT V1 .\r\nGRANT ZARN WMX\r\n"), 0) << log.toStdString();
    EXPECT_EQ(column("DEMO", "SYSTEM",
                     "select count(distinct grantee) from dba_tab_privs where owner = 'ZARN' and table_name = 'UNATTENDED_T' "
                     "and grantee = 'WMX'"),
              QStringList{"1"})
        << log.toStdString();
}

TEST_F(UnattendedRun, IzvediSqlWritesAReportOfEveryStatement)
{
    writeFile("Query.sql", "select attr_007, stat_007 from zarn.ka007par where sifra007 = 1\n/\n"
                           "begin dbms_output.put_line('hello from the block'); end;\n/\n"
                           "update zarn.ka007par set desc_007 = 'changed' where sifra007 = 1\n/\n");
    // The file is found without regard to case; the report lies in its folder.
    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nIZVEDISQL " + home.filePath("QUERY.SQL").toUtf8() + "\r\n"), 0)
        << log.toStdString();
    const QString report = readFile(home.filePath("QUDEMO01.txt"));
    const QStringList lines = report.split("\r\n");
    ASSERT_GT(lines.size(), 8) << log.toStdString();
    EXPECT_EQ(lines.mid(0, 5), (QStringList{QString(48, '*'), "ZAVOD DEMO D.O.O.", lines[2], lines[3], QString(48, '*')}));
    EXPECT_EQ(report.count(QString(80, '#')), 3);
    EXPECT_TRUE(report.contains("ATTR_007   STAT_007   \r\n" + QString(80, '-') + "\r\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("hello from the block\r\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Done\r\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("uncommitted were rolled back")) << report.toStdString();
    EXPECT_EQ(column("DEMO", "ZARN", "select count(*) from ka007par where desc_007 = 'changed'"), QStringList{"0"});

    writeFile("bad.sql", "select * from zarn.no_such_table\n/\nselect 1 x from dual\n/\n");
    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nIZVEDISQL " + home.filePath("bad.sql").toUtf8() + "\r\n"), 1)
        << log.toStdString();
    const QString failed = readFile(home.filePath("QUDEMO01.txt"));
    EXPECT_TRUE(failed.contains("ERROR:\r\n" + QString(53, '-') + "\r\nORA-00942")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("X   \r\n" + QString(80, '-') + "\r\n1")) << "the run goes on after a failure";

    EXPECT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nIZVEDISQL " + home.filePath("missing.sql").toUtf8() + "\r\n"), 1)
        << log.toStdString();
}
