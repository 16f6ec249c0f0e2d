// Family OBR (print forms): the export read back by the independent DBF reader, and the
// import against fresh copies of the demo databases.
#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "Errors.h"
#include "RfsFixture.h"
#include "TextFile.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace {

TEST(ObrFilter, KeyListOrEveryForm)
{
    const QString all = "stat_900='1' order by sifra900";
    const struct
    {
        QString filter;
        QString condition;
    } cases[] = {
        {"%", all},
        {"", all},
        {" , ", all},
        {"40", "sifra900 in (40) and " + all},
        {"40, 41,,42 ", "sifra900 in (40,41,42) and " + all},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmRFS::obrFilterCondition(c.filter), c.condition) << c.filter.toStdString();
    // Anything but keys would change the statement.
    for (const QString& filter : {QString("40) or (1=1"), QString("4 1"), QString("%40")})
        EXPECT_THROW(TfmRFS::obrFilterCondition(filter), EZorvError) << filter.toStdString();
}

const QStringList kFormFields{"SIFRA900", "DESC_900", "LEFT_900", "TOP_900",  "RELX_900",
                              "RELY_900", "SIFRAX03", "CODE_900", "CLASS900", "NAME_900",
                              "ACTIV900", "NAME2900", "PARAM900"};
const QStringList kRowFields{"SIFRA900", "SIFRA901", "TYPE_901", "AXISX901", "AXISY901",
                             "LENG_901", "PICT_901", "FONT_901", "COND_901", "ORDIN901",
                             "DEFLT901", "INFO901",  "DESC_901", "RATID901"};
const QStringList kPartFields{"SIFRA900", "SIFRA902", "DESC_902", "INIT_902",
                              "LEFT_902", "TOP__902", "RELX_902", "RELY_902"};

class TfmRFSObrTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
        rfs->edPotOBR->setText(rfs->currSaveDir);
        rfs->edPotSKS->setText(rfs->currSaveDir);
        // Only this test's runs in the history.
        DemoDatabases::column("DEMO", "ZORV_UTIL", {"delete from zorv_util.zorv_rfs where vrstarfs='OBR'"});
    }


    // Every row of the family's tables, every column.
    static QStringList familyDump()
    {
        return query("select 'F|'||sifra900||'|'||desc_900||'|'||left_900||'|'||top_900||'|'||relx_900||'|'||"
                     "rely_900||'|'||sifrax03||'|'||code_900||'|'||class900||'|'||name_900||'|'||activ900||'|"
                     "'||"
                     "name2900||'|'||param900||'|'||stat_900 from ka900rep order by sifra900") +
               query(
                   "select 'R|'||sifra900||'|'||sifra901||'|'||type_901||'|'||axisx901||'|'||axisy901||'|'||"
                   "leng_901||'|'||pict_901||'|'||font_901||'|'||cond_901||'|'||ordin901||'|'||deflt901||'|'|"
                   "|"
                   "info901||'|'||desc_901||'|'||ratid901||'|'||stat_901 from ka901rat order by sifra900, "
                   "sifra901") +
               query(
                   "select 'P|'||sifra900||'|'||sifra902||'|'||desc_902||'|'||init_902||'|'||left_902||'|'||"
                   "top__902||'|'||relx_902||'|'||rely_902||'|'||stat_902||'|'||user_zpl from ka902rpr "
                   "order by sifra900, sifra902");
    }

    QString resultFile() const
    {
        QFile file(rfs->currSaveDir + "rezultati/OBR.rez");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Sets fields of a record of a family DBF: record 0 appends one.
    void putRecord(const QString& table, quint32 record, const QList<QPair<QString, QString>>& values)
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + table);
        dbf.SetActive(true);
        if (record == 0) {
            dbf.AppendBlank();
            dbf.PutFieldByName("POPRAVI", "*");
        } else {
            dbf.GotoRecord(record);
        }
        for (const auto& [field, value] : values)
            dbf.PutFieldByName(field, value);
        dbf.Post();
    }

    // The record number of the first record of a form in a detail DBF.
    quint32 firstRecordOf(const QString& table, const QString& form)
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + table);
        dbf.SetActive(true);
        for (quint32 record = 1; record <= dbf.RecordCount(); ++record) {
            dbf.GotoRecord(record);
            if (dbf.GetFieldStr("SIFRA900").trimmed() == form) return record;
        }
        ADD_FAILURE() << "no record of form " << form.toStdString() << " in " << table.toStdString();
        return 1;
    }

    void exportObr(const QString& filter)
    {
        DialogRecorder recorder;
        rfs->edFilterObr->setText(filter);
        rfs->btPripraviObr->click();
        EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
        EXPECT_TRUE(rfs->btPripraviObr->isEnabled());
    }

    // The history rows of OBR runs and the worst status among them.
    static QString history()
    {
        return scalar("ZORV_UTIL",
                      "select count(*)||'/'||max(napakerfs) from zorv_util.zorv_rfs where vrstarfs='OBR'");
    }
};

