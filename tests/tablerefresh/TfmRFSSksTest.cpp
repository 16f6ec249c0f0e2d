/*
 * Tests the SKS code lists: how the filter text becomes an SQL condition, and how heads (KA000HED)
 * and their values (KG000SS0) travel to DBF files and back. The filter test needs no window; the
 * others open the demo window in SetUp and work on the files in its save folder. They call
 * exportSks first, because it creates the files that records reads, editValues changes and the
 * import button takes in. An import is judged by its counters, its dialogs, the file SKS.rez and a
 * dump of both tables.
 */
#include "RfsFixture.h"

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "XBase1.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(SksFilter, CommaListOfPatterns)
{
    // Patterns are separated by commas, trimmed and joined with "or". A comma at the end adds no
    // pattern, so " G34 ," gives one, while the gap in "A,,B" stays as an empty pattern between
    // the two others.
    const struct {
        QString filter;
        QString condition;
    } cases[] = {
        {"%", "(sifra000 like '%')"},
        {"Z%, P1%", "(sifra000 like 'Z%' or sifra000 like 'P1%')"},
        {" G34 ,", "(sifra000 like 'G34')"},
        {"", "(sifra000 like '')"},
        {"A,,B", "(sifra000 like 'A' or sifra000 like '' or sifra000 like 'B')"},
        // A quote stays inside the pattern's literal.
        {"Z' or '1'='1", "(sifra000 like 'Z'' or ''1''=''1')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmRFS::sksFilterCondition(c.filter), c.condition) << c.filter.toStdString();
}

// The SKS export page against the demo's code lists.
class TfmRFSSksTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        // A skip in the base SetUp does not end this function, so it has to return here before a
        // window is opened.
        if (IsSkipped()) return;
        openDemoWindow();
    }

    // The records of a family DBF as "field=value" lines of the given fields.
    QStringList records(const QString& table, const QStringList& fields)
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + table);
        dbf.SetActive(true);
        QStringList rows;
        // The record count guards the loop against an empty file, where there is no record to
        // read. The break after the last record ends the loop without a further GotoNext.
        for (dbf.GotoBOF(); dbf.RecordCount() > 0 && !dbf.Eof(); dbf.GotoNext()) {
            QStringList row{dbf.GetFieldStr("POPRAVI")};
            for (const QString& field : fields) row << dbf.GetFieldStr(field).trimmed();
            rows << row.join(u'|');
            if (dbf.LastRec()) break;
        }
        return rows;
    }

    // The rows of a query with the columns k (order) and r (the record as records() gives it).
    static QStringList selected(const QString& sql)
    {
        return DemoDatabases::column("DEMO", "ZARN", {"select r from (" + sql + ") order by k"});
    }

    // Lists heads first and then values, inactive ones included, so that equal dumps mean that
    // neither table changed in these columns.
    static QStringList familyDump()
    {
        return DemoDatabases::column(
                   "DEMO", "ZARN",
                   {"select sifra000||'|'||dol__000||'|'||desc_000||'|'||prod1000||'|'||stat_000 from ka000hed order by 1"}) +
               DemoDatabases::column("DEMO", "ZARN",
                                     {"select id___000||'|'||sifra000||'|'||kljuc000||'|'||opis_000||'|'||opis1000||'|'||"
                                      "stat_000 from kg000ss0 order by id___000"});
    }

    // Returns an empty text if the file cannot be opened, which fails any comparison with an
    // expected report.
    QString resultFile() const
    {
        QFile file(rfs->currSaveDir + "rezultati/SKS.rez");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Appends a value record to KG000SS0.DBF, or changes OPIS1000 of its first record.
    void editValues(const QStringList& added, const QString& firstDescription = {})
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + "KG000SS0");
        dbf.SetActive(true);
        // One call can do both. The change comes first because AppendBlank makes the new record
        // the current one.
        if (!firstDescription.isEmpty()) {
            dbf.GotoBOF();
            dbf.PutFieldByName("OPIS1000", firstDescription);
            dbf.Post();
        }
        // When a record is to be added, the list must hold three entries: head, key and
        // description. Its ID and status are left blank for the import to supply.
        if (added.isEmpty()) return;
        dbf.AppendBlank();
        dbf.PutFieldByName("POPRAVI", "*");
        dbf.PutFieldByName("SIFRA000", added[0]);
        dbf.PutFieldByName("KLJUC000", added[1]);
        dbf.PutFieldByName("OPIS_000", added[2]);
        dbf.Post();
    }

    QStringList exportSks(const QString& filter)
    {
        // The recorder lives only during the export, so the returned texts belong to this click
        // alone. Tests that go on to import create their own recorder afterwards.
        DialogRecorder recorder;
        rfs->edFilterSKS->setText(filter);
        rfs->btPripravaSKS->click();
        EXPECT_TRUE(rfs->btPripravaSKS->isEnabled());
        return recorder.texts();
    }
};

