#include "Errors.h"
#include "StructureFile.h"

#include <gtest/gtest.h>

namespace {

QString asInstallation(const QString& value)
{
    return QString(value).replace("ZARN.", "VUDO1.");
}

StructureFile read(const QStringList& lines)
{
    return readStructureFile(lines, asInstallation);
}

TEST(StructureFile, HeaderLinesFillTableKeysAndNumbering)
{
    const StructureFile structure = read({"TABELA=ZARN.KA055HC0", "KLJUC=CODE_055 varchar2, SIFRA NUMBER",
                                          "AUTO=SIFRA055 begin:naslednji:=   zarn.getSequence('KA055HC0');end;",
                                          "STRUKTURA"});
    EXPECT_EQ(structure.tabela, "VUDO1.KA055HC0");
    ASSERT_EQ(structure.aKljuc.size(), 2);
    EXPECT_EQ(structure.aKljuc[0].imePolja, "CODE_055");
    EXPECT_EQ(structure.aKljuc[0].tipPolja, "VARCHAR2");
    EXPECT_EQ(structure.aKljuc[1].imePolja, "SIFRA");
    EXPECT_EQ(structure.poljeAuto, "SIFRA055");
    EXPECT_EQ(structure.sekAuto, "BEGIN:NASLEDNJI:=   ZARN.GETSEQUENCE('KA055HC0');END;");
    EXPECT_EQ(structure.namedColumns, (QStringList{"CODE_055", "SIFRA", "SIFRA055"}));
    EXPECT_TRUE(structure.aKolone.isEmpty());
}

TEST(StructureFile, KeyListForms)
{
    struct Case
    {
        const char* line;
        QStringList names;
    };
    const Case cases[] = {
        {"KLJUC=SIFRA NUMBER,DATUM DATE", {"SIFRA", "DATUM"}},
        {"KLJUC=SIFRA NUMBER,", {"SIFRA"}},
        // Without a blank there is no name, which the column test then refuses.
        {"KLJUC=SIFRA", {""}},
    };
    for (const Case& c : cases) {
        const StructureFile structure = read({c.line, "STRUKTURA"});
        QStringList names;
        for (const tipKljuc& key : structure.aKljuc) names << key.imePolja;
        EXPECT_EQ(names, c.names) << c.line;
    }
}

TEST(StructureFile, AnOtherHeaderLineCancelsTheNumberedColumn)
{
    for (const char* other : {"OPIS=X", "no equals sign", ""}) {
        const StructureFile structure = read({"AUTO=SIFRA select max(sifra)+1 naslednji from t", other, "STRUKTURA"});
        EXPECT_TRUE(structure.poljeAuto.isEmpty()) << other;
        EXPECT_TRUE(structure.sekAuto.isEmpty()) << other;
    }
    const StructureFile kept = read({"AUTO=SIFRA select max(sifra)+1 naslednji from t", "TABELA=T", "STRUKTURA"});
    EXPECT_EQ(kept.sekAuto, "SELECT MAX(SIFRA)+1 NASLEDNJI FROM T");
}

TEST(StructureFile, ColumnLines)
{
    const StructureFile structure =
        read({"TABELA=T", "STRUKTURA", "SIFRA,U,NUMBER,8,2,,,", " naziv , u , varchar2 , 40 , , x , CODE_055 , KA055HC0 ",
              "DATUM,,DATE,19,,,,", ",U,NUMBER,1,,,,", "AFTER,,NUMBER,1,,,,"});
    ASSERT_EQ(structure.aKolone.size(), 3) << "an empty first field ends the list";
    const tipKolone& sifra = structure.aKolone[0];
    EXPECT_TRUE(sifra.update);
    EXPECT_EQ(sifra.tipPolja, "NUMBER");
    EXPECT_EQ(sifra.dolzina, 8);
    EXPECT_EQ(sifra.decMest, 2);
    EXPECT_EQ(sifra.pozOd, 1);
    EXPECT_TRUE(sifra.mKolona.isEmpty());
    const tipKolone& naziv = structure.aKolone[1];
    EXPECT_EQ(naziv.imePolja, "naziv");
    EXPECT_FALSE(naziv.update) << "only an upper-case U updates";
    EXPECT_EQ(naziv.tipPolja, "VARCHAR2");
    EXPECT_EQ(naziv.decMest, 0);
    EXPECT_EQ(naziv.pozOd, 9);
    EXPECT_EQ(naziv.mKolona, "CODE_055");
    EXPECT_EQ(naziv.mTabela, "KA055HC0");
    EXPECT_EQ(structure.aKolone[2].pozOd, 49);
    EXPECT_EQ(structure.namedColumns, (QStringList{"SIFRA", "naziv", "DATUM"}));
}

TEST(StructureFile, ALengthOrDecimalsThatIsNoIntegerEndsTheReading)
{
    for (const char* line : {"A,,NUMBER,x8,,,,", "A,,NUMBER,8,two,,,", "A,,NUMBER,,,,,"})
        EXPECT_THROW(read({"STRUKTURA", line}), EZorvError) << line;
}

TEST(StructureFile, TableOwner)
{
    struct Case
    {
        const char* tabela;
        const char* owner;
        const char* table;
    };
    const Case cases[] = {
        {"ZARN.KA055HC0", "ZARN", "KA055HC0"},
        {"KA055HC0", "LOGGED", "KA055HC0"},
        {"\"vudo x\".T", "vudo x", "T"},
        {"Z.ABCDEFGHIJABCDEFGHIJABCDEFGHIJXYZ", "Z", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        QString owner;
        QString table;
        splitStructureTable(c.tabela, "LOGGED", owner, table);
        EXPECT_EQ(owner, c.owner) << c.tabela;
        EXPECT_EQ(table, c.table) << c.tabela;
    }
}

} // namespace
