#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "LongTextList.h"
#include "RfsFixture.h"
#include "ValueText.h"
#include "XBase1.h"
#include "iBase64.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The general-table page of the main window against the demo's KA055HC0.
class TfmRFSGeneralTableTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
    }

    // Loads structure lines as the page does; the reader's result.
    int parse(const QString& text)
    {
        rfs->meDyn->setPlainText(text);
        return rfs->ParseStructureFile();
    }

    QString structureFile() const { return rfs->currSaveDir + "KA055HC0.str"; }

    // The DBF file of the structure as the structure editor creates it.
    void createStructureDbf()
    {
        QFile file(structureFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(parse(QString::fromLatin1(file.readAll())), 7);
        QList<tipDBFStruktura> fields{{"POPRAVI", "C", 1, 0}};
        for (const tipKolone& column : std::as_const(rfs->aKolone))
            fields << TfmRFS::prirediTip(column.imePolja, column.tipPolja, column.dolzina, column.decMest);
        ASSERT_TRUE(rfs->CreateDBFFromStructure(rfs->currSaveDir + "KA055HC0", fields));
        rfs->edSplFile->setText(structureFile());
    }
};

TEST_F(TfmRFSGeneralTableTest, StructureColumnsAreCheckedInTheDictionary)
{
    DialogRecorder recorder;
    EXPECT_EQ(parse("TABELA=ZARN.KA055HC0\nKLJUC=CODE_055 VARCHAR2\nSTRUKTURA\nDESC_055,U,VARCHAR2,200,,,,\n"), 1);
    // Without an owner the columns are looked up in the schema of the user logged on.
    EXPECT_EQ(parse("TABELA=KA055HC0\nSTRUKTURA\nDESC_055,U,VARCHAR2,200,,,,\nCODE_055,,VARCHAR2,20,,,,\n"), 2);
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();

    EXPECT_EQ(parse("TABELA=ZARN.KA055HC0\nKLJUC=NOKEY NUMBER\nAUTO=desc_055 select 1 naslednji from dual\n"
                    "STRUKTURA\nDESC_055,U,VARCHAR2,200,,,,\nNOPE,,NUMBER,3,,,,\n"),
              -1);
    EXPECT_EQ(recorder.texts(), (QStringList{"ZARN.KA055HC0  polje: NOKEY  NE OBSTAJA!",
                                             "ZARN.KA055HC0  polje: desc_055  NE OBSTAJA!",
                                             "ZARN.KA055HC0  polje: NOPE  NE OBSTAJA!"}));
    EXPECT_EQ(rfs->aKolone.size(), 2) << "the entries stay filled";
}

