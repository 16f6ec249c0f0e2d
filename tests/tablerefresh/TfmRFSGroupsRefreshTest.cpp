// Import of the group family: the ten group files written here record by record into
// the demo's empty group files, imported from the page or by a command list against a
// fresh copy of the demo databases.
#include "RfsFixture.h"

#include "DialogRecorder.h"
#include "LongTextList.h"
#include "TextFile.h"
#include "XBase1.h"
#include "iBase64.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Record = QList<std::pair<QString, QString>>;

const QString kTriggerList = "'BTKA061GRP','BTKA060AK0','BTPO061SPG','BTKA055HC0','BTPO065HC0','BT055SHC','BTKA062NHC',"
                             "'BTKA055LAB','BTKA062NHH'";
const QString kDemoStamp = "01.02.2026 10:00:00";

class TfmRFSGroupsRefreshTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow({"CURR_TRIGGERS=D"});
        historyBefore_ = history();
        // "napGrupe.txt" is written to the current directory.
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(home.path());
    }

    void TearDown() override
    {
        if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
        RfsFixture::TearDown();
    }

    void addRecords(const QString& file, const QList<Record>& records)
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + file);
        dbf.SetActive(true);
        for (const Record& record : records) {
            dbf.AppendBlank();
            for (const auto& [field, value] : record) dbf.PutFieldByName(field, value);
            dbf.Post();
        }
    }


    static QStringList triggerStates()
    {
        return query("select status||' '||count(*) from user_triggers where trigger_name in (" + kTriggerList +
                     ") group by status");
    }

    // The history rows of the kind GRUPE: all of them and the failed ones.
    static std::pair<int, int> history()
    {
        const QStringList counts = scalar("ZORV_UTIL", "select count(*)||'/'||count(decode(napakerfs,'D',1)) from "
                                                       "zorv_util.zorv_rfs where vrstarfs='GRUPE'")
                                       .split('/');
        return {counts.value(0).toInt(), counts.value(1).toInt()};
    }

    // The history rows the test added, as "all/failed".
    QString historyRows() const
    {
        const auto [all, failed] = history();
        return QString::number(all - historyBefore_.first) + '/' + QString::number(failed - historyBefore_.second);
    }

    QStringList press(const QList<TModalResult>& answers = {})
    {
        DialogRecorder recorder;
        for (TModalResult answer : answers) recorder.queue(answer);
        rfs->mmOsvGrupe->trigger();
        rfs->btOsveziGrupe->click();
        return recorder.texts();
    }

    QString resultFile() const
    {
        QFile file(home.filePath("napGrupe.txt"));
        return file.open(QIODevice::ReadOnly) ? win::decodeAnsi(file.readAll()) : QString();
    }

    // Per table in summary order: all, new, updated, errors as the page shows them.
    QStringList counters() const
    {
        QStringList rows;
        for (const auto& row : {std::array{rfs->edGrupeVseh, rfs->edGrupeNovih, rfs->edGrupePopr, rfs->edGrupeNap},
                                std::array{rfs->edAktVseh, rfs->edAktNovih, rfs->edAktPopr, rfs->edAktNap},
                                std::array{rfs->ed061Vseh, rfs->ed061Novih, rfs->ed061Popr, rfs->ed061Nap},
                                std::array{rfs->ed055KVseh, rfs->ed055KNovih, rfs->ed055KPopr, rfs->ed055KNap},
                                std::array{rfs->ed061SVseh, rfs->ed061SNovih, rfs->ed061SPopr, rfs->ed061SNap},
                                std::array{rfs->ed065Vseh, rfs->ed065Novih, rfs->ed065Popr, rfs->ed065Nap},
                                std::array{rfs->ed055SVseh, rfs->ed055SNovih, rfs->ed055SPopr, rfs->ed055SNap},
                                std::array{rfs->ed062Vseh, rfs->ed062Novih, rfs->ed062Popr, rfs->ed062Nap},
                                std::array{rfs->edLabVseh, rfs->edLabNovih, rfs->edLabPopr, rfs->edLabNap},
                                std::array{rfs->edNhhVseh, rfs->edNhhNovih, rfs->edNhhPopr, rfs->edNhhNap}})
            rows << row[0]->text() + '/' + row[1]->text() + '/' + row[2]->text() + '/' + row[3]->text();
        return rows;
    }

    static QString summary(const QStringList& rows)
    {
        const QStringList labels{"GRUPE      ", "AKTIVNOSTI ", "PO061GRP ", "HC-ji      \t", "PO061SPG ",
                                 "PO065HC0 ",   "PO055SHC ",   "KA062NHC ", "KA055LAB ",    "KA062NHH "};
        const QString lead(16, ' ');
        QString text = "\r\n" + lead + "tabela\t             vseh\tnovih\tpopr\tnapak\r\n" + lead + QString(94, '-') + "\r\n";
        for (int index = 0; index < labels.size(); ++index)
            text += lead + labels[index] + '\t' + QString(rows[index]).replace('/', '\t') + "\r\n";
        return text;
    }

    QString previousDir_;
    std::pair<int, int> historyBefore_;
};