TEST_F(TfmRFSObrTest, ExportWritesTheSelectedFormsEachFollowedByItsActiveRows)
{
    // An inactive row stays behind.
    query("update ka901rat set stat_901='0' where sifra900=40 and ordin901=2");
    exportObr("40, 41");
    const struct
    {
        const char* table;
        const QStringList& filled;
        QStringList blank;
        QString select;
    } tables[] = {
        {"KA900REP",
         kFormFields,
         {"STAT_900", "DATUMZPL", "USER_ZPL"},
         "select "
         "'*|'||sifra900||'|'||desc_900||'|'||left_900||'|'||top_900||'|'||relx_900||'|'||rely_900||'|'||"
         "sifrax03||'|'||code_900||'|'||class900||'|'||name_900||'|'||activ900||'|'||name2900||'|'||param900|"
         "|'|||' "
         "from ka900rep where sifra900 in (40,41) and stat_900='1' order by sifra900"},
        {"KA901RAT",
         kRowFields,
         {"STAT_901", "DATUMZPL", "USER_ZPL"},
         "select "
         "'*|'||sifra900||'|'||sifra901||'|'||type_901||'|'||axisx901||'|'||axisy901||'|'||leng_901||'|'||"
         "pict_901||'|'||font_901||'|'||cond_901||'|'||ordin901||'|'||deflt901||'|'||info901||'|'||desc_901||"
         "'|'||"
         "ratid901||'|||' from ka901rat where sifra900 in (40,41) and stat_901='1' order by sifra900, "
         "sifra901"},
        {"KA902RPR",
         kPartFields,
         {"STAT_902", "DATUMZPL", "USER_ZPL"},
         "select "
         "'*|'||sifra900||'|'||sifra902||'|'||desc_902||'|'||init_902||'|'||left_902||'|'||top__902||'|'||"
         "relx_902||'|'||rely_902||'|||' from ka902rpr where sifra900 in (40,41) and stat_902='1' "
         "order by sifra900, sifra902"},
    };
    const QList<QLineEdit*> counts{rfs->ed900PrObr, rfs->ed901PrObr, rfs->ed902PrObr};
    for (qsizetype i = 0; i < 3; ++i) {
        const QString table = QString::fromLatin1(tables[i].table);
        QStringList names;
        const QStringList seen =
            readBackDbf(TXBase::StandardDBFName(rfs->currSaveDir + table),
                        QStringList{"POPRAVI"} + tables[i].filled + tables[i].blank, &names);
        EXPECT_EQ(names, QStringList{"POPRAVI"} +
                             query("select column_name from user_tab_columns where table_name='" + table +
                                   "' order by column_id"));
        const QStringList expected = query(tables[i].select);
        ASSERT_FALSE(expected.isEmpty()) << table.toStdString();
        EXPECT_EQ(seen, expected) << table.toStdString();
        EXPECT_EQ(counts[i]->text(), QString::number(expected.size())) << table.toStdString();
    }
    EXPECT_EQ(query("select count(*) from ka901rat where sifra900 in (40,41) and stat_901='0'"),
              QStringList{"1"});
}

