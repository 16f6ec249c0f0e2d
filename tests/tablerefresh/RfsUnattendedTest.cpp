// Whole unattended runs of zorv_rfs: the families and a general table out and back in one
// script, the demo's scripts, installations of one database, and a move between databases.
#include "RfsRunFixture.h"

#include "DemoDatabases.h"
#include "TextFile.h"
#include "XBase1.h"

#include <QFileInfo>

namespace {

class RfsUnattended : public RfsRun
{
protected:
    QString resultFile(const QString& name)
    {
        return win::readTextFile(home.filePath("rfs/rezultati/" + name)).value_or(QString());
    }

    // The history rows of each kind, as historyRows() counts them.
    static QStringList histories(const QStringList& kinds)
    {
        QStringList rows;
        for (const QString& kind : kinds) rows << kind + " " + historyRows(kind);
        return rows;
    }

    // Appends a record to an exported DBF, or changes the first record whose `field` holds
    // `value` (trimmed); false when no record matched.
    bool editDbf(const QString& table, const QList<std::pair<QString, QString>>& values, const QString& field = {},
                 const QString& value = {})
    {
        TXBase dbf;
        dbf.SetFilename(home.filePath("rfs/" + table));
        dbf.SetActive(true);
        if (field.isEmpty()) {
            dbf.AppendBlank();
        } else {
            bool found = false;
            for (dbf.GotoBOF(); dbf.RecordCount() > 0 && !dbf.Eof() && !found; dbf.GotoNext()) {
                found = dbf.GetFieldStr(field).trimmed() == value;
                if (found || dbf.LastRec()) break;
            }
            if (!found) return false;
        }
        for (const auto& [name, text] : values) dbf.PutFieldByName(name, text);
        dbf.Post();
        return true;
    }
};

TEST_F(RfsUnattended, OneScriptExportsAndImportsTheFamiliesAndAFilteredTable)
{
    // The export goes out before the database is changed; the import puts the exported
    // values back. The general table comes before the groups, whose files carry KA055HC0 too.
    const QStringList value = DemoDatabases::column(
        "DEMO", "ZARN",
        {"select id___000||'|'||sifra000||'  '||rtrim(kljuc000)||'|'||opis1000 from kg000ss0 where stat_000='1' and "
         "sifra000 in (select sifra000 from ka000hed where type_000='S' and stat_000='1') order by sifra000, kljuc000"})
                                  .value(0)
                                  .split(u'|');
    ASSERT_EQ(value.size(), 3);
    const QString description = scalar("ZARN", "select desc_055 from ka055hc0 where code_055='HC002'");
    // The filter is the export's whole WHERE clause.
    const QString filter = "where code_055 <= 'HC005'";
    const QStringList kinds{"SKS", "OBR", "GRUPE", "PALETE", "PARAMETRI", "ZARN.KA055HC0"};
    const QStringList historyBefore = histories(kinds);

    EXPECT_EQ(runScript("run.txt", ("CONNECT ZARN zarn DEMO\n"
                                    "PREPARE SKS,OBR,GRUPE,PALETE,PARAM\n"
                                    "PREPARE KA055HC0 \"" + filter + "\"\n"
                                    "SQL \"update zarn.ka055hc0 set desc_055 = 'spremenjen' where code_055 = 'HC002'\"\n"
                                    "SQL \"update zarn.kg000ss0 set opis1000 = 'spremenjen' where id___000 = " +
                                    value[0] + "\"\n"
                                    "SQL \"commit\"\n"
                                    "REFRESH SKS,OBR,KA055HC0,GRUPE,PALETE,PARAM\n")
                                       .toUtf8()),
              0)
        << output.toStdString() << logFile().toStdString();

    // The filter chose the rows of the general table's file.
    const QStringList exported = readBackDbf(home.filePath("rfs/KA055HC0.DBF"), {"CODE_055"});
    EXPECT_EQ(exported, DemoDatabases::column("DEMO", "ZARN", {"select code_055 from ka055hc0 " + filter +
                                                               " order by code_055"}));
    EXPECT_LT(exported.size(), scalar("ZARN", "select count(*) from ka055hc0").toInt());
    for (const char* table : {"KA000HED", "KG000SS0", "KA900REP", "KA901RAT", "KA902RPR", "KA007PAR", "PR107PAR",
                              "PR207EXT"})
        EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("rfs/%1.DBF").arg(table)))) << table;

    // Another session sees the exported values back, and the result files name them.
    EXPECT_EQ(scalar("ZARN", "select desc_055 from ka055hc0 where code_055='HC002'"), description);
    EXPECT_EQ(scalar("ZARN", "select opis1000 from kg000ss0 where id___000=" + value[0]), value[2]);
    EXPECT_EQ(resultFile("SKS.rez"),
              "Skupni Šifranti\nPOPR: " + value[1] + "\n       OPIS1000 staro:spremenjen  novo:" + value[2] + "\n");
    EXPECT_TRUE(resultFile("KA055HC0.rez").startsWith("TABELA :ZARN.KA055HC0\nPOPR:  CODE_055  HC002\n"))
        << resultFile("KA055HC0.rez").toStdString();
    // PARAM writes its results into the file of the print forms after them.
    EXPECT_EQ(resultFile("OBR.rez"), "PARAMETRI (KA007PAR,PR107PAR,PR207EXT)\n");

    const QString log = logFile();
    const QString lead = "\r\n" + QString(21, ' ') + "ZARN  ";
    for (const QString& line :
         {"REFRESH: ZARN  ZARN.KA000HED  INS:  UPD:  ERR:" + lead + "ZARN.KG000SS0  INS:  UPD:1  ERR:",
          "REFRESH: ZARN  ZARN.KA900REP  INS:  UPD:  ERR:" + lead + "ZARN.KA901RAT  INS:  UPD:  ERR:" + lead +
              "ZARN.KA902RPR  INS:  UPD:  ERR:",
          "REFRESH: ZARN  ZARN.KA007PAR  INS:  ERR:" + lead + "ZARN.PR107PAR  INS:  ERR:" + lead +
              "ZARN.PR207EXT  INS:  ERR:",
          QString(" REFRESH GRUPE : "), QString(" REFRESH PALETE : "), QString("REFRESH: ZARN  ZARN.KA055HC0  INS:0  UPD:1  ERR:0")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();

    // One history row more of each kind, none of them failed.
    QStringList expected;
    for (const QString& before : historyBefore) {
        const QStringList words = before.split(u' ');
        const QStringList counts = words[1].split(u'/');
        expected << words[0] + " " + QString::number(counts[0].toInt() + 1) + "/" + counts[1];
    }
    EXPECT_EQ(histories(kinds), expected);
}

TEST_F(RfsUnattended, TheDemoScriptsRefreshCodesAndParametersIntoEachInstallation)
{
    ASSERT_EQ(run({"@rfs/DEMO_RFS.txt"}), 0) << output.toStdString() << logFile().toStdString();
    // A new value of a code list and a definition under a new name go to both installations.
    ASSERT_TRUE(editDbf("KG000SS0", {{"POPRAVI", "*"}, {"SIFRA000", "Z01DRZ"}, {"KLJUC000", "NOVKLJUC"},
                                     {"OPIS_000", "nova vrednost"}}));
    const QString definition = scalar("ZARN", "select attr_007 from ka007par where stat_007='1' order by sifra007");
    ASSERT_TRUE(editDbf("KA007PAR", {{"ATTR_007", "aiNovParameter"}}, "ATTR_007", definition));
    DemoDatabases::copyDemoFiles(home.path());
    ASSERT_TRUE(QFileInfo::exists(home.filePath("vecInstalacij")));

    EXPECT_EQ(run({"@rfs/MU_DEMO_RFS.txt"}), 0) << output.toStdString();
    // Every installation of the list, the one that another database hosts too.
    for (const auto& [schema, database] : {std::pair<QString, QString>{"VUDO1", "DEMO"}, {"VUDO2", "DEMO"},
                                           {"VUDO3", "DEMO2"}}) {
        EXPECT_EQ(scalar("SYSTEM",
                         "select opis_000 from " + schema + ".kg000ss0 where sifra000='Z01DRZ' and "
                         "rtrim(kljuc000)='NOVKLJUC'",
                         database),
                  "nova vrednost")
            << schema.toStdString();
        EXPECT_EQ(scalar("SYSTEM", "select count(*) from " + schema + ".ka007par where attr_007='aiNovParameter'",
                         database),
                  "1")
            << schema.toStdString();
        // The summary names the family's tables as ZARN's, under the installation's user.
        const QString log = logFile("RFS_" + schema + ".LOG");
        EXPECT_TRUE(log.contains(schema + "  ZARN.KG000SS0  INS:")) << log.toStdString();
        EXPECT_TRUE(log.contains(schema + "  ZARN.KA007PAR  INS:")) << log.toStdString();
        EXPECT_FALSE(log.contains("ERR:1")) << log.toStdString();
    }
    // The business schema itself is no installation of the list.
    EXPECT_EQ(scalar("ZARN", "select count(*) from kg000ss0 where rtrim(kljuc000)='NOVKLJUC'"), "0");
    EXPECT_EQ(scalar("ZARN", "select count(*) from ka007par where attr_007='aiNovParameter'"), "0");
}

TEST_F(RfsUnattended, CodeListsMovedFromTheSourceDatabaseReportItsDifferences)
{
    const QString heads = "select sifra000||'|'||desc_000 from ka000hed where type_000='S' and stat_000='1' order by 1";
    const QStringList source = DemoDatabases::column("DEMO2", "ZARN", {heads});
    ASSERT_NE(source, DemoDatabases::column("DEMO", "ZARN", {heads}));
    // The first CONNECT is taken as written, for the logon; the others name the databases
    // given after the script.
    EXPECT_EQ(runScript("move.txt",
                        "CONNECT ZARN zarn DEMO\n"
                        "CONNECT ZARN zarn XXXXX\n"
                        "PREPARE SKS\n"
                        "CONNECT ZARN zarn XXXXXS\n"
                        "REFRESH SKS\n",
                        {"DEMO2", "DEMO"}),
              0)
        << output.toStdString() << logFile().toStdString();
    // The source's five changed and five new heads, in key order.
    EXPECT_EQ(resultFile("SKS.rez"), "Skupni Šifranti\nPOPR: A05DEJ\nNOVO: A11SOL\nPOPR: P104\nNOVO: P111\nNOVO: P112\n"
                                     "POPR: S0010\nPOPR: S0020\nPOPR: Z03ENM\nNOVO: Z11KRA\nNOVO: Z12ULI\n");
    EXPECT_TRUE(logFile().contains("REFRESH: ZARN  ZARN.KA000HED  INS:5  UPD:5  ERR:")) << logFile().toStdString();
    // The destination now holds the source's heads.
    const QStringList destination = DemoDatabases::column("DEMO", "ZARN", {heads});
    for (const QString& head : source) EXPECT_TRUE(destination.contains(head)) << head.toStdString();
}

} // namespace
