// Family GRUPE023 (groups 023 with their HC and service links): the export read back by
// the independent DBF reader, and imports against fresh copies of the demo databases.
#include "DialogRecorder.h"
#include "RfsFixture.h"
#include "RfsRunFixture.h"
#include "TextFile.h"
#include "XBase1.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A date column in the files' form: DDMMYYYY at midnight, else DDMMYYYY HH:MI:SS.
QString fileDate(const QString& column)
{
    return "decode(to_char(" + column + ",'HH24:MI:SS'),'00:00:00',to_char(" + column +
           ",'DDMMYYYY'),to_char(" + column + ",'DDMMYYYY HH24:MI:SS'))";
}

class TfmRFSGroups023Test : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        // The import leaves its messages in the current directory.
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(home.path());
        openDemoWindow();
    }

    void TearDown() override
    {
        RfsFixture::TearDown();
        if (!previousDirectory.isEmpty()) QDir::setCurrent(previousDirectory);
    }


    static QStringList sorted(QStringList rows)
    {
        rows.sort();
        return rows;
    }

    QStringList press(QPushButton* button, const QList<TModalResult>& answers = {})
    {
        DialogRecorder recorder;
        for (TModalResult answer : answers)
            recorder.queue(answer);
        button->click();
        return recorder.texts();
    }

    QStringList exportGroups(const QString& memo)
    {
        rfs->meGrupInit023->setPlainText(memo);
        return press(rfs->btPripravaGrupe023);
    }

    QStringList readBack(const QString& file, const QStringList& fields)
    {
        return sorted(readBackDbf(rfs->currSaveDir + file, fields));
    }

    // Every field of every record, in the file's order of fields.
    QStringList readBackAll(const QString& file)
    {
        QStringList names;
        readBackDbf(rfs->currSaveDir + file, {}, &names);
        return readBack(file, names);
    }

    // The rows of the family's three tables.
    static QStringList dump()
    {
        return query("select "
                     "sifra023||'|'||code_023||'|'||desc_023||'|'||type_023||'|'||stat_023||'|'||user_cre||'|"
                     "'||"
                     "user_zpl||'|'||to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||"
                     "to_char(datumcre,'DD.MM.YYYY HH24:MI:SS') from ka023grp order by 1") +
               query("select "
                     "idpo_011||'|'||sifra023||'|'||sifra055||'|'||ordin011||'|'||card_011||'|'||inf__011||'|"
                     "'||"
                     "stat_011||'|'||user_zpl||'|'||user_cre||'|'||to_char(datumzpl,'DD.MM.YYYY "
                     "HH24:MI:SS')||'|'||"
                     "to_char(datumcre,'DD.MM.YYYY HH24:MI:SS') from po011hc0 order by idpo_011") +
               query("select "
                     "idpo_023||'|'||sifra023||'|'||sifra011||'|'||stat_023||'|'||user_cre||'|'||user_zpl||'|"
                     "'||"
                     "to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS')||'|'||to_char(datumcre,'DD.MM.YYYY "
                     "HH24:MI:SS') "
                     "from po023grp order by idpo_023");
    }

    // Appends a record to a groups-023 file, or changes the first record whose `field`
    // holds `value`.
    void editFile(const QString& file, const QList<std::pair<QString, QString>>& values,
                  const QString& field = {}, const QString& value = {})
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + file);
        dbf.SetActive(true);
        if (field.isEmpty()) {
            dbf.AppendBlank();
        } else {
            dbf.GotoBOF();
            while (!dbf.Eof() && dbf.GetFieldStr(field).trimmed() != value)
                dbf.GotoNext();
            ASSERT_FALSE(dbf.Eof()) << value.toStdString();
        }
        for (const auto& [name, text] : values)
            dbf.PutFieldByName(name, text);
        dbf.Post();
    }

    QString messagesFile() const
    {
        return win::readTextFile(home.filePath("napGrupe023.txt")).value_or(QString());
    }
    QString programLog() const { return win::readTextFile(rfs->logFileName()).value_or(QString()); }

    // The counter edits of the refresh page: all/new/updated/errors per table.
    QStringList counters() const
    {
        const auto row = [](QLineEdit* all, QLineEdit* inserted, QLineEdit* updated, QLineEdit* errors) {
            return all->text() + '/' + inserted->text() + '/' + updated->text() + '/' + errors->text();
        };
        return {row(rfs->ed023Vseh, rfs->ed023Novih, rfs->ed023Popr, rfs->ed023Nap),
                row(rfs->edPo011Vseh, rfs->edPo011Novih, rfs->edPo011Popr, rfs->edPo011Nap),
                row(rfs->edPo023Vseh, rfs->edPo023Novih, rfs->edPo023Popr, rfs->edPo023Nap)};
    }

    // The summary line of a table in the messages file.
    QString summaryLine(const QString& label) const
    {
        for (const QString& line : messagesFile().split("\r\n"))
            if (line.startsWith(QString(16, ' ') + label + '\t')) return line.mid(16 + label.size() + 1);
        return "(none)";
    }

    QString previousDirectory;
};