TEST_F(TfmRFSGeneralTableTest, ExportWritesEveryRowWithLongTextsInTheSideFile)
{
    const QString longInfo = QString("dolgo besedilo ").repeated(20);
    DemoDatabases::column("DEMO", "ZARN",
                          {"update ka055hc0 set info_055='" + longInfo + "' where code_055='HC001'",
                           "update ka055hc0 set info_055='kratko' where code_055='HC002'"});
    createStructureDbf();
    DialogRecorder recorder;
    rfs->btPrSplosne->click();
    rfs->btPrSplosne->click(); // a second run empties the file first
    EXPECT_EQ(recorder.texts(), (QStringList{"PODATKI SO PRIPRAVLJENI", "PODATKI SO PRIPRAVLJENI"}));

    const QString rows = scalar("ZARN", "select count(*) from ka055hc0");
    EXPECT_EQ(rfs->edPrStevec->text(), rows);
    TXBase dbf;
    dbf.SetFilename(rfs->currSaveDir + "KA055HC0");
    dbf.SetActive(true);
    ASSERT_EQ(QString::number(dbf.RecordCount()), rows);
    QMap<QString, QStringList> byCode;
    for (dbf.GotoBOF(); !dbf.Eof(); dbf.GotoNext()) {
        EXPECT_EQ(dbf.GetFieldStr("POPRAVI"), "*");
        byCode[dbf.GetFieldStr("CODE_055")] = {dbf.GetFieldStr("DESC_055"), dbf.GetFieldStr("INFO_055"),
                                               dbf.GetFieldStr("CRIT_055")};
        if (dbf.LastRec()) break;
    }
    ASSERT_TRUE(byCode.contains("HC001"));
    EXPECT_EQ(byCode["HC001"][0], scalar("ZARN", "select desc_055 from ka055hc0 where code_055='HC001'"));
    EXPECT_EQ(byCode["HC001"][1], "MEMO_SAVEDINFILE");
    EXPECT_EQ(byCode["HC002"][1], "kratko");
    EXPECT_EQ(byCode["HC002"][2], scalar("ZARN", "select nvl(to_char(crit_055),' ') from ka055hc0 where code_055='HC002'").trimmed());

    LongTextList side;
    ASSERT_TRUE(side.load(rfs->currSaveDir + "ZORVMEMO.txt"));
    const auto saved = side.value("ZARN.KA055HC0|INFO_055|HC001");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(iBase64::DecodeString(*saved).toStdString(), longInfo.toStdString());
    EXPECT_FALSE(side.value("ZARN.KA055HC0|INFO_055|HC002").has_value());
}

TEST_F(TfmRFSGeneralTableTest, FilterAndItsErrors)
{
    createStructureDbf();
    DialogRecorder recorder;
    rfs->edSplosnoFilter->setText("where code_055 in ('HC001','HC002')");
    rfs->btPrSplosne->click();
    EXPECT_EQ(rfs->edPrStevec->text(), "2");

    rfs->edSplosnoFilter->setText("where no_such_column = 1");
    rfs->btPrSplosne->click();
    EXPECT_TRUE(recorder.texts().last().contains("ORA-00904")) << recorder.texts().last().toStdString();

    QFile::remove(rfs->currSaveDir + "KA055HC0.DBF");
    rfs->btPrSplosne->click();
    EXPECT_TRUE(recorder.texts().last().contains("DBF FILE NOT EXISTING")) << recorder.texts().last().toStdString();
}

QStringList tableDump()
{
    return DemoDatabases::column("DEMO", "ZARN",
                                 {"select sifra055||'|'||code_055||'|'||desc_055||'|'||type_055||'|'||stat_055||'|'||"
                                  "info_055||'|'||crit_055 from ka055hc0 order by code_055"});
}

