#include "RfsFixture.h"

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "QtPrint.h"
#include "XBase1.h"
#include "fmNastMast.h"
#include "fmNastavi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The structure editors on the main window of a logged-on program with the demo's files.
class StructureEditorFixture : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        openDemoWindow();
    }

    // Chooses owner and table as a user does: the owner box is left, the table box entered.
    static void chooseTable(StructureEditor& editor, const QString& owner, const QString& table)
    {
        editor.cbUpor->setCurrentText(owner);
        editor.cbUporExit();
        editor.cbTabeleEnter();
        ASSERT_GE(editor.cbTabele->findText(table), 0) << table.toStdString();
        editor.cbTabele->setCurrentText(table);
    }

    static int rowOf(const StructureEditor& editor, const QString& column)
    {
        for (int row = 0; row < editor.sgCol->rowCount(); ++row)
            if (editor.cell(row, StructureEditor::colKolona) == column) return row;
        ADD_FAILURE() << "no grid row " << column.toStdString();
        return 0;
    }

    // "PR/UPD" of a column's row.
    static QString flags(const StructureEditor& editor, const QString& column)
    {
        const int row = rowOf(editor, column);
        return editor.cell(row, StructureEditor::colPR) + u'/' + editor.cell(row, StructureEditor::colUPD);
    }

    // Clicks away the transfer flag of every column but the wanted ones.
    static void transferOnly(StructureEditor& editor, const QStringList& wanted)
    {
        for (int row = 0; row < editor.sgCol->rowCount(); ++row)
            if (!wanted.contains(editor.cell(row, StructureEditor::colKolona)) &&
                editor.cell(row, StructureEditor::colPR) == "+")
                editor.sgColClick(row, StructureEditor::colPR);
    }

    static void setCell(StructureEditor& editor, const QString& column, int gridColumn, const QString& text)
    {
        editor.sgCol->item(rowOf(editor, column), gridColumn)->setText(text);
    }

    static QString readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
    }

    // "NAME=C20" for each field of a DBF file; its record count in `records`.
    static QStringList dbfFields(const QString& path, quint32* records = nullptr)
    {
        TXBase dbf;
        dbf.SetFilename(path);
        dbf.SetActive(true);
        QStringList fields;
        for (int f = 1; f <= dbf.FieldCount(); ++f)
            fields << dbf.GetFieldName(f) + u'=' + dbf.GetFieldTypeChar(f) + QString::number(dbf.GetFieldSize(f));
        if (records) *records = dbf.RecordCount();
        return fields;
    }

    static void appendRecord(const QString& path)
    {
        TXBase dbf;
        dbf.SetFilename(path);
        dbf.SetActive(true);
        dbf.AppendBlank();
        dbf.PutFieldByName("CODE_055", "HC001");
        dbf.Post();
    }
};

class TfmNastaviTest : public StructureEditorFixture
{
};
class TfmNastMastTest : public StructureEditorFixture
{
};

const QStringList kDemoColumns{"CODE_055", "DESC_055", "TYPE_055", "STAT_055", "INFO_055", "CRIT_055"};

