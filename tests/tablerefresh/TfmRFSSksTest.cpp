#include "RfsFixture.h"

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "XBase1.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(SksFilter, CommaListOfPatterns)
{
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
        if (IsSkipped()) return;
        DemoDatabases::copyDemoFiles(home.path());
        createWindow({"CURR_SAVE_DIR=rfs\\", "CURR_DIR_LOG=rfs\\log\\"});
        logOn("ZARN", "zarn");
    }

    // The records of a family DBF as "field=value" lines of the given fields.
    QStringList records(const QString& table, const QStringList& fields)
    {
        TXBase dbf;
        dbf.SetFilename(rfs->currSaveDir + table);
        dbf.SetActive(true);
        QStringList rows;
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

    QStringList exportSks(const QString& filter)
    {
        DialogRecorder recorder;
        rfs->edFilterSKS->setText(filter);
        rfs->btPripravaSKS->click();
        EXPECT_TRUE(rfs->btPripravaSKS->isEnabled());
        return recorder.texts();
    }
};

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
    exportSks("%");
    EXPECT_EQ(rfs->edGlav->text(), scalar("ZARN", "select count(*) from ka000hed where type_000='S' and stat_000='1'"));
    for (const QString& filter : {QString(), QString("Z' or '1'='1")}) {
        EXPECT_TRUE(exportSks(filter).isEmpty()) << filter.toStdString();
        EXPECT_EQ(rfs->edGlav->text(), "0");
        EXPECT_EQ(rfs->edVred->text(), "0");
        for (const char* table : {"KA000HED", "KG000SS0"}) {
            TXBase dbf;
            dbf.SetFilename(rfs->currSaveDir + QString::fromLatin1(table));
            dbf.SetActive(true);
            EXPECT_EQ(dbf.RecordCount(), 0u);
            EXPECT_EQ(dbf.FieldCount() - 1,
                      scalar("ZARN", "select count(*) from user_tab_columns where table_name='" + QString::fromLatin1(table) + "'").toInt());
        }
    }
}

} // namespace