TEST_F(TfmRFSGroups023Test, ExportWritesTheListedGroupsWithTheirLinks)
{
    const QString listed = " in ('SK1','SK3')";
    // Blanks around a code do not count; a code is matched whole (XSK2 does not list SK2).
    EXPECT_EQ(exportGroups("SK1\n  SK3 \nXSK2\n"), QStringList{"KONČANA PRIPRAVA GRUP 023!"});

    EXPECT_EQ(
        readBackAll("xgk23grp.dbf"),
        sorted(query(
            "select sifra023||'|'||code_023||'|'||desc_023||'|'||type_023||'|'||stat_023||'|'||user_cre||"
            "'|'||user_zpl||'|'||" +
            fileDate("datumzpl") + "||'|'||" + fileDate("datumcre") + " from ka023grp where code_023" +
            listed)));
    const QStringList hcLinks = readBackAll("xgp11hc0.dbf");
    EXPECT_EQ(
        hcLinks,
        sorted(query("select l.sifra023||'|'||g.code_023||'|'||l.sifra055||'|'||h.code_055||'|'||"
                     "l.ordin011||'|'||l.card_011||'|'||l.inf__011||'|'||l.stat_011||'|'||l.user_zpl||'|'||"
                     "l.user_cre||'|'||" +
                     fileDate("l.datumzpl") + "||'|'||" + fileDate("l.datumcre") +
                     " from po011hc0 l, ka055hc0 h, ka023grp g where h.sifra055=l.sifra055 and "
                     "g.sifra023=l.sifra023 and g.code_023" +
                     listed)));
    EXPECT_EQ(hcLinks.size(), 8);
    const QStringList serviceLinks = readBackAll("xgp23grp.dbf");
    EXPECT_EQ(serviceLinks,
              sorted(query("select l.sifra023||'|'||g.code_023||'|'||l.sifra011||'|'||s.code_011||'|'||"
                           "l.stat_023||'|'||l.user_cre||'|'||l.user_zpl||'|'||" +
                           fileDate("l.datumzpl") + "||'|'||" + fileDate("l.datumcre") +
                           " from po023grp l, ka011nhc s, ka023grp g "
                           "where s.sifra011=l.sifra011 and g.sifra023=l.sifra023 and g.code_023" +
                           listed)));
    EXPECT_EQ(serviceLinks.size(), 8);

    // An empty list empties the three files.
    EXPECT_EQ(exportGroups(""), QStringList{"KONČANA PRIPRAVA GRUP 023!"});
    for (const QString& file : {"xgk23grp.dbf", "xgp11hc0.dbf", "xgp23grp.dbf"})
        EXPECT_TRUE(readBack(file, {"SIFRA023"}).isEmpty()) << file.toStdString();
}

TEST_F(TfmRFSGroups023Test, AnInstallationsOwnSchemaIsReadAndWritten)
{
    for (const QString& table : {"ka023grp", "po011hc0", "po023grp", "ka011nhc"})
        query("create table vudo1." + table + " as select * from " + table);
    // The installation's HC codes are its own; here they are ZARN's.
    for (const QString& statement : {"delete from vudo1.pr908cxr", "delete from vudo1.ka055hc0",
                                     "insert into vudo1.ka055hc0 select * from ka055hc0"})
        query(statement);
    query("update vudo1.ka023grp set desc_023='V1 '||desc_023");
    query("create sequence vudo1.sq_ka023grp start with 100");
    rfs->currUserAsZarn = "VUDO1";

    exportGroups("SK1");
    EXPECT_EQ(readBack("xgk23grp.dbf", {"CODE_023", "DESC_023"}), QStringList{"SK1|V1 Sklop 1"});
    editFile("xgk23grp.dbf", {{"CODE_023", "SK9"}, {"DESC_023", "Nov sklop"}});
    const QStringList before = dump();
    EXPECT_EQ(press(rfs->btOsveziGrupe023), QStringList{"KONEC osveževanja GRUP !"});
    EXPECT_EQ(scalar("ZARN", "select sifra023||'|'||desc_023 from vudo1.ka023grp where code_023='SK9'"),
              "100|Nov sklop");
    EXPECT_EQ(dump(), before);
}