TEST_F(TfmNastaviTest, BuildsSavesAndReopensTheStructureOfKA055HC0)
{
    DialogRecorder recorder;
    TfmNastavi editor(*rfs);
    chooseTable(editor, "zarn", "KA055HC0");
    EXPECT_EQ(editor.cbUpor->currentText(), "ZARN");

    // The proposals: key by the CODE_ column, the numbered column, status and audit columns.
    EXPECT_EQ(editor.meKljuc->toPlainText(), "CODE_055 VARCHAR2");
    EXPECT_EQ(editor.cbAuto->currentText(), "SIFRA055");
    EXPECT_FALSE(editor.meAuto->isHidden());
    EXPECT_EQ(editor.meAuto->toPlainText(), "begin\n:naslednji:=\n   zarn.getSequence('KA055HC0');\nend;");
    EXPECT_EQ(flags(editor, "SIFRA055"), " / ");
    EXPECT_EQ(flags(editor, "STAT_055"), "+/ ");
    EXPECT_EQ(flags(editor, "DATUMZPL"), " / ");
    EXPECT_EQ(flags(editor, "DESC_055"), "+/+");
    EXPECT_EQ(editor.cell(rowOf(editor, "DESC_055"), StructureEditor::colDol), "200");
    EXPECT_EQ(editor.cell(rowOf(editor, "DATUMZPL"), StructureEditor::colDol), "19");

    // Clicks: setting UPD sets PR, clearing PR clears UPD.
    editor.sgColClick(rowOf(editor, "STAT_055"), StructureEditor::colUPD);
    EXPECT_EQ(flags(editor, "STAT_055"), "+/+");
    editor.sgColClick(rowOf(editor, "KONC_055"), StructureEditor::colPR);
    EXPECT_EQ(flags(editor, "KONC_055"), " / ");
    editor.sgColClick(rowOf(editor, "KONC_055"), StructureEditor::colUPD);
    EXPECT_EQ(flags(editor, "KONC_055"), "+/+");

    // The columns of the demo's structure file.
    transferOnly(editor, kDemoColumns);
    setCell(editor, "CRIT_055", StructureEditor::colDol, "10");
    setCell(editor, "CODE_055", StructureEditor::colUPD, "+"); // a key is never updated
    editor.btPripravi->click();
    EXPECT_EQ(editor.pcNastavi->currentWidget(), editor.tabPregled);
    EXPECT_EQ(editor.meStr->toPlainText(),
              "TABELA=ZARN.KA055HC0\nKLJUC=CODE_055 VARCHAR2\n"
              "AUTO=SIFRA055 begin:naslednji:=   zarn.getSequence('KA055HC0');end;\nSTRUKTURA\n"
              "CODE_055,,VARCHAR2,20,,,,\nTYPE_055,U,VARCHAR2,20,,,,\nDESC_055,U,VARCHAR2,200,,,,\n"
              "STAT_055,U,CHAR,1,,,,\nINFO_055,U,VARCHAR2,2000,,,,\nCRIT_055,U,INTEGER,10,,,,");

    // Saved into another folder: the file, the save directory and the empty DBF.
    const QString folder = home.filePath("rfs/nova/");
    QDir().mkpath(folder);
    recorder.queue(mrOk, folder + "KA055HC0");
    editor.btShrani->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(rfs->currSaveDir, folder);
    const QString saved = readFile(folder + "KA055HC0.str");
    EXPECT_EQ(saved, editor.meStr->toPlainText().replace("\n", "\r\n") + "\r\n");
    quint32 records = 99;
    EXPECT_EQ(dbfFields(folder + "KA055HC0.DBF", &records),
              (QStringList{"POPRAVI=C1", "CODE_055=C20", "TYPE_055=C20", "DESC_055=C200", "STAT_055=C1",
                           "INFO_055=C255", "CRIT_055=C11"}));
    EXPECT_EQ(records, 0u);

    // Reopened, the same controls.
    TfmNastavi reopened(*rfs);
    recorder.queue(mrOk, folder + "KA055HC0.str");
    reopened.spOpenFile->click();
    EXPECT_EQ(reopened.edStrFile->text(), folder + "KA055HC0.str");
    EXPECT_EQ(reopened.cbUpor->currentText(), "ZARN");
    EXPECT_EQ(reopened.cbTabele->currentText(), "KA055HC0");
    EXPECT_EQ(reopened.trenUser, "ZARN");
    EXPECT_EQ(reopened.meKljuc->toPlainText(), "CODE_055 VARCHAR2");
    EXPECT_EQ(reopened.cbAuto->currentText(), "SIFRA055");
    EXPECT_EQ(reopened.meAuto->toPlainText(), "BEGIN:NASLEDNJI:=   ZARN.GETSEQUENCE('KA055HC0');END;");
    EXPECT_FALSE(reopened.meAuto->isHidden());
    EXPECT_FALSE(rfs->cbDetail->isChecked());
    EXPECT_EQ(reopened.meStr->toPlainText(), editor.meStr->toPlainText());
    ASSERT_EQ(reopened.sgCol->rowCount(), kDemoColumns.size());
    for (int row = 0; row < kDemoColumns.size(); ++row) {
        const int built = rowOf(editor, reopened.cell(row, StructureEditor::colKolona));
        for (int column : std::initializer_list<int>{StructureEditor::colPR, StructureEditor::colUPD, StructureEditor::colKolona,
                           StructureEditor::colDol, TfmNastavi::colOdvKolona, TfmNastavi::colOdvTabela})
            EXPECT_EQ(reopened.cell(row, column), editor.cell(built, column)) << row << "/" << column;
    }
    EXPECT_EQ(reopened.cell(rowOf(reopened, "CRIT_055"), StructureEditor::colTip), "INTEGER");
    EXPECT_EQ(reopened.cell(rowOf(reopened, "CRIT_055"), StructureEditor::colDec), "0");
    // Prepared again, the same text; the numbering statement comes back in upper case.
    const QString first = editor.meStr->toPlainText();
    reopened.btPripravi->click();
    EXPECT_EQ(reopened.meStr->toPlainText(), QString(first).replace("begin:naslednji:=   zarn.getSequence('KA055HC0');end;",
                                                                    "BEGIN:NASLEDNJI:=   ZARN.GETSEQUENCE('KA055HC0');END;")
                                                 .replace("CRIT_055,U,INTEGER,10,,", "CRIT_055,U,INTEGER,10,0,"));
    QStringList shown;
    for (const QString& text : recorder.texts())
        if (!text.isEmpty()) shown << text;
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(TfmNastaviTest, ADbfWithRecordsIsReplacedOnlyWhenConfirmedAndOnlyAfterASave)
{
    DialogRecorder recorder;
    const QString dbf = rfs->currSaveDir + "KA055HC0.DBF";
    QFile::remove(dbf); // the demo's own
    const auto prepared = [&](TfmNastavi& editor) {
        chooseTable(editor, "ZARN", "KA055HC0");
        transferOnly(editor, kDemoColumns);
        editor.btPripravi->click();
    };
    {
        TfmNastavi editor(*rfs);
        prepared(editor);
        editor.btShrani->click(); // the save dialog is cancelled
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(dbf));
    }
    TfmNastavi editor(*rfs);
    prepared(editor);
    recorder.queue(mrOk, rfs->currSaveDir + "KA055HC0.str");
    editor.btShrani->click();
    ASSERT_TRUE(QFile::exists(dbf));
    appendRecord(dbf);

    const struct
    {
        TModalResult answer;
        quint32 recordsAfter;
    } answers[] = {{mrNo, 1}, {mrYes, 0}};
    for (const auto& answer : answers) {
        const qsizetype before = recorder.requests().size();
        recorder.queue(mrOk, rfs->currSaveDir + "KA055HC0.str");
        recorder.queue(answer.answer);
        editor.btShrani->click();
        ASSERT_EQ(recorder.requests().size(), before + 2);
        EXPECT_EQ(recorder.requests().last().text,
                  "Datoteka " + dbf + " že vsebuje zapise (1). Jo nadomestim s prazno?");
        quint32 records = 99;
        dbfFields(dbf, &records);
        EXPECT_EQ(records, answer.recordsAfter);
    }
}