TEST_F(TfmRFSObrTest, WithoutTudiUpdateTheExportLeavesTheMarksEmptyAndTheImportUpdatesNothing)
{
    rfs->cbOBRUpdate->setChecked(false);
    exportObr("40");
    for (const QString table : {"KA900REP", "KA901RAT", "KA902RPR"}) {
        const QStringList marks = readBackDbf(TXBase::StandardDBFName(rfs->currSaveDir + table), {"POPRAVI"});
        ASSERT_FALSE(marks.isEmpty()) << table.toStdString();
        EXPECT_EQ(marks, QStringList(marks.size(), QString())) << table.toStdString();
    }
    const QStringList before = familyDump();
    putRecord("KA900REP", 1, {{"LEFT_900", "777"}});
    DialogRecorder recorder;
    recorder.queue(mrNo);
    rfs->btOsveziOBR->click();
    EXPECT_EQ(rfs->edUp900->text(), "1") << "the change is found";
    EXPECT_EQ(familyDump(), before) << "and not written";
}

TEST_F(TfmRFSObrTest, CheckOnlyRoundTripThenEditedFormsAndRows)
{
    exportObr("%");
    const QStringList before = familyDump();
    DialogRecorder recorder;
    rfs->cbOBRsamoPreverjanje->setChecked(true);
    rfs->btOsveziOBR->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Konec osveževanju OBRAZCEV!"});
    const QString title = "OBRAZCI (KA900REP,KA901RAT,KA902RPR)\n";
    EXPECT_EQ(resultFile(), title);
    EXPECT_EQ(familyDump(), before);
    EXPECT_EQ(rfs->edSt900->text(), rfs->ed900PrObr->text());
    EXPECT_EQ(rfs->edSt901->text(), rfs->ed901PrObr->text());
    EXPECT_EQ(rfs->edSt902->text(), rfs->ed902PrObr->text());

    // Form 40 moved, a part of it with a new text; a changed row of form 41 without its
    // mark; a new form with a row and a part (its DBF key is no key of the database).
    const quint32 form40 = 3;
    putRecord("KA900REP", form40, {{"LEFT_900", "15"}});
    const quint32 part40 = firstRecordOf("KA902RPR", "40");
    putRecord("KA902RPR", part40, {{"INIT_902", "init"}});
    const quint32 row41 = firstRecordOf("KA901RAT", "41");
    putRecord("KA901RAT", row41, {{"DESC_901", "Spremenjen"}, {"POPRAVI", ""}});
    putRecord("KA900REP", 0,
              {{"SIFRA900", "99"}, {"DESC_900", "Nov obrazec"}, {"LEFT_900", "5"}, {"CODE_900", "NOV"}});
    putRecord("KA901RAT", 0,
              {{"SIFRA900", "99"},
               {"SIFRA901", "1"},
               {"ORDIN901", "1"},
               {"DESC_901", "Prvo polje"},
               {"AXISX901", "3"}});
    putRecord("KA902RPR", 0, {{"SIFRA900", "99"}, {"SIFRA902", "1"}, {"DESC_902", "Glava"}});
    const QString row41Key = query("select min(sifra901) from ka901rat where sifra900=41").value(0);

    recorder.queue(mrNo);
    rfs->btOsveziOBR->click();
    EXPECT_TRUE(recorder.texts().contains("Konec preverjanja OBRAZCEV OBR.       PREGLED?\r\n"))
        << recorder.texts().join('|').toStdString();
    EXPECT_EQ(familyDump(), before);
    const QString changes = "POPR(900): 40\nPOPR(902): 40  1\nPOPR(901): 41  " + row41Key +
                            "\nNOVO(900): Nov obrazec\nNOVO(901): 99  1\nNOVO(902): 99  Glava\n";
    EXPECT_EQ(resultFile(), title + changes);

    rfs->cbOBRsamoPreverjanje->setChecked(false);
    recorder.queue(mrNo);
    rfs->btOsveziOBR->click();
    EXPECT_EQ(resultFile(), title + changes);
    for (QLineEdit* count :
         {rfs->edIns900, rfs->edUp900, rfs->edIns901, rfs->edUp901, rfs->edIns902, rfs->edUp902})
        EXPECT_EQ(count->text(), "1") << count->objectName().toStdString();
    for (QLineEdit* count : {rfs->edErr900, rfs->edErr901, rfs->edErr902})
        EXPECT_EQ(count->text(), "");

    // Exactly the two updates and three inserts, as another session sees them; the
    // unmarked row stays as it was.
    const QStringList after = familyDump();
    const QSet<QString> beforeSet(before.begin(), before.end());
    const QSet<QString> afterSet(after.begin(), after.end());
    QStringList gone = (beforeSet - afterSet).values();
    QStringList added = (afterSet - beforeSet).values();
    gone.sort();
    added.sort();
    ASSERT_EQ(gone.size(), 2) << gone.join('\n').toStdString();
    EXPECT_TRUE(gone[0].startsWith("F|40|")) << gone[0].toStdString();
    EXPECT_TRUE(gone[1].startsWith("P|40|1|")) << gone[1].toStdString();
    const QString newRowKey = query("select sifra901 from ka901rat where sifra900=42").value(0);
    ASSERT_FALSE(newRowKey.isEmpty());
    EXPECT_EQ(
        added.join('\n').toStdString(),
        (QStringList{"F|40|Račun|15|10|210|297||RAC|TQRForm|Račun.QR2|D||COPIES=1;ORIENTATION=PORTRAIT|1",
                     "F|42|Nov obrazec|5|||||NOV||||||1", "P|40|1|Del 1|init|0|0|210|100|1|ZARN",
                     "P|42|4|Glava||||||1|ZRV", "R|42|" + newRowKey + "||3||||||1|||Prvo polje||1"}
             .join('\n')
             .toStdString()));
    EXPECT_TRUE(logText().contains("REFRESH: ZARN  ZARN.KA900REP  INS:1  UPD:1  ERR:\r\n" + QString(21, ' ') +
                                   "ZARN  ZARN.KA901RAT  INS:1  UPD:1  ERR:\r\n" + QString(21, ' ') +
                                   "ZARN  ZARN.KA902RPR  INS:1  UPD:1  ERR:"))
        << logText().toStdString();
    EXPECT_EQ(history(), "3/N");

    // Again: the new form is found by its description and its rows under its new key.
    recorder.queue(mrNo);
    rfs->btOsveziOBR->click();
    EXPECT_EQ(resultFile(), title + "POPR(901): 41  " + row41Key + "\n");
    EXPECT_EQ(familyDump(), after);
}