// Expected rows are built by SQL with the same condition the filter text stands for, and compared
// with the file contents in order.
TEST_F(TfmRFSSksTest, ExportWritesTheSelectedHeadsAndTheirActiveValues)
{
    // An inactive value stays behind.
    DemoDatabases::column("DEMO", "ZARN", {"update kg000ss0 set stat_000='0' where rownum = 1 and sifra000 like 'Z%'"});
    EXPECT_TRUE(exportSks("Z%, P1%").isEmpty());
    const QString where = "(sifra000 like 'Z%' or sifra000 like 'P1%') and type_000='S' and stat_000='1'";
    const QStringList heads =
        selected("select sifra000 k, '*|'||sifra000||'|'||dol__000||'|'||desc_000||'|'||prod1000||'|'||prod2000||'|'||"
                 "prod3000||'|'||prod4000 r from ka000hed where " + where);
    ASSERT_FALSE(heads.isEmpty());
    EXPECT_EQ(records("KA000HED", {"SIFRA000", "DOL__000", "DESC_000", "PROD1000", "PROD2000", "PROD3000", "PROD4000"}),
              heads);
    EXPECT_EQ(rfs->edGlav->text(), QString::number(heads.size()));

    // Values are expected by head and then by key; padding the key to 20 characters gives it a
    // fixed width in the combined sort text. The sub-select repeats the head condition, so values
    // of heads that were not exported must be absent.
    const QStringList values =
        selected("select sifra000||rpad(kljuc000,20) k, '*|'||sifra000||'|'||rtrim(kljuc000)||'|'||opis_000||'|'||"
                 "opis1000 r from kg000ss0 where stat_000='1' and sifra000 in (select sifra000 from ka000hed where " +
                 where + ")");
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(records("KG000SS0", {"SIFRA000", "KLJUC000", "OPIS_000", "OPIS1000"}), values);
    EXPECT_EQ(rfs->edVred->text(), QString::number(values.size()));
}

TEST_F(TfmRFSSksTest, AnEmptySelectionLeavesEmptyFilesWithEveryField)
{
    // A full export comes first so that files and counters hold something the empty selections
    // have to replace.
    exportSks("%");
    EXPECT_EQ(rfs->edGlav->text(), scalar("ZARN", "select count(*) from ka000hed where type_000='S' and stat_000='1'"));
    // Neither filter matches a head. The second would select all of them if its quote ended the
    // literal in the SQL condition.
    for (const QString& filter : {QString(), QString("Z' or '1'='1")}) {
        EXPECT_TRUE(exportSks(filter).isEmpty()) << filter.toStdString();
        EXPECT_EQ(rfs->edGlav->text(), "0");
        EXPECT_EQ(rfs->edVred->text(), "0");
        for (const char* table : {"KA000HED", "KG000SS0"}) {
            TXBase dbf;
            dbf.SetFilename(rfs->currSaveDir + QString::fromLatin1(table));
            dbf.SetActive(true);
            EXPECT_EQ(dbf.RecordCount(), 0u);
            // One field is subtracted for POPRAVI, which is in the file but not in the table.
            EXPECT_EQ(dbf.FieldCount() - 1,
                      scalar("ZARN", "select count(*) from user_tab_columns where table_name='" + QString::fromLatin1(table) + "'").toInt());
        }
    }
}