TEST_F(TfmNastaviTest, NumberingKeyAndMasterRules)
{
    DialogRecorder recorder;
    TfmNastavi editor(*rfs);
    chooseTable(editor, "ZARN", "KA055HC0");

    // A key column is no numbered column.
    editor.cbAuto->setCurrentText("CODE_055");
    editor.cbAutoExit();
    EXPECT_EQ(recorder.texts().value(0), "Polje za automatsko številčenje ne sme biti v ključu !");
    EXPECT_EQ(editor.cbAuto->currentText(), "");
    EXPECT_TRUE(editor.meAuto->isHidden());
    EXPECT_TRUE(editor.laSekvenca->isHidden());

    // Master references: each checked against the master's DBF; a fifth is too many.
    ASSERT_TRUE(rfs->CreateDBFFromStructure(rfs->currSaveDir + "KA055HC0",
                                            {{"SIFRA055", "C", 11, 0}, {"CODE_055", "C", 20, 0}}));
    transferOnly(editor, {"CODE_055", "SIFRA055", "SIFRA000", "TYPE_055", "VALID055", "STRU_055"});
    editor.sgColClick(rowOf(editor, "SIFRA055"), StructureEditor::colUPD);
    const QStringList masterColumns{"SIFRA055", "SIFRA000", "TYPE_055", "VALID055", "STRU_055"};
    const struct
    {
        int masters;
        QStringList messages;
    } cases[] = {
        {1, {}},
        {2, {"MASTER/DETAIL    polje SIFRA000 NE OBSTAJA!"}},
        {5,
         {"MASTER/DETAIL    polje STRU_055 NE OBSTAJA!", "MASTER/DETAIL    polje SIFRA000 NE OBSTAJA!",
          "MASTER/DETAIL    polje TYPE_055 NE OBSTAJA!", "MASTER/DETAIL    polje VALID055 NE OBSTAJA!",
          "PREVEČ MASTER/DETAIL polj (>4)"}},
    };
    for (const auto& oneCase : cases) {
        for (int i = 0; i < masterColumns.size(); ++i) {
            setCell(editor, masterColumns[i], TfmNastavi::colOdvKolona, i < oneCase.masters ? "CODE_055" : "");
            setCell(editor, masterColumns[i], TfmNastavi::colOdvTabela, i < oneCase.masters ? "KA055HC0" : "");
        }
        const qsizetype before = recorder.texts().size();
        editor.btPripravi->click();
        EXPECT_EQ(recorder.texts().mid(before), oneCase.messages) << oneCase.masters;
    }
    EXPECT_TRUE(editor.meStr->toPlainText().contains("\nSIFRA055,U,INTEGER,10,0,,CODE_055,KA055HC0\n"))
        << editor.meStr->toPlainText().toStdString();

    // A master whose DBF is missing: asked to prepare it, and warned again on saving.
    setCell(editor, "SIFRA055", TfmNastavi::colOdvTabela, "KA060AK0");
    const qsizetype before = recorder.texts().size();
    editor.btPripravi->click();
    EXPECT_TRUE(recorder.texts().mid(before).contains("Pripravi tabelo KA060AK0 s poljem CODE_055"))
        << recorder.texts().mid(before).join('|').toStdString();
    editor.btShrani->click(); // the save dialog is cancelled
    EXPECT_EQ(recorder.texts().last(), "");
    EXPECT_TRUE(recorder.texts().contains(
        "OPOZORILO :\r\n\r\nPotrebno je kreirati Master/Detail tabele :\r\n\r\nKA060AK0\r\n\r\n"));
}