const QString kDate = "to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS')";

TEST_F(TfmRFSGroupsRefreshTest, NewRowsAreInsertedAndChangedOnesUpdatedByEachTablesRuleWithTheFilesStamps)
{
    query("insert into kr031org (sifra031, code_031, stat_031) values (50, 'STARI', '0')");
    addRecords("xgk61grp.dbf",
               {{{"CODE_061", "G99"}, {"DESC_061", "Nova grupa"}, {"TYPE_061", "H"}, {"STAT_061", "1"},
                 {"SIFRA038", "7"}, {"DATUMZPL", "05.03.2026 08:15:00"}, {"USER_ZPL", "UREDNIK"}},
                {{"CODE_061", "G1"}, {"DESC_061", "Novejši opis"}, {"STAT_061", "1"}, {"DATUMZPL", "02.02.2026"},
                 {"USER_ZPL", "UREDNIK"}},
                // The dot-less form never counts as newer.
                {{"CODE_061", "G2"}, {"DESC_061", "Ostane"}, {"DATUMZPL", "31122020"}, {"USER_ZPL", "UREDNIK"}},
                {{"DESC_061", "Brez kode"}}});
    addRecords("xgk60ak0.dbf",
               {{{"CODE_060", "AK001"}, {"OPIS_060", "Enako staro"}, {"DATUMZPL", kDemoStamp}, {"USER_ZPL", "UREDNIK"}},
                {{"CODE_060", "AK002"}, {"CODE_031", "INT"}, {"OPIS_060", "Sekundo novejša"}, {"TRAJ_060", "45"},
                 {"DATUMZPL", "01.02.2026 10:00:01"}, {"USER_ZPL", "UREDNIK"}},
                {{"CODE_060", "AK100"}, {"OPIS_060", "Nova aktivnost"}, {"TRAJ_060", "20"}, {"DATUMZPL", "01.03.2026"},
                 {"USER_ZPL", "UREDNIK"}},
                // Found for group links only.
                {{"CODE_060", "AK101"}, {"CODE_031", "STARI"}}});
    addRecords("xgo61grp.dbf", {{{"CODE_061", "G1"}, {"CODE_060", "AK001"}, {"USER_ZPL", "DRUGI"}},
                                {{"CODE_061", "G99"}, {"CODE_060", "AK100"}, {"DATUMZPL", "01.03.2026"}, {"USER_ZPL", "UREDNIK"}},
                                {{"CODE_061", "GXX"}, {"CODE_060", "AKXXX"}}});
    addRecords("xgo61spg.dbf", {{{"CODE_061", "G99"}, {"CODE_031", "STARI"}, {"ORDR_061", "3"},
                                 {"DATUMZPL", "01.03.2026"}, {"USER_ZPL", "UREDNIK"}}});
    addRecords("xgk55hc0.dbf", {{{"CODE_055", "HC001"}, {"DESC_055", "Starejši opis"}, {"COTXL055", "9"},
                                 {"DATUMZPL", "01.01.2020"}, {"USER_ZPL", "UREDNIK"}}});
    addRecords("xgk55lab.dbf", {{{"CODE_055", "HC009"}, {"REF__055", "starejša meja"}, {"REFMI055", "1.25"},
                                 {"STDEC055", "3"}, {"DATUMZPL", "31.01.2026 10:00:00"}, {"USER_ZPL", "UREDNIK"}},
                                {{"CODE_055", "HC010"}, {"REF__055", "enaka"}, {"DATUMZPL", kDemoStamp}, {"USER_ZPL", "ZARN"}}});
    addRecords("xgk62nhh.dbf", {{{"CODE_055", "HC001"}, {"CODE_011", "S004"}, {"KOL1_062", "3.5"},
                                 {"DATUMZPL", kDemoStamp}, {"USER_ZPL", "DRUGI"}},
                                {{"CODE_055", "HC002"}, {"CODE_011", "S007"}, {"KOL1_062", "9"},
                                 {"DATUMZPL", kDemoStamp}, {"USER_ZPL", "ZARN"}},
                                {{"CODE_055", "HC001"}, {"CODE_011", "S001"}, {"KOL1_062", "2.5"},
                                 {"DATUMZPL", "01.03.2026"}, {"USER_ZPL", "UREDNIK"}}});

    const QStringList shown = press();
    // The messages of the run make the result window come up.
    EXPECT_EQ(shown, QStringList{"Spremembe"});
    const QStringList counts{"3/1/1/", "4/1/1/1", "3/1/0/1", "1/0/1/", "1/1/0/", "0/0/0/", "0/0/0/",
                             "0/0/0/", "2/0/1/", "3/1/1/"};
    EXPECT_EQ(counters(), (QStringList{"3/1/1/", "4/1/1/1", "3/1//1", "1//1/", "1/1//", "///", "///", "///", "2//1/",
                                       "3/1/1/"}));

    // Another session sees the rows with the stamps of the files: the triggers were off,
    // and they are on again.
    EXPECT_EQ(query("select code_061||'|'||desc_061||'|'||type_061||'|'||sifra038||'|'||" + kDate + "||'|'||user_zpl "
                    "from ka061grp where code_061 in ('G99','G1','G2') order by code_061"),
              (QStringList{"G1|Novejši opis|||02.02.2026 00:00:00|UREDNIK",
                           "G2|Laboratorij - kri|L||" + kDemoStamp + "|ZARN",
                           "G99|Nova grupa|H|7|05.03.2026 08:15:00|UREDNIK"}));
    EXPECT_EQ(query("select code_060||'|'||nvl(to_char(sifra031),'-')||'|'||opis_060||'|'||traj_060||'|'||" + kDate +
                    " from ka060ak0 where code_060 in ('AK001','AK002','AK100','AK101') order by code_060"),
              (QStringList{"AK001|2|Aktivnost 1|30|" + kDemoStamp, "AK002|1|Sekundo novejša|45|01.02.2026 10:00:01",
                           "AK100|-|Nova aktivnost|20|01.03.2026 00:00:00"}));
    // An existing group link is left as it is; the new one joins the new group and activity.
    // G1 stands in the demo's group list: its link to AK011, which the file lacks, goes.
    EXPECT_EQ(query("select g.code_061||'|'||a.code_060||'|'||l.user_zpl from po061grp l, ka061grp g, ka060ak0 a where "
                    "g.sifra061=l.sifra061 and a.sifra060=l.sifra060 and g.code_061 in ('G1','G99') order by 1"),
              (QStringList{"G1|AK001|ZARN", "G99|AK100|UREDNIK"}));
    EXPECT_EQ(query("select o.code_031||'|'||s.ordr_061||'|'||s.user_zpl from po061spg s, ka061grp g, kr031org o where "
                    "g.code_061='G99' and s.sifra061=g.sifra061 and o.sifra031=s.sifra031"),
              QStringList{"STARI|3|UREDNIK"});
    // An HC is written on every run, whatever the dates.
    EXPECT_EQ(query("select desc_055||'|'||cotxl055||'|'||" + kDate + " from ka055hc0 where code_055='HC001'"),
              QStringList{"Starejši opis|9|01.01.2020 00:00:00"});
    // A laboratory row whose date differs, also an older one, is written; SIFRA069 is emptied.
    EXPECT_EQ(query("select h.code_055||'|'||l.ref__055||'|'||l.refmi055||'|'||l.stdec055||'|'||l.user_zpl from "
                    "ka055lab l, ka055hc0 h where h.sifra055=l.sifra055 and h.code_055 in ('HC009','HC010') order by 1"),
              (QStringList{"HC009|starejša meja|1.25|3|UREDNIK", "HC010|3.5 - 5.1 mmol/L|3.5|2|ZARN"}));
    // An HC service with the same date is written when only the user differs.
    EXPECT_EQ(query("select h.code_055||'|'||s.code_011||'|'||n.kol1_062||'|'||n.user_zpl from ka062nhh n, ka055hc0 h, "
                    "ka011nhc s where h.sifra055=n.sifra055 and s.sifra011=n.sifra011 and h.code_055 in ('HC001','HC002') "
                    "order by 1"),
              (QStringList{"HC001|S001|2.5|UREDNIK", "HC001|S004|3.5|DRUGI", "HC002|S007|1.5|ZARN"}));
    EXPECT_EQ(triggerStates(), QStringList{"ENABLED 9"});

    // Codes not found are reported in the order of the lookups and mark the history row.
    EXPECT_EQ(historyRows(), "1/1");
    EXPECT_EQ(resultFile(), "Ni oddelka STARI\r\nNi aktivnosti AKXXX\r\nNi grupe GXX\r\n" + summary(counts));
    EXPECT_TRUE(logText().contains(QDate::currentDate().toString("dd.MM.yyyy") + " REFRESH GRUPE : \r\n" +
                                   summary(counts).mid(2)))
        << logText().toStdString();
    EXPECT_EQ(rfs->meDyn->toPlainText().split('\n').first(),
              QDate::currentDate().toString("dd.MM.yyyy") + " REFRESH GRUPE : ");
}