TEST_F(TfmRFSObrTest, AFormThatCannotBeInsertedKeepsItsRowsOut)
{
    exportObr("40");
    const QStringList before = familyDump();
    // A form without a description breaks its NOT NULL; the form after it is sound.
    putRecord("KA900REP", 0, {{"SIFRA900", "98"}, {"LEFT_900", "1"}});
    putRecord("KA900REP", 0, {{"SIFRA900", "99"}, {"DESC_900", "Nov obrazec"}});
    putRecord("KA901RAT", 0, {{"SIFRA900", "98"}, {"ORDIN901", "1"}, {"DESC_901", "brez obrazca"}});
    putRecord("KA901RAT", 0, {{"SIFRA900", "99"}, {"ORDIN901", "1"}, {"DESC_901", "z obrazcem"}});
    putRecord("KA902RPR", 0, {{"SIFRA900", "98"}, {"DESC_902", "brez obrazca"}});

    // Unattended: nothing is asked, the failure is logged and the run goes on.
    DialogRecorder recorder;
    rfs->pAutomatika = true;
    rfs->btOsveziOBR->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(rfs->edErr900->text(), "1");
    EXPECT_EQ(rfs->edIns900->text(), "2");
    EXPECT_EQ(rfs->edIns901->text(), "1");
    EXPECT_EQ(rfs->edIns902->text(), "");
    EXPECT_EQ(rfs->edErr901->text(), "");
    EXPECT_EQ(rfs->exitCode(), 1);
    EXPECT_EQ(query("select count(*) from ka901rat where desc_901 like '%obrazc%'"), QStringList{"1"});
    EXPECT_EQ(query("select r.desc_901 from ka901rat r, ka900rep f where f.sifra900=r.sifra900 and "
                    "f.desc_900='Nov obrazec'"),
              QStringList{"z obrazcem"});
    EXPECT_EQ(familyDump().size(), before.size() + 2);
    EXPECT_TRUE(
        resultFile().contains("NOVO(900): \nNAPAKA(900): dodajanje \nNOVO(900): Nov obrazec\nNOVO(901): "))
        << resultFile().toStdString();
    const QString log = logText();
    EXPECT_TRUE(log.contains("ORA-01400")) << log.toStdString();
    EXPECT_TRUE(log.contains("NAPAKA pri osveževanju OBRAZCEV!")) << log.toStdString();
    EXPECT_TRUE(log.contains("ZARN.KA900REP  INS:2  UPD:  ERR:1")) << log.toStdString();
    EXPECT_EQ(history(), "1/D");

    // With an operator, No ends the run at the failed form.
    rfs->pAutomatika = false;
    recorder.queue(mrNo);
    recorder.queue(mrOk);
    recorder.queue(mrNo);
    rfs->btOsveziOBR->click();
    ASSERT_FALSE(recorder.texts().isEmpty());
    EXPECT_TRUE(recorder.texts()[0].startsWith("NAPAKA \r\nORA-01400")) << recorder.texts()[0].toStdString();
    EXPECT_EQ(recorder.texts().value(1), "NAPAKA pri osveževanju OBRAZCEV!");
    EXPECT_EQ(rfs->edSt900->text(), "2");
}