TEST_F(TfmNastaviTest, ATableNumberedByItsKeyGetsNoNumberingAndMstFilesMarkTheDetailBox)
{
    DemoDatabases::column("DEMO", "ZARN", {"create table ka123tst (sifra123 number(10), opis_123 varchar2(20))"});
    DialogRecorder recorder;
    TfmNastavi editor(*rfs);
    chooseTable(editor, "ZARN", "KA123TST");
    EXPECT_EQ(editor.meKljuc->toPlainText(), "SIFRA123 NUMBER");
    EXPECT_EQ(editor.cbAuto->currentText(), "");
    EXPECT_EQ(editor.meAuto->toPlainText(), "");
    EXPECT_TRUE(editor.meAuto->isHidden());

    writeFile(rfs->currSaveDir + "KA123TST.mst", "TABELA=ZARN.KA123TST\r\nSTRUKTURA\r\nOPIS_123,U,VARCHAR2,20,,,,\r\n");
    recorder.queue(mrOk, rfs->currSaveDir + "KA123TST.mst");
    editor.spOpenFile->click();
    EXPECT_TRUE(rfs->cbDetail->isChecked());
    editor.spOpenFile->click(); // cancelled: the box still follows the file shown
    EXPECT_TRUE(rfs->cbDetail->isChecked());
}

TEST_F(TfmNastaviTest, TheMenuEntriesOpenBothEditors)
{
    DialogRecorder recorder;
    rfs->mmPrStruktura->trigger();
    rfs->mmPrMDStruktura->trigger();
    EXPECT_EQ(recorder.texts(),
              (QStringList{"Nastavi strukturo prenosa", "Nastavi strukturo prenosa za Master/Detail"}));
}

