// zorv_rfs started as a program with a command script, without a display.
#include "RfsRunFixture.h"

#include "DemoDatabases.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kLargeRb = "select status from dba_rollback_segs where segment_name='LARGERB'";

TEST_F(RfsRun, ConnectLargeRbAndSqlSucceedAndSwitchTheSegmentOffAgain)
{
    EXPECT_EQ(runScript("run.txt", "CONNECT ZARN zarn DEMO\n"
                                   "LARGERB ON\n"
                                   "SQL \"insert into zarn.rfs_seen values (user, 1)\"\n"
                                   "SQL 'commit'\n"),
              0)
        << output.toStdString();
    EXPECT_EQ(seen(), "ZARN:1");
    EXPECT_EQ(scalar("SYSTEM", kLargeRb), "OFFLINE");
    const QString log = logFile();
    EXPECT_TRUE(log.contains("CONNECT ZARN ***** DEMO")) << log.toStdString();
    EXPECT_TRUE(log.contains("LARGERB ON"));
    EXPECT_FALSE(log.contains("zarn DEMO"));
}

TEST_F(RfsRun, AFailingSqlLineIsReportedAndTheListGoesOn)
{
    EXPECT_EQ(runScript("run.txt", "CONNECT ZARN zarn DEMO\n"
                                   "SQL \"insert into zarn.no_such_table values (1)\"\n"
                                   "SQL \"alter user no_such_user identified by Skrito3\"\n"
                                   "SQL \"insert into zarn.rfs_seen values (user, 2)\"\n"
                                   "SQL \"commit\"\n"),
              1)
        << output.toStdString();
    EXPECT_EQ(seen(), "ZARN:2");
    const QString log = logFile();
    EXPECT_TRUE(log.contains("NAPAKA pri izvajanju: insert into zarn.no_such_table values (1)")) << log.toStdString();
    EXPECT_TRUE(log.contains("ORA-00942"));
    EXPECT_TRUE(log.contains("NAPAKA pri izvajanju: alter user no_such_user identified by *")) << log.toStdString();
    EXPECT_FALSE(log.contains("Skrito3")) << log.toStdString();
}

TEST_F(RfsRun, AFailedConnectSkipsTheCommandsUpToTheNextConnect)
{
    EXPECT_EQ(runScript("run.txt", "CONNECT ZARN zarn DEMO\n"
                                   "CONNECT ZARN wrong DEMO\n"
                                   "SQL \"insert into zarn.rfs_seen values (user, 1)\"\n"
                                   "CONNECT VUDO1 vudo1 DEMO\n"
                                   "SQL \"insert into zarn.rfs_seen values (user, 2)\"\n"
                                   "SQL \"commit\"\n"),
              1)
        << output.toStdString();
    EXPECT_EQ(seen(), "VUDO1:2");
    EXPECT_TRUE(logFile().contains("NEDOVOLJEN DOSTOP"));
}

TEST_F(RfsRun, AnUnknownFirstLogonEndsTheRunWithAFailure)
{
    EXPECT_EQ(runScript("run.txt", "CONNECT ZARN wrong DEMO\nSQL \"insert into zarn.rfs_seen values (user, 1)\"\n"), 1)
        << output.toStdString();
    EXPECT_EQ(seen(), "");
    EXPECT_NE(run({"@missing.txt"}), 0);
}

TEST_F(RfsRun, MultiInstallationScriptsRunOncePerInstallation)
{
    writeFile(home.filePath("vecInstalacij"), "DEMO=TRUE\nDEMO2 FALSE\n");
    EXPECT_EQ(runScript("MU_run.txt", "CONNECT ZARN zarn DEMO\n"
                                      "SQL \"insert into zarn.rfs_seen values (user, 1)\"\n"
                                      "SQL \"commit\"\n"),
              0)
        << output.toStdString();
    EXPECT_EQ(seen(), "VUDO1:1 VUDO2:1");
    EXPECT_EQ(seen("DEMO2"), "VUDO3:1");
    // The log names the database each installation's CONNECT reaches.
    EXPECT_TRUE(logFile("RFS_VUDO1.LOG").contains("CONNECT ZARN ***** DEMO -> VUDO1@DEMO\r\n"));
    EXPECT_TRUE(logFile("RFS_VUDO3.LOG").contains("CONNECT ZARN ***** DEMO -> VUDO3@DEMO2\r\n"))
        << logFile("RFS_VUDO3.LOG").toStdString();
}

TEST_F(RfsRun, AnInstallationListThatCannotBeReadEndsTheRun)
{
    writeFile(home.filePath("vecInstalacij"), "DEMO TRUE\n");
    EXPECT_EQ(runScript("MU_run.txt", "CONNECT USER2 user2 DEMO\n"
                                      "SQL \"insert into zarn.rfs_seen values (user, 1)\"\n"
                                      "SQL \"commit\"\n"),
              1)
        << output.toStdString();
    EXPECT_EQ(seen(), "");
    EXPECT_TRUE(output.contains("ZORV_INSTALATIONS")) << output.toStdString();
}

