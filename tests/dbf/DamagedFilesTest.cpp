// Tables and memo files that another program left damaged: each is refused with an error
// of the table class, and not one byte of either file changes.
#include "DbfTestSupport.h"

#include <functional>

using namespace dbftest;

namespace {

QByteArray withU16(QByteArray bytes, qsizetype offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
    return bytes;
}

QByteArray withU32(QByteArray bytes, qsizetype offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
    return bytes;
}

// T.DBF (NAZIV C5, OPIS M10) of version 0x83 with one record whose memo is at block 1.
QByteArray memoTable(const QByteArray& memoField = "         1")
{
    return rawTable({{"NAZIV", 'C', 5}, {"OPIS", 'M', 10}}, {" abc  " + memoField}, 0x83);
}

// The memo file: a header naming the next free block, then one memo in block 1.
QByteArray memoFile(quint32 nextBlock)
{
    QByteArray memo = QByteArray("first memo\x1A\x1A");
    memo.resize(512, '\0');
    return withU32(QByteArray(512, '\0'), 0, nextBlock) + memo;
}

int errorCodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EXBaseException& e) {
        return e.Code();
    }
    return 0;
}

} // namespace

TEST(DamagedFiles, AreRefusedWithTheirErrorAndStayAsTheyWere)
{
    struct Case
    {
        const char* what;
        QByteArray dbf, dbt;
        std::function<void(TXBase&)> action;
        int code;
    };
    const QByteArray good = memoTable();
    const auto open = [](TXBase&) {};
    const auto readMemo = [](TXBase& t) { t.GetMemoData(quint32(t.GetFieldInt("OPIS"))); };
    const auto writeMemo = [](TXBase& t) {
        t.UpdateMemoData(2, "new memo");
        t.Post();
    };
    const Case cases[] = {
        {"header length under 32", withU16(good, 8, 20), memoFile(2), open, 61},
        {"header length of no field", withU16(good, 8, 32), memoFile(2), open, 61},
        {"header length short of the descriptors", withU16(good, 8, 65), memoFile(2), open, 61},
        {"more records than the file holds", withU32(good, 4, 3), memoFile(2), open, 62},
        {"a record count of 2^32 - 1", withU32(good, 4, 0xFFFFFFFF), memoFile(2), open, 62},
        {"memo pointer 0", memoTable("         0"), memoFile(2), readMemo, 63},
        {"memo pointer not a number", memoTable("       abc"), memoFile(2), readMemo, 63},
        {"negative memo pointer", memoTable("        -1"), memoFile(2), readMemo, 63},
        {"memo pointer past the end", memoTable("         9"), memoFile(2), readMemo, 63},
        {"next free block beyond any file", good, memoFile(0xFFFFFFFF), writeMemo, 64},
        {"next free block past the end", good, memoFile(7), writeMemo, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(homeFile("T.DBF"), c.dbf);
        writeBytes(homeFile("T.DBT"), c.dbt);
        {
            TXBase table;
            table.SetFilename(homeFile("T.DBF"));
            EXPECT_EQ(errorCodeOf([&] {
                          table.Open();
                          c.action(table);
                      }),
                      c.code);
        }
        EXPECT_EQ(readBytes(homeFile("T.DBF")), c.dbf);
        EXPECT_EQ(readBytes(homeFile("T.DBT")), c.dbt);
    }
}

TEST(DamagedFiles, AFreeBlockAmongTheWrittenMemosNeverOverwritesOne)
{
    for (const quint32 nextBlock : {0u, 1u}) {
        SCOPED_TRACE(nextBlock);
        writeBytes(homeFile("T.DBF"), memoTable());
        writeBytes(homeFile("T.DBT"), memoFile(nextBlock));
        TXBase table;
        table.SetFilename(homeFile("T.DBF"));
        table.Open();
        table.UpdateMemoData(2, "second memo");
        EXPECT_EQ(table.GetFieldInt("OPIS"), 2) << "appended at the file's end";
        EXPECT_EQ(table.GetMemoData(1), "first memo");
        EXPECT_EQ(table.GetMemoData(2), "second memo");
        table.Close();
        EXPECT_EQ(u32At(readBytes(homeFile("T.DBT")), 0), 3u);
    }
}