TEST_F(TfmRFSGroupsRefreshTest, EmptyFilesGiveZeroCountsAndTheClosingMessage)
{
    EXPECT_EQ(press(), QStringList{"KONEC osveževanja GRUP !"});
    const QStringList zeros(10, "0/0/0/");
    EXPECT_EQ(resultFile(), summary(zeros));
    EXPECT_EQ(historyRows(), "1/0");
    EXPECT_TRUE(rfs->btOsveziGrupe->isEnabled());
}

TEST_F(TfmRFSGroupsRefreshTest, ATriggerThatWasOffBeforeTheRunStaysOff)
{
    query("alter trigger btka055hc0 disable");
    press();
    QStringList states = triggerStates();
    states.sort();
    EXPECT_EQ(states, (QStringList{"DISABLED 1", "ENABLED 8"}));
}

TEST_F(TfmRFSGroupsRefreshTest, AFailedRowInACommandListIsLoggedAndTheRunGoesOnWithTheTriggersOnAgain)
{
    query("drop sequence sq_ka061grp");
    query("alter table ka061grp add constraint ck_desc_061 check (desc_061 <> 'NAPAKA')");
    // A new row whose key cannot be had, and an update the table refuses: neither is counted
    // as written.
    addRecords("xgk61grp.dbf", {{{"CODE_061", "G99"}, {"DESC_061", "Nova grupa"}},
                                {{"CODE_061", "G1"}, {"DESC_061", "NAPAKA"}, {"DATUMZPL", "02.02.2026"}}});
    addRecords("xgk60ak0.dbf", {{{"CODE_060", "AK100"}, {"OPIS_060", "Nova aktivnost"}}});
    writeFile(home.filePath("run.txt"), "REFRESH GRUPE\n");
    rfs->runParamType = "@" + home.filePath("run.txt");
    DialogRecorder recorder;
    rfs->RunCommandList();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(counters().mid(0, 2), (QStringList{"2/1//2", "1/1//"}));
    EXPECT_EQ(query("select count(*) from ka060ak0 where code_060='AK100'"), QStringList{"1"});
    EXPECT_EQ(triggerStates(), QStringList{"ENABLED 9"});
    EXPECT_EQ(historyRows(), "1/1");
    EXPECT_TRUE(logText().contains("GRUPE:ORA-")) << logText().toStdString();
    EXPECT_TRUE(resultFile().startsWith("GRUPE:ORA-")) << resultFile().toStdString();
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSGroupsRefreshTest, LongTextsComeBackFromTheSideFileAndAMissingOneIsAnError)
{
    const QString text = "Navodila: " + QString(600, u'ž');
    rfs->GetFileStringList().setValue("INFO060AK100", iBase64::EncodeString(text).remove("\r\n"));
    rfs->SaveFileStringList();
    addRecords("xgk60ak0.dbf", {{{"CODE_060", "AK100"}, {"INFO_060", "MEMO_SAVEDINFILE"}},
                                {{"CODE_060", "AK101"}, {"INFO_060", "MEMO_SAVEDINFILE"}}});
    EXPECT_EQ(press(), QStringList{"Spremembe"});
    EXPECT_EQ(query("select code_060||'|'||length(info_060)||'|'||substr(info_060,1,12) from ka060ak0 where "
                    "code_060 like 'AK10%'"),
              QStringList{"AK100|610|Navodila: žž"});
    EXPECT_EQ(counters()[1], "2/1//1");
    // The marker is never written in place of the text.
    EXPECT_TRUE(resultFile().startsWith("AKTIVNOSTI:Dolgega besedila INFO060AK101 ni v datoteki ZORVMEMO.txt.\r\n"))
        << resultFile().toStdString();
}