TEST_F(TfmRFSGeneralTableTest, CheckOnlyRoundTripChangesNothingThenAnEditedFileUpdatesAndInserts)
{
    createStructureDbf();
    DialogRecorder recorder;
    rfs->btPrSplosne->click();
    const QStringList before = tableDump();
    ASSERT_FALSE(before.isEmpty());

    rfs->edOsvFile->setText(structureFile());
    rfs->preberiStrukturo();
    rfs->fillUpdateFields();
    rfs->cbSamoPregled->setChecked(true);
    rfs->btOsvSplosne->click();
    EXPECT_EQ(tableDump(), before);
    const QString resultPath = rfs->currSaveDir + "rezultati/KA055HC0.rez";
    QFile result(resultPath);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), "TABELA :ZARN.KA055HC0\n");
    result.close();
    EXPECT_EQ(rfs->edOsSplStevec->text(), QString::number(before.size()));
    EXPECT_EQ(rfs->edOsSplNovih->text(), "");
    EXPECT_EQ(rfs->edOsSplPopr->text(), "");

    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "KA055HC0");
        dbf.SetActive(true);
        for (dbf.GotoBOF(); dbf.GetFieldStr("CODE_055").trimmed() != "HC002"; dbf.GotoNext())
            ASSERT_FALSE(dbf.LastRec());
        dbf.PutFieldByName("DESC_055", "popravljen opis");
        dbf.Post();
        dbf.AppendBlank();
        dbf.PutFieldByName("POPRAVI", "*");
        dbf.PutFieldByName("CODE_055", "HC999");
        dbf.PutFieldByName("DESC_055", "nova vrstica");
        dbf.PutFieldByName("CRIT_055", "7");
        dbf.Post();
    }
    // Checking reports both without writing, and shows the report when asked.
    recorder.queue(mrYes);
    recorder.queue(mrOk);
    rfs->btOsvSplosne->click();
    EXPECT_TRUE(recorder.texts().contains("Konec preverjanja tabele ZARN.KA055HC0.       PREGLED?\r\n"));
    EXPECT_TRUE(recorder.texts().contains("Spremembe"));
    EXPECT_EQ(tableDump(), before);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(result.readAll());
    result.close();
    EXPECT_TRUE(report.contains("NOVO:  CODE_055  HC999\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("POPR:  CODE_055  HC002\n             DESC_055  staro:")) << report.toStdString();
    EXPECT_TRUE(report.contains("  novo:popravljen opis\n\n")) << report.toStdString();

    rfs->cbSamoPregled->setChecked(false);
    EXPECT_EQ(historyAdded("ZARN.KA055HC0", [&] { rfs->btOsvSplosne->click(); }), "1/0");
    EXPECT_EQ(rfs->edOsSplInsert->text(), "1");
    EXPECT_EQ(rfs->edOsSplUpdate->text(), "1");
    EXPECT_EQ(rfs->edOsSplError->text(), "");
    EXPECT_EQ(scalar("ZARN", "select desc_055 from ka055hc0 where code_055='HC002'"), "popravljen opis");
    EXPECT_EQ(scalar("ZARN", "select desc_055||'/'||crit_055 from ka055hc0 where code_055='HC999'"), "nova vrstica/7");
    EXPECT_EQ(scalar("ZARN", "select count(*) from ka055hc0 where sifra055 is null"), "0");
    EXPECT_EQ(tableDump().size(), before.size() + 1);
    QFile log(rfs->logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("REFRESH: ZARN  ZARN.KA055HC0  INS:1  UPD:1  ERR:0"));
    EXPECT_TRUE(recorder.texts().contains("Konec osveževanja tabele ZARN.KA055HC0.       PREGLED?\r\n"));
}

TEST_F(TfmRFSGeneralTableTest, NumbersKeepEveryDigitThroughTheDbfFile)
{
    // Values of more digits than a double holds (.7 and .8 below are one double), in the
    // plain NUMBER column; a numeric field holds 18 characters.
    DemoDatabases::column("DEMO", "ZARN",
                          {"update ka055hc0 set crit_055 = 1234567890123456.7 where code_055 = 'HC001'",
                           "update ka055hc0 set crit_055 = 1.2345678901234567 where code_055 = 'HC002'"});
    const QString structure = rfs->currSaveDir + "KRIT.str";
    const QByteArray lines = "TABELA=ZARN.KA055HC0\r\nKLJUC=CODE_055 VARCHAR2\r\nSTRUKTURA\r\n"
                             "CODE_055,,VARCHAR2,20,,,,\r\nCRIT_055,U,NUMBER,18,0,,,\r\n";
    writeFile(structure, lines);
    ASSERT_EQ(parse(QString::fromLatin1(lines)), 2);
    ASSERT_TRUE(rfs->CreateDBFFromStructure(
        rfs->currSaveDir + "KRIT",
        {{"POPRAVI", "C", 1, 0}, {"CODE_055", "C", 20, 0}, {"CRIT_055", "N", 18, 0}}));
    rfs->edSplFile->setText(structure);
    rfs->edSplosnoFilter->setText("where code_055 in ('HC001','HC002')");
    DialogRecorder recorder;
    rfs->btPrSplosne->click();
    ASSERT_EQ(rfs->edPrStevec->text(), "2") << recorder.texts().join('|').toStdString();

    QMap<QString, QString> written;
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "KRIT");
        dbf.SetActive(true);
        for (dbf.GotoBOF(); !dbf.Eof(); dbf.GotoNext()) {
            written[dbf.GetFieldStr("CODE_055").trimmed()] = dbf.GetFieldStr("CRIT_055").trimmed();
            if (dbf.GetFieldStr("CODE_055").trimmed() == "HC001") {
                dbf.PutFieldByName("CRIT_055", "1234567890123456.8");
                dbf.Post();
            }
            if (dbf.LastRec()) break;
        }
    }
    EXPECT_EQ(written["HC001"], ora::numberText(ora::Value(ora::DecimalText{"1234567890123456.7"})));
    EXPECT_EQ(written["HC002"], ora::numberText(ora::Value(ora::DecimalText{"1.2345678901234567"})));

    // The import tells the changed value from the stored one and writes it whole.
    rfs->edOsvFile->setText(structure);
    rfs->preberiStrukturo();
    rfs->fillUpdateFields();
    rfs->cbSamoPregled->setChecked(false);
    rfs->btOsvSplosne->click();
    EXPECT_EQ(rfs->edOsSplPopr->text(), "1");
    EXPECT_EQ(rfs->edOsSplUpdate->text(), "1");
    EXPECT_EQ(scalar("ZARN", "select to_char(crit_055) from ka055hc0 where code_055 = 'HC001'"),
              "1234567890123456.8");
    EXPECT_EQ(scalar("ZARN", "select to_char(crit_055) from ka055hc0 where code_055 = 'HC002'"),
              "1.2345678901234567");
}