// Imports three times: the unchanged export and the edited files check-only, then the same edited
// files for real. Only the last run may alter the dump.
TEST_F(TfmRFSSksTest, CheckOnlyRoundTripThenOneUpdateAndOneInsert)
{
    exportSks("%");
    const QStringList before = familyDump();
    DialogRecorder recorder;
    rfs->cbSKSsamoPreverjanje->setChecked(true);
    rfs->btOsveziSKS->click();
    EXPECT_EQ(recorder.texts(), QStringList{"KONEC osveževanja SKUPNIH ŠIFRANTOV!"});
    EXPECT_EQ(resultFile(), "Skupni Šifranti\n");
    EXPECT_EQ(familyDump(), before);
    EXPECT_EQ(rfs->edStGlSKS->text(), rfs->edGlav->text());
    EXPECT_EQ(rfs->edStVrSKS->text(), rfs->edVred->text());
    EXPECT_TRUE(rfs->btOsveziSKS->isEnabled());

    // Sorted like the exported file, so the first row here is the record whose OPIS1000 editValues
    // changes.
    const QStringList first = DemoDatabases::column(
        "DEMO", "ZARN",
        {"select sifra000||'|'||rtrim(kljuc000)||'|'||opis1000 from kg000ss0 where stat_000='1' and sifra000 in "
         "(select sifra000 from ka000hed where type_000='S' and stat_000='1') order by sifra000, kljuc000"});
    ASSERT_FALSE(first.isEmpty());
    const QStringList item = first[0].split(u'|');
    editValues({item[0], "NOVKLJUC", "nova vrednost"}, "nov opis");
    recorder.queue(mrNo);
    rfs->btOsveziSKS->click();
    EXPECT_TRUE(recorder.texts().contains("Konec preverjanja SKUPNIH ŠIFRANTOV SKS.       PREGLED?\r\n"))
        << recorder.texts().join('|').toStdString();
    EXPECT_EQ(familyDump(), before);
    const QString itemText = item[0] + "  " + item[1];
    // An update is reported with the field's old and new value, a new record only with its head
    // and key.
    EXPECT_EQ(resultFile(), "Skupni Šifranti\nPOPR: " + itemText + "\n       OPIS1000 staro:" + item[2] +
                                "  novo:nov opis\nNOVO: " + item[0] + "  NOVKLJUC\n");

    rfs->cbSKSsamoPreverjanje->setChecked(false);
    recorder.queue(mrNo);
    EXPECT_EQ(historyAdded("SKS", [&] { rfs->btOsveziSKS->click(); }), "1/0");
    // One update and one insert leave the error counter blank instead of "0".
    EXPECT_EQ(rfs->edUpdVrSKS->text(), "1");
    EXPECT_EQ(rfs->edInsVrSKS->text(), "1");
    EXPECT_EQ(rfs->edErrVrSKS->text(), "");
    EXPECT_EQ(scalar("ZARN", "select opis1000 from kg000ss0 where sifra000='" + item[0] + "' and rtrim(kljuc000)='" +
                                 item[1] + "' and stat_000='1'"),
              "nov opis");
    // The added record had neither ID nor status, so the expected "1" and "id" were supplied by
    // the import. nvl2 replaces the actual ID with a fixed word, because its value is not known
    // beforehand.
    EXPECT_EQ(scalar("ZARN", "select opis_000||'/'||stat_000||'/'||nvl2(id___000,'id','') from kg000ss0 where sifra000='" +
                                 item[0] + "' and rtrim(kljuc000)='NOVKLJUC'"),
              "nova vrednost/1/id");
    // The update changes a row in place, so the dump grows only by the inserted one.
    EXPECT_EQ(familyDump().size(), before.size() + 1);
    QFile log(rfs->logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logText.contains("REFRESH: ZARN  ZARN.KA000HED  INS:  UPD:  ERR:\r\n" + QString(21, ' ') +
                                 "ZARN  ZARN.KG000SS0  INS:1  UPD:1  ERR:"))
        << logText.toStdString();
}

// Two values without an existing head are imported twice: with the box ticked both are tried,
// without it the operator ends the run after the first.
TEST_F(TfmRFSSksTest, FailedInsertsAreWrittenDownAndTheRunGoesOn)
{
    exportSks("Z%");
    // A value of a head that does not exist breaks the foreign key.
    editValues({"NIHCE", "K1", "brez glave"});
    editValues({"NIHCE", "K2", "brez glave"});
    DialogRecorder recorder;
    rfs->cbSKSbrezSporocil->setChecked(true);
    // OK closes the error message at the end and No declines the review.
    recorder.queue(mrOk);
    recorder.queue(mrNo);
    rfs->btOsveziSKS->click();
    EXPECT_EQ(rfs->edErrVrSKS->text(), "2");
    // The counter of inserts includes failed attempts: it shows 2 here, while the count in the
    // table below is 0.
    EXPECT_EQ(rfs->edInsVrSKS->text(), "2");
    EXPECT_EQ(recorder.texts().value(0), "NAPAKA pri osveževanju SKUPNIH ŠIFRANTOV!")
        << recorder.texts().join('|').toStdString();
    const QString report = resultFile();
    EXPECT_TRUE(report.contains("NOVO: NIHCE  K1\nNAPAKA: dodajanje NIHCE  K1\nNOVO: NIHCE  K2\nNAPAKA: dodajanje NIHCE  K2\n"))
        << report.toStdString();
    EXPECT_EQ(scalar("ZARN", "select count(*) from kg000ss0 where sifra000='NIHCE'"), "0");

    // Without the box ticked an operator may end the run at the first failure.
    rfs->cbSKSbrezSporocil->setChecked(false);
    // The first No answers the question whether to go on after the failure; the other two answers
    // are for the same closing dialogs as before.
    recorder.queue(mrNo);
    recorder.queue(mrOk);
    recorder.queue(mrNo);
    rfs->btOsveziSKS->click();
    // One error instead of two shows that the second record was not tried.
    EXPECT_EQ(rfs->edErrVrSKS->text(), "1");
}

} // namespace
