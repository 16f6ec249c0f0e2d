// Family GRUPE: the export of the listed groups into the ten group files, read back by the
// independent DBF reader, against fresh copies of the demo databases.
#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "LongTextList.h"
#include "QtPrint.h"
#include "RfsFixture.h"
#include "iBase64.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QStringList kGroupFiles{"xgk61grp.dbf", "xgk60ak0.dbf", "xgo61grp.dbf", "xgo61spg.dbf", "xgo65hc0.dbf",
                              "xgo55shc.dbf", "xgk55hc0.dbf", "xgk62nhc.dbf", "xgk55lab.dbf", "xgk62nhh.dbf"};

class TfmRFSGroupsExportTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
    }


    // Runs the export from its page with that group list; the messages shown.
    QStringList exportGroups(const QString& list)
    {
        DialogRecorder recorder;
        rfs->mmPrGrupe->trigger();
        rfs->meGrupInit->setPlainText(list);
        rfs->btPripravaGrupe->click();
        EXPECT_TRUE(rfs->btPripravaGrupe->isEnabled());
        return recorder.texts();
    }

    // A group file's records: the named fields joined by "|".
    QStringList file(const QString& name, const QStringList& fields)
    {
        return readBackDbf(rfs->currSaveDir + name, fields);
    }

    QString sideFile() const { return rfs->currSaveDir + "ZORVMEMO.txt"; }
};

TEST_F(TfmRFSGroupsExportTest, ListedGroupsGoOutWithTheirActivitiesLinksAndHcStructure)
{
    // G1 (type H) with services; G3 (L) with one activity: AK0130 is no item AK013, and the
    // lines after POLJA are not activities; G6 (X) takes no HCs.
    const QStringList shown =
        exportGroups("###\nG1 STORITVE\n###\nG3\nAK003\nAK0130\nPOLJA\nAK013\n###\nG6\n");
    EXPECT_EQ(shown, QStringList{"PRIPRAVA GRUP NAREJENA!"});

    const QString date = "01022026 10:00:00";
    EXPECT_EQ(file("xgk61grp.dbf", {"POPRAVI", "CODE_061", "DESC_061", "LEVEL231", "EMPTY061", "TYPE_061",
                                    "STAT_061", "SIFRA038", "DATUMZPL", "USER_ZPL"}),
              query("select '|'||code_061||'|'||desc_061||'|'||level231||'|'||empty061||'|'||type_061||'|'||"
                    "stat_061||'|'||sifra038||'|" +
                    date +
                    "|'||user_zpl from ka061grp "
                    "where code_061 in ('G1','G3','G6') order by sifra061"));
    EXPECT_EQ(
        file("xgk60ak0.dbf", {"POPRAVI", "CODE_060", "CODE_031", "TIP__060", "OPIS_060", "TRAJ_060",
                              "STAT_060", "TEZ__060", "INFO_060", "DATUMZPL", "USER_ZPL"}),
        query(
            "select '|'||code_060||'|'||(select code_031 from kr031org o where o.sifra031=a.sifra031)||'|'||"
            "tip__060||'|'||opis_060||'|'||traj_060||'|'||stat_060||'|'||tez__060||'|'||info_060||'|" +
            date +
            "|'||user_zpl from ka060ak0 a where code_060 in ('AK001','AK011','AK003','AK006') "
            "order by decode(code_060,'AK001',1,'AK011',2,'AK003',3,4)"));
    EXPECT_EQ(file("xgo61grp.dbf", {"CODE_061", "CODE_060", "DATUMZPL", "USER_ZPL"}),
              (QStringList{"G1|AK001|01.02.2026 10:00:00|ZARN", "G1|AK011|01.02.2026 10:00:00|ZARN",
                           "G3|AK003|01.02.2026 10:00:00|ZARN", "G6|AK006|01.02.2026 10:00:00|ZARN"}));
    EXPECT_EQ(file("xgo61spg.dbf", {"CODE_061", "CODE_031", "ORDR_061", "PERF_061", "LABG_061", "DATUMZPL"}),
              (QStringList{"G1|KIR|1|IZV1||" + date, "G3|LAB|3|IZV3||" + date, "G6|INT|6|IZV6||" + date}));
    // Only the group asking for services has them.
    EXPECT_EQ(file("xgk62nhc.dbf", {"CODE_060", "CODE_011", "KOL1_062", "STAT_062", "DATUMZPL"}),
              (QStringList{"AK001|S002|1|1|" + date, "AK011|S012|1|1|" + date}));

    // The HCs of G1 and G3 (none of G6), each child structure walked below them; HC009
    // and HC010, children of G1's HCs and HCs of G3 as well, are written once.
    EXPECT_EQ(file("xgo65hc0.dbf", {"CODE_061", "ORDIN065", "CODE_055", "CARD_065", "DATUMZPL"}),
              (QStringList{"G1|1|HC001|1|" + date, "G1|2|HC002|1|" + date, "G1|3|HC003|1|" + date,
                           "G3|1|HC009|1|" + date, "G3|2|HC010|1|" + date, "G3|3|HC011|1|" + date}));
    EXPECT_EQ(file("xgo55shc.dbf", {"CODEN055", "CODE_055", "ORDIN055", "CARD_055"}),
              (QStringList{"HC001|HC016|16|1", "HC001|HC024|24|1", "HC001|HC032|32|1", "HC001|HC040|40|1",
                           "HC002|HC009|9|1", "HC002|HC017|17|1", "HC002|HC025|25|1", "HC002|HC033|33|1",
                           "HC003|HC010|10|1", "HC003|HC018|18|1", "HC003|HC026|26|1", "HC003|HC034|34|1"}));
    EXPECT_EQ(
        file("xgk55hc0.dbf", {"CODE_055"}).join(' '),
        "HC001 HC002 HC003 HC016 HC024 HC032 HC040 HC009 HC017 HC025 HC033 HC010 HC018 HC026 HC034 HC011");
    EXPECT_EQ(file("xgk55hc0.dbf", {"POPRAVI", "KONC_055", "STRU_055", "SIFRA000", "TYPE_055", "VALID055",
                                    "DESC_055", "STAT_055", "CODE_055", "INFO_055", "CRIT_055", "COTX_055",
                                    "COTXD055", "COTXL055", "DATUMZPL", "USER_ZPL"})
                  .value(1),
              "||PARENT|Z03ENM|LAB|D|Preiskava 2|1|HC002||2|2|4|6|" + date + "|ZARN");
    // The HCs with a laboratory row (9..20) bring it and their services; HC001..HC003 have
    // services in the database but no laboratory row, so none go out.
    EXPECT_EQ(file("xgk55lab.dbf", {"CODE_055", "IZVID055", "REF__055", "REFMI055", "REFMA055", "VRMAX055",
                                    "TOL__055", "STDEC055", "SIFRA031", "SK_IZPIS", "RSIFRA", "DATUMZPL"})
                  .first(2),
              (QStringList{"HC016|LAB|3.5 - 5.1 mmol/L|3.5|5.1|20.5|0.1|2|4|16|R16|" + date,
                           "HC009|LAB|3.5 - 5.1 mmol/L|3.5|5.1|20.5|0.1|2|4|9|R9|" + date}));
    EXPECT_EQ(file("xgk55lab.dbf", {"CODE_055"}).join(' '), "HC016 HC009 HC017 HC010 HC018 HC011");
    EXPECT_EQ(file("xgk62nhh.dbf", {"CODE_055", "SIFRA062", "KOL1_062", "STAT_062", "CODE_011", "DATUMZPL"}),
              (QStringList{"HC016|16|1.5|1|S009|" + date, "HC009|9|1.5|1|S008|" + date,
                           "HC017|17|1.5|1|S012|" + date, "HC010|10|1.5|1|S011|" + date,
                           "HC018|18|1.5|1|S015|" + date, "HC011|11|1.5|1|S014|" + date}));
}

