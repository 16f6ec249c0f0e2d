// Creating tables from field lines and extracting the lines of a table.
#include "DbfTestSupport.h"

#include <QFile>

using namespace dbftest;

namespace {

struct LineCase
{
    const char* line;
    const char* name;
    char type;
    int length;
    int decimals;
};

class FieldLines : public testing::TestWithParam<LineCase>
{
};

} // namespace

TEST_P(FieldLines, CreateTurnsTheLineIntoOneField)
{
    const LineCase& c = GetParam();
    const QString path = createTable("lines.dbf", {"FIRST=C1", QString::fromUtf8(c.line)});
    TXBase table;
    table.SetFilename(path);
    table.Open();
    ASSERT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(table.GetFieldName(2), c.name);
    EXPECT_EQ(table.GetFieldTypeChar(2), QChar(c.type));
    EXPECT_EQ(table.GetFieldSize(2), c.length);
    EXPECT_EQ(table.GetFieldDecimals(2), c.decimals);
    EXPECT_EQ(table.RecordLength(), 1 + 1 + c.length);
}

INSTANTIATE_TEST_SUITE_P(
    DbfCreate, FieldLines,
    testing::Values(LineCase{"NAZIV=C40", "NAZIV", 'C', 40, 0},
                    LineCase{"ZNESEK=N12,2", "ZNESEK", 'N', 12, 2}, LineCase{"DATUM=D", "DATUM", 'D', 8, 0},
                    LineCase{"OPIS=M", "OPIS", 'M', 10, 0}, LineCase{"KODA=5", "KODA", 'C', 5, 0},
                    LineCase{"X=N2,1", "X", 'N', 2, 0}, LineCase{"Y=N5,4", "Y", 'N', 5, 3},
                    LineCase{"Z=Q7", "Z", 'C', 8, 0},
                    LineCase{" naziv dolg = c 12 ", "NAZIV DOLG", 'C', 12, 0},
                    LineCase{"ZELODOLGOIME=L", "ZELODOLGOI", 'L', 1, 0}, LineCase{"A=C", "A", 'C', 10, 0},
                    LineCase{"A=C300", "A", 'C', 255, 0}, LineCase{"A=C0", "A", 'C', 1, 0},
                    LineCase{"A=N30,5", "A", 'N', 18, 5}, LineCase{"A=N8,-2", "A", 'N', 8, 0},
                    LineCase{"A=N8, x", "A", 'N', 8, 0}, LineCase{"A=D20,3", "A", 'D', 8, 0},
                    LineCase{"C7", "FIELD1", 'C', 7, 0}, LineCase{"n 9 , 3", "FIELD1", 'N', 9, 3}));

TEST(DbfCreate, RefusesMoreThan128FieldsAndOversizedRecords)
{
    QStringList tooMany;
    for (int i = 0; i < 129; ++i)
        tooMany << QStringLiteral("F%1=C1").arg(i);
    QStringList tooLong;
    for (int i = 0; i < 19; ++i)
        tooLong << QStringLiteral("F%1=C255").arg(i); // 1 + 19 * 255 = 4846 bytes

    const QString path = homeFile("big.dbf");
    TXBase table;
    try {
        table.DBFCreate(path, tooMany);
        FAIL() << "129 fields accepted";
    } catch (const EXBaseException& e) {
        EXPECT_EQ(e.Code(), 56);
        EXPECT_TRUE(e.Message().contains("MORE THAN 128 FIELDS   # 129"));
    }
    try {
        table.DBFCreate(path, tooLong);
        FAIL() << "record of 4846 bytes accepted";
    } catch (const EXBaseException& e) {
        EXPECT_EQ(e.Code(), 57);
        EXPECT_TRUE(e.Message().contains("# 4846"));
    }
    EXPECT_FALSE(QFile::exists(path)) << "nothing is created";

    tooMany.removeLast();
    EXPECT_TRUE(table.DBFCreate(path, tooMany)) << "128 fields are within the limits";
}

TEST(DbfCreate, ReplacesAnExistingFileAndAddsTheExtension)
{
    writeBytes(homeFile("OLD.DBF"), QByteArray(1000, 'x'));
    TXBase table;
    ASSERT_TRUE(table.DBFCreate(homeFile("OLD"), {"A=C1"}));
    EXPECT_EQ(readBytes(homeFile("OLD.DBF")).size(), 65);
    EXPECT_FALSE(table.DBFCreate(homeFile("missing-folder/NEW.DBF"), {"A=C1"}));
}

TEST(DbfExtractStruct, PlainAndFixedLinesRecreateTheStructure)
{
    const QString path = createTable("src.dbf", {"NAZIV=C40", "ZNESEK=N12,2", "DATUM=D"});
    TXBase table;
    QStringList lines{"stale"};
    EXPECT_FALSE(table.DBFExtractStruct(&lines, false)) << "closed table";
    EXPECT_EQ(lines, QStringList{"stale"});

    table.SetFilename(path);
    table.Open();
    EXPECT_FALSE(table.DBFExtractStruct(nullptr, false));
    ASSERT_TRUE(table.DBFExtractStruct(&lines, false));
    EXPECT_EQ(lines, (QStringList{"NAZIV=C40,0", "ZNESEK=N12,2", "DATUM=D8,0"}));
    ASSERT_TRUE(table.DBFExtractStruct(&lines, true));
    EXPECT_EQ(lines, (QStringList{"NAZIV     =C040,000", "ZNESEK    =N012,002", "DATUM     =D008,000"}));

    ASSERT_TRUE(table.DBFCopyStruct(homeFile("copy")));
    TXBase copy;
    copy.SetFilename(homeFile("copy"));
    copy.Open();
    QStringList copied;
    copy.DBFExtractStruct(&copied, false);
    EXPECT_EQ(copied, (QStringList{"NAZIV=C40,0", "ZNESEK=N12,2", "DATUM=D8,0"}));
    EXPECT_EQ(copy.RecordCount(), 0u);
}