TEST_F(RfsRun, AFamilyRefreshWhoseFileCannotBeOpenedFailsTheRun)
{
    // The demo's folder has no code-list files and no analysis documents yet.
    const struct
    {
        const char* family;
        const char* missing;
    } cases[] = {{"SKS", "KA000HED"}, {"ANALIZEHC", "I_XML_X03"}};
    for (const auto& c : cases) {
        EXPECT_EQ(runScript("run.txt", "CONNECT ZARN zarn DEMO\nREFRESH " + QByteArray(c.family) + "\n"), 1)
            << c.family << output.toStdString();
        EXPECT_TRUE(output.contains("NE MOREM ODPRETI tabele: " + QString::fromLatin1(c.missing)))
            << output.toStdString();
    }
}

TEST_F(RfsRun, TheDemoScriptsRunAsShippedOnceForEachInstallation)
{
    DemoDatabases::copyDemoFiles(home.path());
    ASSERT_TRUE(QFileInfo::exists(home.filePath("vecInstalacij")));
    EXPECT_EQ(run({"@rfs/DEMO_RFS.txt"}), 0) << output.toStdString();
    for (const auto& [schema, database] : {std::pair<QString, QString>{"VUDO1", "DEMO"}, {"VUDO2", "DEMO"},
                                           {"VUDO3", "DEMO2"}}) {
        const QString log = logFile("RFS_" + schema + ".LOG");
        EXPECT_TRUE(log.contains("CONNECT ZARN ***** DEMO -> " + schema + "@" + database + "\r\n")) << log.toStdString();
        EXPECT_TRUE(log.contains("REFRESH: " + schema + "  " + schema + ".KA055HC0  INS:0  UPD:0  ERR:0"))
            << log.toStdString();
        EXPECT_TRUE(log.contains("REFRESH: " + schema + "  " + schema + ".PR908CXR  INS:0  UPD:0  ERR:0"))
            << log.toStdString();
    }
    EXPECT_EQ(scalar("SYSTEM", kLargeRb, "DEMO2"), "OFFLINE");

    // In replication mode each installation's triggers are off during its refresh and as
    // they were afterwards: one that was off stays off.
    DemoDatabases::column("DEMO", "VUDO1", {"alter trigger btka055hc0 disable"});
    const QString states = "select table_owner||'.'||trigger_name||' '||status from dba_triggers where "
                           "table_name='KA055HC0' order by 1";
    const QStringList before = DemoDatabases::column("DEMO", "SYSTEM", {states});
    ASSERT_TRUE(before.contains("VUDO1.BTKA055HC0 DISABLED")) << before.join('|').toStdString();
    EXPECT_EQ(run({"@rfs/REPL_RFS.txt"}), 0) << output.toStdString();
    EXPECT_EQ(DemoDatabases::column("DEMO", "SYSTEM", {states}), before);
    EXPECT_TRUE(logFile("../repl/log/RFS_VUDO3.LOG").contains("REFRESH: VUDO3  VUDO3.KA055HC0  INS:0  UPD:0  ERR:0"))
        << logFile("../repl/log/RFS_VUDO3.LOG").toStdString();
}

TEST_F(RfsRun, TheDemoScriptRunsThrough)
{
    EXPECT_EQ(run({"@rfs/DEMO_RFS.txt"}), 0) << output.toStdString() << logFile().toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.filePath("rfs/KG000SS0.DBF")));
    const QString log = logFile();
    EXPECT_TRUE(log.contains("REFRESH: ZARN  ZARN.KA055HC0  INS:0  UPD:0  ERR:0")) << log.toStdString();
    EXPECT_TRUE(log.contains("REFRESH: ZARN  ZARN.PR908CXR  INS:0  UPD:0  ERR:0")) << log.toStdString();
    EXPECT_EQ(scalar("SYSTEM", kLargeRb), "OFFLINE");
}

} // namespace

namespace {

TEST_F(RfsRun, PrintFormsGoOutAndComeBackUnattended)
{
    EXPECT_EQ(runScript("run.txt", "CONNECT ZARN zarn DEMO\n"
                                   "PREPARE OBR\n"
                                   "REFRESH OBR\n"),
              0)
        << output.toStdString();
    EXPECT_EQ(win::readTextFile(home.filePath("rfs/rezultati/OBR.rez")).value_or(QString()),
              "OBRAZCI (KA900REP,KA901RAT,KA902RPR)\n");
    EXPECT_TRUE(logFile().contains("ZARN  ZARN.KA902RPR  INS:  UPD:  ERR:")) << logFile().toStdString();
    EXPECT_EQ(scalar("ZORV_UTIL", "select napakerfs from zorv_util.zorv_rfs where vrstarfs='OBR' and "
                                  "datumrfs > sysdate - 1/24"),
              "N");
}

} // namespace