TEST_F(TfmRFSGroups023Test, ImportOfAnUneditedExportChangesNothing)
{
    exportGroups("SK1\nSK2\nSK3\nSK4\nSK5");
    const QStringList before = dump();
    rfs->mmOsvGrupe023->trigger();
    EXPECT_EQ(press(rfs->btOsveziGrupe023), QStringList{"KONEC osveževanja GRUP !"});
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(counters(), (QStringList{"5///", "20///", "20///"}));
    EXPECT_EQ(summaryLine("KA023GRP      "), "5\t0\t0\t");
    EXPECT_EQ(summaryLine("PO023GRP "), "20\t0\t0\t");
    EXPECT_EQ(summaryLine("PO011HC0 "), "20\t0\t0\t");
    EXPECT_TRUE(programLog().contains(" REFRESH GRUPE023 : ")) << programLog().toStdString();
}

TEST_F(TfmRFSGroups023Test, EditedFilesGiveExactlyTheirUpdatesAndInserts)
{
    exportGroups("SK1\nSK2\nSK3");
    const QString sk2 = scalar("ZARN", "select sifra023 from ka023grp where code_023='SK2'");
    // SK2 edited after its last change; SK3 edited with an older date stays as it is.
    editFile("xgk23grp.dbf",
             {{"DESC_023", "Sklop dva"},
              {"TYPE_023", "C"},
              {"STAT_023", "0"},
              {"DATUMZPL", "01.03.2026 08:00:00"}},
             "CODE_023", "SK2");
    editFile("xgk23grp.dbf", {{"DESC_023", "ne velja"}, {"DATUMZPL", "01.01.2026 08:00:00"}}, "CODE_023",
             "SK3");
    editFile("xgk23grp.dbf",
             {{"CODE_023", "SK9"}, {"DESC_023", "Nov sklop"}, {"TYPE_023", "A"}, {"STAT_023", "1"}});
    // A link of the new group, and an edited service link.
    editFile("xgp11hc0.dbf", {{"CODE_023", "SK9"},
                              {"CODE_055", "HC040"},
                              {"ORDIN011", "7"},
                              {"CARD_011", "2"},
                              {"INF__011", "nova povezava"},
                              {"STAT_011", "1"}});
    const QString serviceLink = scalar("ZARN", "select min(l.idpo_023) from po023grp l, ka023grp g "
                                               "where g.sifra023=l.sifra023 and g.code_023='SK1'");
    const QString serviceCode = scalar(
        "ZARN", "select s.code_011 from po023grp l, ka011nhc s where s.sifra011=l.sifra011 and l.idpo_023=" +
                    serviceLink);
    editFile("xgp23grp.dbf", {{"STAT_023", "0"}, {"DATUMZPL", "02.02.2026 00:00:00"}}, "CODE_011",
             serviceCode);
    const QStringList before = dump();

    // New rows carry the user the program names to the database.
    rfs->currInitParam = "UREDNIK";
    rfs->mmOsvGrupe023->trigger();
    EXPECT_EQ(press(rfs->btOsveziGrupe023), QStringList{"KONEC osveževanja GRUP !"});
    EXPECT_EQ(counters(), (QStringList{"4/1/1/", "13/1//", "12//1/"}));

    // Another session sees the changes; the new group's key comes from its sequence.
    const QString sk9 = scalar("ZARN", "select sifra023 from ka023grp where code_023='SK9'");
    EXPECT_EQ(sk9, "6");
    EXPECT_EQ(scalar("ZARN", "select desc_023||'|'||type_023||'|'||stat_023||'|'||user_cre||'|'||"
                             "decode(trunc(datumcre),trunc(sysdate),'today')||'|'||datumzpl from ka023grp "
                             "where sifra023=6"),
              "Nov sklop|A|1|UREDNIK|today|");
    EXPECT_EQ(scalar("ZARN",
                     "select desc_023||'|'||type_023||'|'||stat_023||'|'||"
                     "decode(trunc(datumzpl),trunc(sysdate),'today') from ka023grp where code_023='SK2'"),
              "Sklop dva|C|0|today");
    EXPECT_EQ(scalar("ZARN", "select sifra055||'|'||ordin011||'|'||card_011||'|'||inf__011||'|'||stat_011 "
                             "from po011hc0 where sifra023=" +
                                 sk9),
              scalar("ZARN", "select sifra055 from ka055hc0 where code_055='HC040'") +
                  "|7|2|nova povezava|1");
    EXPECT_EQ(scalar("ZARN", "select stat_023 from po023grp where idpo_023=" + serviceLink), "0");

    // Nothing else changed.
    const QStringList after = dump();
    const auto changed = [](const QStringList& rows, const QStringList& others) {
        QStringList only;
        for (const QString& row : rows)
            if (!others.contains(row)) only << row;
        return only;
    };
    const QStringList replaced = changed(before, after);
    ASSERT_EQ(replaced.size(), 2) << replaced.join('\n').toStdString();
    EXPECT_TRUE(replaced[0].startsWith(sk2 + "|SK2|")) << replaced[0].toStdString();
    EXPECT_TRUE(replaced[1].startsWith(serviceLink + "|")) << replaced[1].toStdString();
    EXPECT_EQ(changed(after, before).size(), 4) << changed(after, before).join('\n').toStdString();
    EXPECT_TRUE(programLog().contains(" REFRESH GRUPE023 : ")) << programLog().toStdString();
    EXPECT_EQ(summaryLine("KA023GRP      "), "4\t1\t1\t");
}

