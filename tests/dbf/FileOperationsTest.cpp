// Copying, packing and emptying tables, and files the table refuses.
#include "DbfTestSupport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

using namespace dbftest;

namespace {

constexpr int kHeaderLen = 32 + 32 + 1;
constexpr int kRecordLen = 1 + 3;

// Records A, B, C, D, E of one C3 field; B and D deleted; open on record 1.
class FiveRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        path = createTable("five.dbf", {"K=C3"});
        table.SetFilename(path);
        table.Open();
        appendRecords(table, {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
        for (quint32 r : {2u, 4u}) {
            table.GotoRecord(r);
            table.SetDeleted(true);
        }
        table.GotoBOF();
    }

    static QStringList values(const QString& file, bool withFlags = false)
    {
        TXBase reader;
        reader.SetFilename(file);
        reader.Open();
        QStringList list;
        for (reader.GotoBOF(); !reader.Eof(); reader.GotoNext())
            list << (withFlags && reader.Deleted() ? "*" : "") + reader.FieldByName("K");
        return list;
    }

    QString path;
    TXBase table;
};

} // namespace

TEST_F(FiveRecords, CopyFileTakesLiveRecordsUpToTheLimit)
{
    table.PutFieldByName("K", "new"); // not posted: the copy shows the file
    struct CopyCase
    {
        qint64 limit;
        bool withDeleted;
        QStringList expected;
    };
    const QList<CopyCase> cases = {
        {0, false, {"A", "C", "E"}}, {0, true, {"A", "*B", "C", "*D", "E"}},
        {2, false, {"A", "C"}},      {4, true, {"A", "*B", "C", "*D"}},
        {9, false, {"A", "C", "E"}}, {-1, false, {"A", "C", "E"}},
    };
    for (const CopyCase& c : cases) {
        const QString copy = homeFile("copy.dbf");
        ASSERT_TRUE(table.DBFCopyFile(copy, c.limit, c.withDeleted));
        EXPECT_EQ(values(copy, true), c.expected) << c.limit << " " << c.withDeleted;
        const QByteArray source = readBytes(path);
        const QByteArray copied = readBytes(copy);
        EXPECT_EQ(copied.size(), kHeaderLen + c.expected.size() * kRecordLen);
        EXPECT_EQ(copied.left(4), source.left(4));
        EXPECT_EQ(copied.mid(8, kHeaderLen - 8), source.mid(8, kHeaderLen - 8));
    }
    EXPECT_EQ(table.Recno(), 1u);
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table.FieldByName("K"), "new");

    table.Close();
    EXPECT_THROW(table.DBFCopyFile(homeFile("copy.dbf"), 0, false), EXBaseException);
}

TEST_F(FiveRecords, PackDropsDeletedRecords)
{
    table.GotoRecord(3);
    table.PutFieldByName("K", "c"); // pending: written before packing
    EXPECT_EQ(table.DBFPack(), 5);
    EXPECT_EQ(table.Recno(), 0u) << "the caller moves before reading";
    EXPECT_EQ(table.RecordCount(), 3u);
    EXPECT_EQ(table.FieldByName("K"), "");
    table.Close();

    const QByteArray bytes = readBytes(path);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(u32At(bytes, 4), 3u);
    EXPECT_EQ(quint8(bytes[3]), today.day());
    EXPECT_EQ(bytes.size(), kHeaderLen + 3 * kRecordLen) << "the file is shortened";
    EXPECT_EQ(values(path, true), (QStringList{"A", "c", "E"}));
}

TEST_F(FiveRecords, PackReportsAShortFile)
{
    // Record 5 cut short by another program while the table is open (a file cut
    // before opening is refused).
    ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() - 2));
    ErrorRecorder errors;
    table.SetDebugErr(true);
    EXPECT_EQ(table.DBFPack(), 4);
    EXPECT_EQ(errors.codes(), QList<int>{54});
    EXPECT_EQ(table.RecordCount(), 5u) << "the header is not changed";
}

TEST_F(FiveRecords, ZapEmptiesAndReopens)
{
    table.PutFieldByName("K", "x");
    ASSERT_TRUE(table.DBFZap(0));
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0u);
    EXPECT_EQ(table.Recno(), 1u);
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.Modified());
    const QByteArray bytes = readBytes(path);
    EXPECT_EQ(bytes.size(), kHeaderLen);
    EXPECT_EQ(u32At(bytes, 4), 0u);

    appendRecords(table, {{"N"}});
    EXPECT_EQ(table.Recno(), 1u);
    EXPECT_EQ(QFileInfo(path).size(), kHeaderLen + kRecordLen);
}

TEST_F(FiveRecords, ZapKeepsTheBytesOfTheFirstRecordsAsked)
{
    ASSERT_TRUE(table.DBFZap(2));
    EXPECT_EQ(QFileInfo(path).size(), kHeaderLen + 2 * kRecordLen);
    ASSERT_TRUE(table.DBFZap(9));
    EXPECT_EQ(QFileInfo(path).size(), kHeaderLen + 2 * kRecordLen) << "a shorter file keeps its length";
    table.Close();
    EXPECT_THROW(table.DBFZap(0), EXBaseException);
}

TEST(DbfRefused, FilesBeyondTheLimitsOrBroken)
{
    QList<RawField> many;
    for (int i = 0; i < 129; ++i)
        many << RawField{QByteArray("F") + QByteArray::number(i), 'C', 1};
    QByteArray longRecord = rawTable({{"A", 'C', 255}}, {});
    longRecord[10] = char(4801 & 0xFF);
    longRecord[11] = char(4801 >> 8);
    QByteArray shortRecord = rawTable({{"A", 'C', 10}}, {});
    shortRecord[10] = 5; // the field does not fit in the record
    struct BadFile
    {
        const char* name;
        QByteArray bytes;
        int code;
    };
    const QList<BadFile> cases = {
        {"many.dbf", rawTable(many, {}), 56},
        {"long.dbf", longRecord, 57},
        {"short.dbf", shortRecord, 57},
        {"tiny.dbf", QByteArray(10, '\x03'), 51},
    };
    for (const BadFile& c : cases) {
        const QString path = homeFile(c.name);
        writeBytes(path, c.bytes);
        TXBase table;
        table.SetFilename(path);
        try {
            table.Open();
            ADD_FAILURE() << c.name << " opened";
        } catch (const EXBaseException& e) {
            EXPECT_EQ(e.Code(), c.code) << c.name;
        }
        EXPECT_FALSE(table.Active()) << c.name;
        table.SetDebugErr(true);
        ErrorRecorder errors;
        table.Open();
        EXPECT_FALSE(table.Active()) << c.name << ": refused with DebugErr on too";
        EXPECT_EQ(errors.codes(), QList<int>{c.code});
    }
}

TEST(DbfRefused, ShortDescriptorAndMissingRecords)
{
    QByteArray bytes = rawTable({{"A", 'C', 2}, {"B", 'C', 3}}, {});
    bytes[4] = 2; // two records claimed, none present
    const QString path = homeFile("cut.dbf");
    writeBytes(path, bytes.left(32 + 32 + 20)); // the second descriptor is cut short

    TXBase table;
    table.SetFilename(path);
    ErrorRecorder errors;
    table.SetDebugErr(true);
    table.Open();
    EXPECT_FALSE(table.Active()) << "records the file does not hold";
    ASSERT_EQ(errors.codes(), (QList<int>{2, 62}));
    EXPECT_TRUE(errors.texts()[0].contains("SIZE   Read Field  # 2"));

    table.SetDebugErr(false);
    EXPECT_THROW(table.Open(), EXBaseException) << "error 62 is raised";
}