TEST_F(TfmRFSGeneralTableTest, FailedInsertsAreCountedAndAskOrGoOn)
{
    // Without a key every marked record is new; without its numbered column the row lacks
    // its NOT NULL key, so every insert fails.
    writeFile(rfs->currSaveDir + "OPISI.str", "TABELA=ZARN.KA055HC0\r\nSTRUKTURA\r\nDESC_055,U,VARCHAR2,200,,,,\r\n");
    ASSERT_TRUE(rfs->CreateDBFFromStructure(rfs->currSaveDir + "OPISI", {{"POPRAVI", "C", 1, 0}, {"DESC_055", "C", 200, 0}}));
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "OPISI");
        dbf.SetActive(true);
        for (const char* text : {"prva", "druga"}) {
            dbf.AppendBlank();
            dbf.PutFieldByName("POPRAVI", "*");
            dbf.PutFieldByName("DESC_055", text);
            dbf.Post();
        }
    }
    const QString rows = scalar("ZARN", "select count(*) from ka055hc0");
    rfs->edOsvFile->setText(rfs->currSaveDir + "OPISI.str");
    rfs->preberiStrukturo();
    rfs->fillUpdateFields();

    DialogRecorder recorder;
    recorder.queue(mrNo);
    rfs->btOsvSplosne->click();
    ASSERT_FALSE(recorder.texts().isEmpty());
    EXPECT_TRUE(recorder.texts()[0].startsWith("NAPAKA \r\n\r\n\r\nORA-")) << recorder.texts()[0].toStdString();
    EXPECT_TRUE(recorder.texts()[0].endsWith("NADALJEVANJE?"));
    EXPECT_EQ(rfs->edOsSplError->text(), "1") << "No stops after the first record";

    // Unattended, the run goes on, logs each failure and ends with a failure code.
    rfs->pAutomatika = true;
    rfs->btOsvSplosne->click();
    EXPECT_EQ(rfs->edOsSplError->text(), "2");
    EXPECT_EQ(rfs->edOsSplInsert->text(), "");
    EXPECT_EQ(rfs->exitCode(), 1);
    EXPECT_EQ(scalar("ZARN", "select count(*) from ka055hc0"), rows);
    QFile log(rfs->logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("NADALJEVANJE?"));
    EXPECT_TRUE(logged.contains("INS:0  UPD:0  ERR:2"));
}