TEST_F(TfmRFSGroups023Test, CodesThatNameNothingAreCountedAndReported)
{
    exportGroups("SK1");
    // An HC link no longer in use is only counted; one in use and a service link are reported.
    editFile("xgp11hc0.dbf", {{"CODE_023", "SK1"}, {"CODE_055", "HC777"}, {"STAT_011", "0"}});
    editFile("xgp11hc0.dbf", {{"CODE_023", "SK8"}, {"CODE_055", "HC001"}, {"STAT_011", "0"}});
    TXBase services;
    services.SetFilename(rfs->currSaveDir + "xgp23grp.dbf");
    services.SetActive(true);
    services.DBFZap(0);
    services.Close();
    const QStringList before = dump();

    EXPECT_EQ(press(rfs->btOsveziGrupe023), QStringList{"KONEC osveževanja GRUP !"});
    EXPECT_EQ(counters(), (QStringList{"1///", "6///", "///"}));
    EXPECT_EQ(summaryLine("PO011HC0 "), "6\t0\t0\t2");
    // An empty file still has its line, with no errors.
    EXPECT_EQ(summaryLine("PO023GRP "), "0\t0\t0\t");

    editFile("xgp11hc0.dbf", {{"STAT_011", "1"}}, "CODE_055", "HC777");
    editFile("xgp23grp.dbf", {{"CODE_023", "SK7"}, {"CODE_011", "S999"}, {"STAT_023", "1"}});
    EXPECT_EQ(press(rfs->btOsveziGrupe023),
              (QStringList{"NAPAKA : NE OBSTAJA HC HC777", "NAPAKA : NE OBSTAJA STORITEV S999",
                           "NAPAKA : NE OBSTAJA GRUPA SK7", "KONEC osveževanja GRUP !"}));
    EXPECT_EQ(counters(), (QStringList{"1///", "6///1", "1///1"}));
    EXPECT_EQ(summaryLine("PO011HC0 "), "6\t0\t0\t2");
    EXPECT_EQ(dump(), before);

    // Unattended, nobody is asked: the messages are written down and the run ends as failed.
    rfs->pAutomatika = true;
    EXPECT_TRUE(press(rfs->btOsveziGrupe023).isEmpty());
    EXPECT_TRUE(
        messagesFile().startsWith("NAPAKA : NE OBSTAJA HC HC777\r\nNAPAKA : NE OBSTAJA STORITEV S999\r\n"
                                  "NAPAKA : NE OBSTAJA GRUPA SK7\r\n"))
        << messagesFile().toStdString();
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSGroups023Test, ANoToAFailedGroupEndsOnlyTheGroupPass)
{
    exportGroups("SK1\nSK2");
    // Two new groups that the database refuses.
    query("alter table ka023grp add constraint ck_test_type check (type_023 in ('A','B'))");
    editFile("xgk23grp.dbf", {{"CODE_023", "SK8"}, {"DESC_023", "zavrnjen"}, {"TYPE_023", "X"}}, "CODE_023",
             "SK1");
    editFile("xgk23grp.dbf", {{"CODE_023", "SK9"}, {"DESC_023", "zavrnjen"}, {"TYPE_023", "X"}}, "CODE_023",
             "SK2");
    editFile("xgp11hc0.dbf", {{"CODE_023", "SK1"}, {"CODE_055", "HC040"}, {"ORDIN011", "1"}});
    const QStringList before = dump();

    const QStringList texts = press(rfs->btOsveziGrupe023, {mrNo});
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith("GRUPE:ORA-02290")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Spremembe"); // the result window with the messages
    // The first record ended the group pass; both link passes read all their records.
    EXPECT_EQ(counters(), (QStringList{"1/1//1", "9/1//", "8///"}));
    EXPECT_TRUE(messagesFile().startsWith(texts[0] + "\r\n")) << messagesFile().toStdString();
    EXPECT_EQ(dump().size(), before.size() + 1);
    EXPECT_EQ(scalar("ZARN", "select count(*) from ka023grp where code_023 in ('SK8','SK9')"), "0");

    // Unattended, every record is tried and the run ends as failed.
    rfs->pAutomatika = true;
    EXPECT_TRUE(press(rfs->btOsveziGrupe023).isEmpty());
    EXPECT_EQ(counters()[0], "2/2//2");
    EXPECT_EQ(rfs->exitCode(), 1);
}