TEST_F(TfmRFSGroupsExportTest, DatesLongTextsSharedActivitiesParentsAndACycle)
{
    // G2's change at midnight, its activity AK002 later in the day.
    query("alter trigger zarn.btka061grp disable");
    query("alter trigger zarn.btka060ak0 disable");
    query("update ka061grp set datumzpl=to_date('31.12.2020','DD.MM.YYYY') where code_061='G2'");
    query("update ka060ak0 set datumzpl=to_date('31.12.2020 08:15:00','DD.MM.YYYY HH24:MI:SS') "
          "where code_060='AK002'");
    // AK002 also in G7, which asks for services after G2 did not.
    query("insert into po061grp (idpo_061, sifra061, sifra060, datumzpl, user_zpl) values (1000, 7, 2, "
          "sysdate, 'T')");
    // HC005 (of G2) and its child HC012 are each other's parent.
    query("insert into po055shc (idpo_055, sifra055, sifna055, ordin055, card_055, datumzpl, user_zpl) "
          "values (1000, 5, 12, 99, '2', sysdate, 'T')");
    // The side file keeps other families' texts but no earlier group texts.
    LongTextList side;
    side.setValue("INFO055OLD", iBase64::EncodeString("stari opis"));
    side.setValue("I_XML_X03|XML__003|1", iBase64::EncodeString("<xml/>"));
    ASSERT_TRUE(side.save(sideFile()).isEmpty());

    rfs->cbNadrejeniHC->setChecked(true);
    // The list matches whole codes: XG5 does not select G5.
    exportGroups("###\nG2\n###\nG7 STORITVE\n###\nXG5\n###\nG3\nAK003\n");

    EXPECT_EQ(file("xgk61grp.dbf", {"CODE_061", "DATUMZPL"}),
              (QStringList{"G2|31122020", "G3|01022026 10:00:00", "G7|01022026 10:00:00"}));
    EXPECT_EQ(file("xgk60ak0.dbf", {"CODE_060", "DATUMZPL"}).join(' '),
              "AK002|31122020 08:15:00 AK012|01022026 10:00:00 AK003|01022026 10:00:00 "
              "AK007|01022026 10:00:00");
    EXPECT_EQ(file("xgo61grp.dbf", {"CODE_061", "CODE_060", "DATUMZPL"}),
              (QStringList{"G2|AK002|31.12.2020 08:15:00", "G2|AK012|01.02.2026 10:00:00",
                           "G3|AK003|01.02.2026 10:00:00", "G7|AK002|31.12.2020 08:15:00",
                           "G7|AK007|01.02.2026 10:00:00"}));
    EXPECT_EQ(file("xgk62nhc.dbf", {"CODE_060", "CODE_011"}), (QStringList{"AK002|S003", "AK007|S008"}));

    // AK007's long description goes to the side file.
    const QString info = query("select info_060 from ka060ak0 where code_060='AK007'").value(0);
    ASSERT_GT(info.size(), 255);
    EXPECT_EQ(file("xgk60ak0.dbf", {"INFO_060"}).value(3), "MEMO_SAVEDINFILE");
    LongTextList saved;
    ASSERT_TRUE(saved.load(sideFile()));
    EXPECT_EQ(iBase64::DecodeString(saved.value("INFO060AK007").value_or(QString())), info);
    EXPECT_FALSE(saved.value("INFO055OLD"));
    EXPECT_TRUE(saved.value("I_XML_X03|XML__003|1"));

    // Both links of the cycle once each, and the walk ended.
    EXPECT_EQ(file("xgo55shc.dbf", {"CODEN055", "CODE_055"}).filter("HC005").join(' '),
              "HC005|HC012 HC012|HC005 HC005|HC020 HC005|HC028 HC005|HC036");
    // With "Nadrejeni HCji" G3 brings the parents of its HCs (HC002 .. HC004) too, though
    // only its own HCs have group links.
    const QStringList hcs = file("xgk55hc0.dbf", {"CODE_055"});
    for (const QString parent : {"HC002", "HC003", "HC004"})
        EXPECT_EQ(hcs.count(parent), 1) << parent.toStdString();
    EXPECT_EQ(hcs.count("HC005"), 1);
    EXPECT_EQ(hcs.count("HC012"), 1);
    EXPECT_EQ(file("xgo65hc0.dbf", {"CODE_061", "CODE_055"}).filter("G3").join(' '),
              "G3|HC009 G3|HC010 G3|HC011");
}