TEST_F(TfmRFSGeneralTableTest, MasterColumnsTakeTheKeyOfTheMasterCode)
{
    // The source numbered HC003 as 555; the master's DBF, exported alongside, says so.
    ASSERT_TRUE(rfs->CreateDBFFromStructure(rfs->currSaveDir + "KA055HC0",
                                            {{"SIFRA055", "C", 11, 0}, {"CODE_055", "C", 20, 0}}));
    const QString rows = scalar("ZARN", "select count(*) from pr908cxr");
    const QString detail = scalar("ZARN", "select min(sifra908) from pr908cxr");
    const QString target = scalar("ZARN", "select sifra055 from ka055hc0 where code_055='HC003'");
    DemoDatabases::column("DEMO", "ZARN", {"update pr908cxr set sifra055=null where sifra908=" + detail});
    writeFile(rfs->currSaveDir + "PR908CXR.str",
              "TABELA=ZARN.PR908CXR\r\nKLJUC=SIFRA908 NUMBER\r\nSTRUKTURA\r\nSIFRA908,,INTEGER,10,0,,,\r\n"
              "SIFRA055,U,INTEGER,10,0,,CODE_055,KA055HC0\r\nDESC_908,U,VARCHAR2,200,,,,\r\n");
    ASSERT_TRUE(rfs->CreateDBFFromStructure(rfs->currSaveDir + "PR908CXR", {{"POPRAVI", "C", 1, 0},
                                                                             {"SIFRA908", "C", 11, 0},
                                                                             {"SIFRA055", "C", 11, 0},
                                                                             {"DESC_908", "C", 200, 0}}));
    {
        TXBase master;
        master.SetFilename(rfs->currSaveDir + "KA055HC0");
        master.SetActive(true);
        master.AppendBlank();
        master.PutFieldByName("SIFRA055", "555");
        master.PutFieldByName("CODE_055", "HC003");
        master.Post();
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "PR908CXR");
        dbf.SetActive(true);
        const QStringList records[] = {{detail, "555", "z glavno"}, {"987654", "999", "brez glavne"}};
        for (const QStringList& values : records) {
            dbf.AppendBlank();
            dbf.PutFieldByName("POPRAVI", "*");
            dbf.PutFieldByName("SIFRA908", values[0]);
            dbf.PutFieldByName("SIFRA055", values[1]);
            dbf.PutFieldByName("DESC_908", values[2]);
            dbf.Post();
        }
    }
    rfs->edOsvFile->setText(rfs->currSaveDir + "PR908CXR.str");
    rfs->preberiStrukturo();
    rfs->fillUpdateFields();
    DialogRecorder recorder;
    recorder.queue(mrNo);
    rfs->btOsvSplosne->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Konec osveževanja tabele ZARN.PR908CXR.       PREGLED?\r\n"})
        << "No shows no report";
    EXPECT_EQ(scalar("ZARN", "select sifra055||'/'||desc_908 from pr908cxr where sifra908=" + detail),
              target + "/z glavno");
    EXPECT_EQ(rfs->edOsSplUpdate->text(), "1");
    EXPECT_EQ(scalar("ZARN", "select count(*) from pr908cxr"), rows) << "a code the master lacks skips the record";

    // Without the master's DBF nothing is read.
    QFile::remove(rfs->currSaveDir + "KA055HC0.DBF");
    rfs->btOsvSplosne->click();
    EXPECT_TRUE(recorder.texts().contains("NE MOREM ODPRETI tabele: KA055HC0"));
}

} // namespace