TEST_F(TfmRFSGroupsRefreshTest, ANumberThatIsNoNumberEndsTheRunWithTheTriggerOnAgain)
{
    addRecords("xgk61grp.dbf", {{{"CODE_061", "G98"}, {"DESC_061", "Prva"}},
                                {{"CODE_061", "G99"}, {"SIFRA038", "x1"}}});
    const QStringList shown = press();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("xgk61grp.dbf), zapis 2: polje SIFRA038: 'x1' is not a valid integer value"))
        << shown[0].toStdString();
    // The row before it stays; nothing after it is written, no history row.
    EXPECT_EQ(query("select code_061 from ka061grp where code_061 in ('G98','G99')"), QStringList{"G98"});
    EXPECT_EQ(historyRows(), "0/0");
    EXPECT_EQ(triggerStates(), QStringList{"ENABLED 9"});
    EXPECT_TRUE(rfs->btOsveziGrupe->isEnabled());
    // The files are not held: they can be edited again.
    EXPECT_FALSE(rfs->taDBF->Active());
}

TEST_F(TfmRFSGroupsRefreshTest, NoAtAFailedLinkSkipsTheRestButNotTheTriggersOrTheDeletionPass)
{
    query("drop sequence sq_po061grp");
    writeFile(rfs->currSaveDir + "xg_grupe.str", "###\nG1\n");
    addRecords("xgo61grp.dbf", {{{"CODE_061", "G1"}, {"CODE_060", "AK002"}}, {{"CODE_061", "G1"}, {"CODE_060", "AK003"}}});
    addRecords("xgo61spg.dbf", {{{"CODE_061", "G1"}, {"CODE_031", "INT"}}});
    addRecords("xgk62nhh.dbf", {{{"CODE_055", "HC001"}, {"CODE_011", "S001"}}});
    const QStringList shown = press({mrNo});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("PO061GRP:ORA-")) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "Spremembe");
    EXPECT_EQ(counters(), (QStringList{"///", "///", "1/1//1", "///", "///", "///", "///", "///", "///", "///"}));
    EXPECT_EQ(triggerStates(), QStringList{"ENABLED 9"});
    // The link file names only links that were not written: G1's links go.
    EXPECT_EQ(query("select count(*) from po061grp where sifra061=1"), QStringList{"0"});
    EXPECT_EQ(historyRows(), "1/1");
}