TEST_F(TfmNastMastTest, BuildsSavesAndReopensTheStructureOfKA055HC0)
{
    DialogRecorder recorder;
    TfmNastMast editor(*rfs);
    chooseTable(editor, "ZARN", "KA055HC0");
    EXPECT_EQ(editor.sgCol->columnCount(), 6);
    EXPECT_EQ(flags(editor, "SIFRA055"), " / ");
    EXPECT_EQ(flags(editor, "DATUMZPL"), " / ");
    EXPECT_EQ(flags(editor, "STAT_055"), "+/+");
    EXPECT_EQ(editor.cell(rowOf(editor, "DATUMZPL"), StructureEditor::colDol), "10");

    transferOnly(editor, {"CODE_055", "DESC_055", "INFO_055", "CRIT_055"});
    editor.sgColClick(rowOf(editor, "DATUMZPL"), StructureEditor::colPR);
    editor.sgColClick(rowOf(editor, "CODE_055"), StructureEditor::colUPD);
    editor.btPripravi->click();
    const QString text = "TABELA=ZARN.KA055HC0\nSTRUKTURA\nCODE_055,,VARCHAR2,20,,,,\nDESC_055,U,VARCHAR2,200,,,,\n"
                         "INFO_055,U,VARCHAR2,2000,,,,\nCRIT_055,U,INTEGER,22,,,,\nDATUMZPL,,DATE,10,,,,";
    EXPECT_EQ(editor.meStr->toPlainText(), text);

    recorder.queue(mrOk, rfs->currSaveDir + "KA055HC0.mst");
    editor.btShrani->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(dbfFields(rfs->currSaveDir + "KA055HC0.DBF"),
              (QStringList{"CODE_055=C20", "DESC_055=C200", "INFO_055=M10", "CRIT_055=C23", "DATUMZPL=D8"}));

    TfmNastMast reopened(*rfs);
    recorder.queue(mrOk, rfs->currSaveDir + "KA055HC0.mst");
    reopened.spOpenFile->click();
    EXPECT_EQ(reopened.cbUpor->currentText(), "ZARN");
    EXPECT_EQ(reopened.cbTabele->currentText(), "KA055HC0");
    ASSERT_EQ(reopened.sgCol->rowCount(), 5);
    EXPECT_EQ(flags(reopened, "DESC_055"), "+/+");
    EXPECT_EQ(flags(reopened, "CODE_055"), "+/ ");
    reopened.btPripravi->click();
    EXPECT_EQ(reopened.meStr->toPlainText(), text);
    EXPECT_FALSE(rfs->cbDetail->isChecked()) << "only the general-table editor sets the detail box";

    TfmNastMast cancelled(*rfs);
    cancelled.spOpenFile->click();
    EXPECT_EQ(cancelled.sgCol->rowCount(), 0);
}

} // namespace

namespace {

TEST_F(TfmNastaviTest, NeitherEditorPreparesAStructureWithoutAnOwner)
{
    TfmNastavi general(*rfs);
    TfmNastMast masterDetail(*rfs);
    for (StructureEditor* editor : {static_cast<StructureEditor*>(&general), static_cast<StructureEditor*>(&masterDetail)}) {
        DialogRecorder recorder;
        editor->cbUpor->setCurrentText(QString());
        editor->cbTabele->setCurrentText("KA011NHC");
        editor->btPripravi->click();
        EXPECT_EQ(recorder.texts(), QStringList{"Izberi uporabnika in tabelo!"});
        EXPECT_EQ(editor->meStr->toPlainText(), "");
        EXPECT_NE(editor->pcNastavi->currentWidget(), editor->tabPregled);
    }
}

TEST_F(TfmNastaviTest, DateRowsOfAnOpenedFileShowTheDateLengthAsDecimals)
{
    TfmNastavi general(*rfs);
    TfmNastMast masterDetail(*rfs);
    const struct
    {
        StructureEditor* editor;
        const char* file;
        const char* column;
        const char* decimals;
    } cases[] = {{&general, "PR908CXR.str", "DATE_908", "19"}, {&masterDetail, "KA011NHC.mst", "DATOD011", "10"}};
    for (const auto& c : cases) {
        DialogRecorder recorder;
        recorder.queue(mrOk, rfs->currSaveDir + c.file);
        c.editor->spOpenFile->click();
        EXPECT_EQ(c.editor->cell(rowOf(*c.editor, c.column), StructureEditor::colDec), c.decimals) << c.file;
    }
}

} // namespace