TEST_F(TfmRFSObrTest, AMissingFileIsReportedAndNothingIsRecorded)
{
    // The files are read from the save directory, but checked under the path field.
    exportObr("40");
    rfs->edPotOBR->setText(home.filePath("drugje") + '/');
    DialogRecorder recorder;
    rfs->btOsveziOBR->click();
    const QString missing = home.filePath("drugje") + '/';
    EXPECT_EQ(recorder.texts(), (QStringList{"Datoteka " + missing + "KA900REP.DBF ne obstaja",
                                             "Datoteka " + missing + "KA901RAT.DBF ne obstaja",
                                             "Datoteka " + missing + "KA902RPR.DBF ne obstaja"}));
    EXPECT_EQ(history(), "0/");
    EXPECT_FALSE(logText().contains("ZARN.KA900REP"));
    EXPECT_EQ(rfs->exitCode(), 1);
}

TEST_F(TfmRFSObrTest, ARowOrderThatIsNoNumberEndsTheRun)
{
    exportObr("40");
    putRecord("KA901RAT", 1, {{"ORDIN901", "x1"}});
    DialogRecorder recorder;
    rfs->btOsveziOBR->click();
    EXPECT_EQ(recorder.texts(), QStringList{"KA901RAT.DBF, zapis 1, polje ORDIN901: 'x1' is not a valid integer value"});
    EXPECT_EQ(rfs->edSt901->text(), "1");
    EXPECT_EQ(rfs->exitCode(), 1);
    EXPECT_EQ(history(), "0/");
    EXPECT_EQ(resultFile(), "OBRAZCI (KA900REP,KA901RAT,KA902RPR)\n");
    // The log says how far the run came.
    EXPECT_TRUE(logText().contains("USTAVLJENO ob napaki. Do ustavitve zapisanih vrstic: 0.")) << logText().toStdString();
}

} // namespace