TEST_F(TfmRFSGroupsRefreshTest, LinksTheFilesNoLongerHoldAreDeletedTogetherOrNotAtAll)
{
    const QString list = "###\nG1\n###\nG2 STORITVE\n###\nG3\nPOLJA\nX\n";
    writeFile(rfs->currSaveDir + "xg_grupe.str", list.toUtf8());
    addRecords("xgo61grp.dbf", {{{"CODE_061", "G1"}, {"CODE_060", "AK001"}, {"DATUMZPL", kDemoStamp}}});
    addRecords("xgo61spg.dbf", {{{"CODE_061", "G1"}, {"CODE_031", "INT"}, {"DATUMZPL", kDemoStamp}}});
    addRecords("xgo65hc0.dbf", {{{"CODE_061", "G3"}, {"CODE_055", "HC009"}, {"DATUMZPL", kDemoStamp}},
                                {{"CODE_061", "G1"}, {"CODE_055", "HC001"}, {"DATUMZPL", kDemoStamp}},
                                {{"CODE_061", "G1"}, {"CODE_055", "HC002"}, {"DATUMZPL", kDemoStamp}}});
    const QString links = "select 'A:'||a.code_060 from po061grp l, ka060ak0 a, ka061grp g where g.code_061='%1' and "
                          "l.sifra061=g.sifra061 and a.sifra060=l.sifra060 union all "
                          "select 'O:'||o.code_031 from po061spg l, kr031org o, ka061grp g where g.code_061='%1' and "
                          "l.sifra061=g.sifra061 and o.sifra031=l.sifra031 union all "
                          "select 'H:'||h.code_055 from po065hc0 l, ka055hc0 h, ka061grp g where g.code_061='%1' and "
                          "l.sifra061=g.sifra061 and h.sifra055=l.sifra055 order by 1";
    const QStringList g2 = query(links.arg("G2"));
    EXPECT_EQ(press(), QStringList{"KONEC osveževanja GRUP !"});
    // Seen by another session: G1 keeps what its link files name (the department link is
    // new), G3 what its HC file names, G2, absent from the files, all it had.
    EXPECT_EQ(query(links.arg("G1")), (QStringList{"A:AK001", "H:HC001", "H:HC002", "O:INT"}));
    EXPECT_EQ(query(links.arg("G3")), (QStringList{"A:AK003", "A:AK013", "H:HC009", "O:LAB"}));
    EXPECT_EQ(query(links.arg("G2")), g2);
    EXPECT_EQ(rfs->meGrupInit->toPlainText().trimmed(), list.trimmed());

    // A deletion that fails takes back the ones made before it.
    query("create trigger bd_po065hc0 before delete on po065hc0 for each row begin "
          "raise_application_error(-20001, 'brisanje zavrnjeno'); end;");
    addRecords("xgo61grp.dbf", {{{"CODE_061", "G2"}, {"CODE_060", "AK002"}, {"DATUMZPL", kDemoStamp}}});
    addRecords("xgo65hc0.dbf", {{{"CODE_061", "G2"}, {"CODE_055", "HC005"}, {"DATUMZPL", kDemoStamp}}});
    EXPECT_EQ(press(), QStringList{"Spremembe"});
    EXPECT_EQ(query(links.arg("G2")), g2);
    EXPECT_TRUE(resultFile().startsWith("Brisanje povezav grup:ORA-20001")) << resultFile().toStdString();
    EXPECT_EQ(historyRows(), "2/1");
}

} // namespace