// The import as a command of an unattended run of zorv_rfs.
class Groups023Run : public RfsRun
{
protected:
    void append(const QString& file, const QList<std::pair<QString, QString>>& values)
    {
        TXBase dbf;
        dbf.SetFilename(home.filePath("rfs/" + file));
        dbf.SetActive(true);
        dbf.AppendBlank();
        for (const auto& [name, text] : values)
            dbf.PutFieldByName(name, text);
        dbf.Post();
    }
};

TEST_F(Groups023Run, ACommandImportsWithoutWaitingAndFailsOnCodesThatNameNothing)
{
    append("xgk23grp.dbf",
           {{"CODE_023", "SK7"}, {"DESC_023", "Sklop 7"}, {"TYPE_023", "A"}, {"STAT_023", "1"}});
    append("xgp11hc0.dbf",
           {{"CODE_023", "SK7"}, {"CODE_055", "HC001"}, {"ORDIN011", "1"}, {"STAT_011", "1"}});
    append("xgp23grp.dbf",
           {{"CODE_023", "SK7"}, {"CODE_011", "S001"}, {"STAT_023", "1"}, {"USER_CRE", "UVOZ"}});
    const QByteArray script = "CONNECT ZARN zarn DEMO\nREFRESH GRUPE023\n";
    EXPECT_EQ(runScript("run.txt", script), 0) << output.toStdString();
    EXPECT_EQ(scalar("ZARN",
                     "select count(*) from ka023grp g, po011hc0 h, po023grp s where g.code_023='SK7' and "
                     "h.sifra023=g.sifra023 and s.sifra023=g.sifra023 and s.user_cre='UVOZ'"),
              "1");
    EXPECT_TRUE(logFile().contains(" REFRESH GRUPE023 : ")) << logFile().toStdString();

    append("xgp11hc0.dbf", {{"CODE_023", "SK7"}, {"CODE_055", "HC999"}, {"STAT_011", "1"}});
    EXPECT_EQ(runScript("run.txt", script), 1) << output.toStdString();
    EXPECT_TRUE(logFile().contains("NAPAKA : NE OBSTAJA HC HC999")) << logFile().toStdString();
    EXPECT_TRUE(win::readTextFile(home.filePath("napGrupe023.txt"))
                    .value_or("")
                    .startsWith("NAPAKA : NE OBSTAJA HC HC999\r\n"));
}

} // namespace
