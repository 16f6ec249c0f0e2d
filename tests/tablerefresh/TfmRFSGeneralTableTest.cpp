#include "RfsFixture.h"

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "LongTextList.h"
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
        DemoDatabases::copyDemoFiles(home.path());
        createWindow({"CURR_SAVE_DIR=rfs\\"});
        logOn("ZARN", "zarn");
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
        ASSERT_EQ(parse(QString::fromLatin1(file.readAll())), 6);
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

} // namespace