TEST_F(TfmRFSGroupsExportTest, EmptyListEmptiesTheFilesAndAFailureLeavesThemAsTheyWere)
{
    exportGroups("###\nG6\n");
    ASSERT_EQ(file("xgk61grp.dbf", {"CODE_061"}), QStringList{"G6"});
    EXPECT_EQ(exportGroups(""), QStringList{"PRIPRAVA GRUP NAREJENA!"});
    for (const QString& name : kGroupFiles)
        EXPECT_EQ(file(name, {"POPRAVI"}), QStringList()) << name.toStdString();

    // A number wider than its field is refused, not cut: the export ends with the message.
    query("update ka060ak0 set traj_060=12345678901 where code_060='AK006'");
    const QStringList shown = exportGroups("###\nG6\n");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].contains("NAREJENA")) << shown[0].toStdString();
    EXPECT_EQ(file("xgk60ak0.dbf", {"CODE_060"}), QStringList());

    // A missing group file: refused before any file is emptied.
    exportGroups("###\nG1\n");
    ASSERT_TRUE(QFile::remove(rfs->currSaveDir + "xgk55lab.dbf"));
    const QStringList refused = exportGroups("");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("NE MOREM ODPRETI tabele: xgk55lab.dbf")) << refused[0].toStdString();
    EXPECT_EQ(file("xgk61grp.dbf", {"CODE_061"}), QStringList{"G1"});
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSGroupsExportTest, CommandListExportsTheSavedListWithoutAMessage)
{
    writeFile(rfs->currSaveDir + "xg_grupe.str", "###\r\nG6\r\n");
    writeFile(home.filePath("run.txt"), "PREPARE GRUPE\n");
    DialogRecorder recorder;
    rfs->runParamType = "@" + home.filePath("run.txt");
    rfs->RunCommandList();
    EXPECT_EQ(recorder.texts(), QStringList());
    EXPECT_EQ(file("xgk61grp.dbf", {"CODE_061"}), QStringList{"G6"});
    EXPECT_EQ(rfs->exitCode(), 0);
}