namespace {

QStringList triggerStates()
{
    return DemoDatabases::column("DEMO", "SYSTEM",
                                 {"select trigger_name||' '||status from dba_triggers where table_owner='ZARN' and "
                                  "table_name='KA055HC0' order by 1"});
}

TEST_F(TfmRFSGeneralTableTest, ABadValueStopsTheImportNamingItsPlaceAndTheRowsWrittenBeforeIt)
{
    createStructureDbf();
    DialogRecorder recorder;
    rfs->btPrSplosne->click();
    // The first record gets a new description, the second a criterion that is no number.
    editRecord("KA055HC0", 1, {{"DESC_055", "popravljen opis"}});
    editRecord("KA055HC0", 2, {{"CRIT_055", "abc"}});
    QString firstCode;
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "KA055HC0");
        dbf.SetActive(true);
        dbf.GotoRecord(1);
        firstCode = dbf.GetFieldStr("CODE_055").trimmed();
    }
    rfs->edOsvFile->setText(structureFile());
    rfs->preberiStrukturo();
    rfs->fillUpdateFields();
    // In replication mode the table's triggers are off while the refresh runs; the audit
    // trigger was off before and stays off, the business trigger comes back on.
    const QStringList triggers = triggerStates();
    ASSERT_EQ(triggers, QStringList({"AUDIT_KA055HC0 DISABLED", "BTKA055HC0 ENABLED"}));
    rfs->p_replikacija = true;

    rfs->btOsvSplosne->click();
    const QString place = "KA055HC0.DBF, zapis 2, polje CRIT_055: 'abc' is not a valid integer value";
    EXPECT_EQ(recorder.texts().last(), place + "\r\nDo ustavitve zapisanih vrstic: 1 (novih 0, popravljenih 1).");
    EXPECT_EQ(scalar("ZARN", "select desc_055 from ka055hc0 where code_055='" + firstCode + "'"), "popravljen opis");
    EXPECT_EQ(triggerStates(), triggers);
    EXPECT_EQ(rfs->exitCode(), 1);
    const QString log = logText();
    EXPECT_TRUE(log.contains("REFRESH: ZARN  ZARN.KA055HC0  INS:0  UPD:1  ERR:0\r\nUSTAVLJENO: " + place +
                             "\r\nDo ustavitve zapisanih vrstic: 1"))
        << log.toStdString();
}

} // namespace

namespace {

TEST_F(TfmRFSGeneralTableTest, NumberingThatGivesNoNumberStopsTheImportAsFailed)
{
    writeFile(rfs->currSaveDir + "OPISI.str",
              "TABELA=ZARN.KA055HC0\r\nKLJUC=CODE_055 VARCHAR2\r\n"
              "AUTO=SIFRA055 select -1 naslednji from dual where 'NEXTVAL' is not null\r\nSTRUKTURA\r\n"
              "CODE_055,,VARCHAR2,20,,,,\r\nDESC_055,U,VARCHAR2,200,,,,\r\n");
    ASSERT_TRUE(rfs->CreateDBFFromStructure(rfs->currSaveDir + "OPISI", {{"POPRAVI", "C", 1, 0},
                                                                          {"CODE_055", "C", 20, 0},
                                                                          {"DESC_055", "C", 200, 0}}));
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "OPISI");
        dbf.SetActive(true);
        dbf.AppendBlank();
        for (const auto& [field, value] : {std::pair{"POPRAVI", "*"}, {"CODE_055", "HC998"}, {"DESC_055", "nova"}})
            dbf.PutFieldByName(field, value);
        dbf.Post();
    }
    rfs->edOsvFile->setText(rfs->currSaveDir + "OPISI.str");
    rfs->preberiStrukturo();
    rfs->fillUpdateFields();
    rfs->pAutomatika = true;
    DialogRecorder recorder;
    EXPECT_EQ(historyAdded("ZARN.KA055HC0", [&] { rfs->btOsvSplosne->click(); }), "1/1");
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(logText().contains("AUTOMATSKO ŠTEVILČENJE NE DELA !")) << logText().toStdString();
    EXPECT_EQ(scalar("ZARN", "select count(*) from ka055hc0 where code_055='HC998'"), "0");
    EXPECT_EQ(rfs->exitCode(), 1);
}

} // namespace
