// The bytes of the files the table class writes, and what it makes of files other
// writers made.
#include "DbfTestSupport.h"

#include <QDate>

using namespace dbftest;

namespace {

QByteArray todayStamp()
{
    const QDate today = QDate::currentDate();
    const char stamp[] = {char(today.year() % 100), char(today.month()), char(today.day())};
    return QByteArray(stamp, 3);
}

// The 32 descriptor bytes as the format defines them.
QByteArray descriptor(const QByteArray& name, char type, quint32 offset, quint8 length, quint8 decimals)
{
    QByteArray d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    for (int i = 0; i < 4; ++i)
        d[12 + i] = char(offset >> (8 * i));
    d[16] = char(length);
    d[17] = char(decimals);
    for (int i = 24; i <= 30; ++i)
        d[i] = char(0xFF);
    return d;
}

} // namespace

TEST(DbfLayout, CreatedTableHasHeaderDescriptorsAndTerminatorOnly)
{
    const QString path = createTable(
        "layout.dbf", {"NAZIV=C40", "ZNESEK=N12,2", "DATUM=D", "AKTIVEN=L", "OPIS=M", "KODA_DOLGA=C5"});
    const QByteArray bytes = readBytes(path);

    ASSERT_EQ(bytes.size(), 32 + 6 * 32 + 1) << "no records and no end-of-file byte";
    EXPECT_EQ(quint8(bytes[0]), 3);
    EXPECT_EQ(bytes.mid(1, 3), todayStamp());
    EXPECT_EQ(u32At(bytes, 4), 0u);
    EXPECT_EQ(u16At(bytes, 8), 225);
    EXPECT_EQ(u16At(bytes, 10), 1 + 40 + 12 + 8 + 1 + 10 + 5);
    EXPECT_EQ(bytes.mid(12, 20), QByteArray(20, '\0'));

    const QList<QByteArray> expected = {
        descriptor("NAZIV", 'C', 0, 40, 0), descriptor("ZNESEK", 'N', 40, 12, 2),
        descriptor("DATUM", 'D', 52, 8, 0), descriptor("AKTIVEN", 'L', 60, 1, 0),
        descriptor("OPIS", 'M', 61, 10, 0), descriptor("KODA_DOLGA", 'C', 71, 5, 0),
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(bytes.mid(32 * (i + 1), 32).toHex(' '), expected[i].toHex(' ')) << "descriptor " << i + 1;
    EXPECT_EQ(bytes[32 * 7], '\r');
}

TEST(DbfLayout, EmptyFieldListGivesMinimalTable)
{
    const QString path = createTable("empty.dbf", {});
    const QByteArray bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 33);
    EXPECT_EQ(u16At(bytes, 8), 33);
    EXPECT_EQ(u16At(bytes, 10), 1);
    EXPECT_EQ(bytes[32], '\r');

    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_EQ(table.RecordCount(), 0u);
    EXPECT_TRUE(table.Eof());
}

TEST(DbfLayout, RecordsLieAfterTheHeaderInFieldOrder)
{
    const QString path = createTable("records.dbf", {"NAZIV=C6", "ZNESEK=N10,2", "DATUM=D", "DA=L"});
    TXBase table;
    table.SetFilename(path);
    table.Open();
    appendRecords(table, {{"ABC", "12.50", "20240305", "T"}, {"DOLGO_IME", "-3.25", "", "F"}});
    table.Insert(); // a record nobody filled
    table.Post();
    table.GotoRecord(2);
    table.SetDeleted(true);
    table.Close();

    const QByteArray bytes = readBytes(path);
    const int headerLen = 32 + 4 * 32 + 1;
    const int recordLen = 1 + 6 + 10 + 8 + 1;
    EXPECT_EQ(u32At(bytes, 4), 3u) << "deleted records still count";
    ASSERT_EQ(bytes.size(), headerLen + 3 * recordLen) << "nothing follows the last record";
    EXPECT_EQ(bytes.mid(headerLen, recordLen), QByteArray(" ABC        12.5020240305T"));
    EXPECT_EQ(bytes.mid(headerLen + recordLen, recordLen), QByteArray("*DOLGO_     -3.25        F"));
    EXPECT_EQ(bytes.mid(headerLen + 2 * recordLen, recordLen), QByteArray(recordLen, ' '));
    EXPECT_EQ(bytes[headerLen + 1 + 6 + 7], '.') << "the point stands at position length - decimals";
}

TEST(DbfLayout, ReaderComputesPositionsAndUpperCasesNames)
{
    // Lower-case names and descriptor offsets that point nowhere: the lengths alone count.
    QByteArray bytes = rawTable({{"naziv", 'C', 4}, {"st", 'N', 3}}, {" abcd 42", "*wxyz  7"});
    bytes[32 + 12] = char(99);
    bytes[64 + 12] = char(77);
    const QString path = homeFile("foreign.dbf");
    writeBytes(path, bytes);

    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.GetFieldName(1), "NAZIV");
    EXPECT_EQ(table.GetFieldName(2), "ST");
    EXPECT_EQ(table.GetFieldByName("NAZIV"), "abcd");
    EXPECT_EQ(table.GetFieldInt("ST"), 42);
    table.GotoNext();
    EXPECT_TRUE(table.Deleted());
    EXPECT_EQ(table.GetFieldByNumber(1), "wxyz");
}

TEST(DbfLayout, HeaderWithoutTerminatorStillYieldsItsFields)
{
    QByteArray bytes = rawTable({{"A", 'C', 2}, {"B", 'C', 3}}, {" xxyyy"});
    bytes.remove(32 * 3, 1); // no terminator
    bytes[8] = char(32 * 3); // header length 32n + 32
    const QString path = homeFile("noterm.dbf");
    writeBytes(path, bytes);

    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(table.GetFieldByName("A"), "xx");
    EXPECT_EQ(table.GetFieldByName("B"), "yyy");
}

TEST(DbfLayout, DateStampIsWrittenOnlyAfterAChange)
{
    QByteArray bytes = rawTable({{"A", 'C', 2}}, {" xx"});
    const QString path = homeFile("stamp.dbf");
    writeBytes(path, bytes);

    TXBase table;
    table.SetFilename(path);
    table.Open();
    table.Close();
    EXPECT_EQ(readBytes(path).mid(1, 3), QByteArray(3, '\0')) << "read only: header untouched";

    table.Open();
    table.PutFieldByName("A", "yy");
    table.Close();
    const QByteArray after = readBytes(path);
    EXPECT_EQ(after.mid(1, 3), todayStamp());
    EXPECT_EQ(after.mid(after.size() - 3), QByteArray(" yy"));
}
