// The demo's structure files on the general-table pages: a DATE key, a master column and a
// CLOB, each with the DBF file the demo ships.
#include "RfsFixture.h"

#include "DialogRecorder.h"
#include "QtPrint.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class TfmRFSDemoStructureTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
    }

    // Exports the table of a structure file of the save directory as the page does.
    void exportTable(const QString& structure, bool detail = false)
    {
        DialogRecorder recorder;
        rfs->cbDetail->setChecked(detail);
        recorder.queue(mrOk, rfs->currSaveDir + structure);
        rfs->spGetStr->click();
        rfs->btPrSplosne->click();
        ASSERT_EQ(recorder.texts().last(), "PODATKI SO PRIPRAVLJENI") << recorder.texts().join('|').toStdString();
    }

    // Refreshes the table of a structure file; the results file.
    QString refresh(const QString& structure, bool checkOnly, DialogRecorder& recorder)
    {
        rfs->edOsvFile->setText(rfs->currSaveDir + structure);
        rfs->preberiStrukturo();
        rfs->fillUpdateFields();
        rfs->cbSamoPregled->setChecked(checkOnly);
        recorder.queue(mrNo); // no look at the changes
        rfs->btOsvSplosne->click();
        QFile result(rfs->currSaveDir + "rezultati/" + structure.chopped(4) + ".rez");
        return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QString("<none>");
    }


    // Opens a DBF file of the save directory on the record whose field holds the value.
    static void editRecord(TXBase& dbf, const QString& field, const QString& value)
    {
        for (dbf.GotoBOF(); dbf.GetFieldStr(field).trimmed() != value; dbf.GotoNext()) ASSERT_FALSE(dbf.LastRec());
    }

};

TEST_F(TfmRFSDemoStructureTest, EachDemoStructureExportsAndChecksBackUnchanged)
{
    const struct
    {
        QString structure;
        QString dump;
    } tables[] = {
        // The master first: the detail's import reads its DBF.
        {"KA055HC0.str", "select code_055||'|'||sifra055||'|'||desc_055||'|'||info_055 from ka055hc0 order by 1"},
        {"PR908CXR.str", "select code_908||'|'||to_char(date_908,'YYYYMMDD')||'|'||sifra055||'|'||desc_908 "
                         "from pr908cxr order by 1"},
        {"KA000SLK.str", "select sifraslk||'|'||nazivslk||'|'||length(opisslk) from ka000slk order by 1"},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.structure.toStdString());
        const QStringList before = query(table.dump);
        ASSERT_FALSE(before.isEmpty());
        exportTable(table.structure);
        EXPECT_EQ(rfs->edPrStevec->text(), QString::number(before.size()));
        DialogRecorder recorder;
        const QString result = refresh(table.structure, true, recorder);
        EXPECT_EQ(result.toStdString(), ("TABELA :" + rfs->tabela + "\n").toStdString());
        EXPECT_EQ(rfs->edOsSplStevec->text(), QString::number(before.size()));
        EXPECT_EQ(rfs->edOsSplError->text(), "");
        EXPECT_EQ(query(table.dump), before);
    }
    // The CLOB went through the side file.
    TXBase dbf;
    dbf.SetFilename(rfs->currSaveDir + "KA000SLK");
    dbf.SetActive(true);
    dbf.GotoBOF();
    EXPECT_EQ(dbf.GetFieldStr("OPISSLK").trimmed().toStdString(), "MEMOSAVE");
}

TEST_F(TfmRFSDemoStructureTest, ADateKeyTellsRowsOfOneCodeApartAndAMasterCodeGivesTheKey)
{
    exportTable("KA055HC0.str");
    exportTable("PR908CXR.str");
    const QString date = query("select to_char(date_908,'DD.MM.YYYY') from pr908cxr where code_908='POR'").value(0);
    ASSERT_FALSE(date.isEmpty());
    const QString hc = "HC003";
    const QString hcKey = query("select sifra055 from ka055hc0 where code_055='" + hc + "'").value(0);
    const QString rows = query("select count(*) from pr908cxr").value(0);
    const QString porKey = query("select sifra055 from pr908cxr where code_908='POR'").value(0);
    {
        // The same code on another day is another row; the master column names HC003 by the
        // number the master's DBF gives it.
        TXBase master;
        master.SetFilename(rfs->currSaveDir + "KA055HC0");
        master.SetActive(true);
        editRecord(master, "CODE_055", hc);
        const QString exportedKey = master.GetFieldStr("SIFRA055").trimmed();
        ASSERT_EQ(exportedKey, hcKey);
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "PR908CXR");
        dbf.SetActive(true);
        editRecord(dbf, "CODE_908", "POR");
        EXPECT_EQ(dbf.GetFieldStr("DATE_908").trimmed(), date);
        dbf.PutFieldByName("DESC_908", "popravljeno poročilo");
        dbf.Post();
        dbf.AppendBlank();
        dbf.PutFieldByName("POPRAVI", "*");
        dbf.PutFieldByName("CODE_908", "POR");
        dbf.PutFieldByName("DATE_908", "01.02.2020");
        dbf.PutFieldByName("SIFRA055", exportedKey);
        dbf.PutFieldByName("DESC_908", "starejše poročilo");
        dbf.Post();
    }
    DialogRecorder recorder;
    const QString checked = refresh("PR908CXR.str", true, recorder);
    EXPECT_TRUE(checked.contains("NOVO:  CODE_908  POR DATE_908  01.02.2020")) << checked.toStdString();
    EXPECT_TRUE(checked.contains("POPR:  CODE_908  POR DATE_908  " + date)) << checked.toStdString();
    EXPECT_EQ(query("select count(*) from pr908cxr").value(0), rows);

    refresh("PR908CXR.str", false, recorder);
    EXPECT_EQ(rfs->edOsSplInsert->text(), "1");
    EXPECT_EQ(rfs->edOsSplUpdate->text(), "1");
    EXPECT_EQ(rfs->edOsSplError->text(), "");
    EXPECT_EQ(query("select to_char(date_908,'DD.MM.YYYY')||'|'||desc_908||'|'||sifra055 from pr908cxr "
                   "where code_908='POR' order by date_908"),
              (QStringList{"01.02.2020|starejše poročilo|" + hcKey, date + "|popravljeno poročilo|" + porKey}));
    EXPECT_EQ(query("select count(*) from pr908cxr").value(0), QString::number(rows.toInt() + 1));
}

TEST_F(TfmRFSDemoStructureTest, AMasterDetailStructureWritesRealDates)
{
    exportTable("KA011NHC.mst", true);
    const QStringList dates =
        query("select code_011||'|'||to_char(datod011,'YYYYMMDD') from ka011nhc where datod011 is not null order by 1");
    ASSERT_FALSE(dates.isEmpty());
    TXBase dbf;
    dbf.SetFilename(rfs->currSaveDir + "KA011NHC");
    dbf.SetActive(true);
    EXPECT_EQ(dbf.GetFieldTypeChar(dbf.GetFieldNumberFromName("DATOD011")), 'D');
    EXPECT_EQ(dbf.GetFieldNumberFromName("POPRAVI"), 0);
    QStringList read;
    for (dbf.GotoBOF(); !dbf.Eof(); dbf.GotoNext())
        if (!dbf.GetFieldStr("DATOD011").trimmed().isEmpty())
            read << dbf.GetFieldStr("CODE_011").trimmed() + '|' + dbf.GetFieldStr("DATOD011").trimmed();
    read.sort();
    EXPECT_EQ(read, dates);
}

} // namespace