TEST_F(TfmRFSGroupsExportTest, EveryStatementReadsTheInstallationsSchema)
{
    // The installation's copies of the tables; ZARN's own are out of reach.
    // The installation has HC codes of its own; here they are ZARN's.
    QStringList statements{"delete from vudo1.pr908cxr", "delete from vudo1.ka055hc0",
                           "insert into vudo1.ka055hc0 select * from zarn.ka055hc0"};
    for (const QString table : {"KA061GRP", "KA060AK0", "KR031ORG", "PO061GRP", "PO061SPG", "PO065HC0",
                                "KA055HC0", "PO055SHC", "KA062NHC", "KA011NHC", "KA055LAB", "KA062NHH"}) {
        if (table != "KA055HC0") statements << "create table vudo1." + table + " as select * from zarn." + table;
        statements << "grant select on vudo1." + table + " to zarn"
                   << "alter table zarn." + table + " rename to " + table + "_x";
    }
    DemoDatabases::column("DEMO", "SYSTEM", statements);
    rfs->currUserAsZarn = "VUDO1";
    rfs->cbNadrejeniHC->setChecked(true);
    EXPECT_EQ(exportGroups("###\nG1 STORITVE\n###\nG3\n"), QStringList{"PRIPRAVA GRUP NAREJENA!"});
    for (const QString& name : kGroupFiles)
        EXPECT_NE(file(name, {"POPRAVI"}), QStringList()) << name.toStdString();
}

TEST_F(TfmRFSGroupsExportTest, ImportingTheExportedFilesChangesNoGroupActivityOrLink)
{
    // The import writes its messages file into the current directory.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(home.path());
    const auto restoreDir = qScopeGuard([&previousDir] { QDir::setCurrent(previousDir); });
    const QString stamp = "to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||user_zpl";
    const auto dump = [&stamp] {
        return query("select 'GRP|'||sifra061||'|'||code_061||'|'||desc_061||'|'||" + stamp +
                     " from ka061grp order by sifra061") +
               query("select "
                     "'AK|'||sifra060||'|'||code_060||'|'||sifra031||'|'||opis_060||'|'||info_060||'|'||" +
                     stamp + " from ka060ak0 order by sifra060") +
               query("select 'P61|'||sifra061||'|'||sifra060 from po061grp order by sifra061, sifra060") +
               query("select 'SPG|'||sifra061||'|'||sifra031||'|'||ordr_061||'|'||" + stamp +
                     " from po061spg order by sifra061, sifra031") +
               query("select 'P65|'||sifra061||'|'||sifra055||'|'||ordin065||'|'||" + stamp +
                     " from po065hc0 order by sifra061, sifra055") +
               query("select 'SHC|'||sifna055||'|'||sifra055||'|'||ordin055||'|'||" + stamp +
                     " from po055shc order by sifna055, sifra055") +
               query("select 'NHC|'||sifra060||'|'||sifra011||'|'||kol1_062||'|'||" + stamp +
                     " from ka062nhc order by sifra060, sifra011");
    };
    QString list;
    for (int group = 1; group <= 10; ++group)
        list += "###\nG" + QString::number(group) + " STORITVE\n";
    exportGroups(list);
    const QStringList before = dump();

    DialogRecorder recorder;
    rfs->mmOsvGrupe->trigger();
    rfs->btOsveziGrupe->click();
    EXPECT_EQ(recorder.texts(), QStringList{"KONEC osveževanja GRUP !"});
    EXPECT_EQ(dump(), before);
    // Nothing is new and nothing fails; the HCs, their laboratory rows and services are
    // rewritten by the import's own rules (an HC always, the others on any date difference),
    // so only the tables compared above must stay as they were.
    for (QLineEdit* count :
         {rfs->edGrupeNovih, rfs->edGrupePopr, rfs->edGrupeNap, rfs->edAktNovih,  rfs->edAktPopr,
          rfs->edAktNap,     rfs->ed061Novih,  rfs->ed061Nap,   rfs->ed055KNovih, rfs->ed055KNap,
          rfs->ed061SNovih,  rfs->ed061SPopr,  rfs->ed061SNap,  rfs->ed065Novih,  rfs->ed065Popr,
          rfs->ed065Nap,     rfs->ed055SNovih, rfs->ed055SPopr, rfs->ed055SNap,   rfs->ed062Novih,
          rfs->ed062Popr,    rfs->ed062Nap,    rfs->edLabNovih, rfs->edLabNap,    rfs->edNhhNovih,
          rfs->edNhhNap})
        EXPECT_TRUE(count->text() == "0" || count->text().isEmpty())
            << count->objectName().toStdString() << ": " << count->text().toStdString();
}

} // namespace
