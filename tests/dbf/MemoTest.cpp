// Memo files of tables whose version byte says they have one.
#include "DbfTestSupport.h"

#include <QFile>

using namespace dbftest;

namespace {

QByteArray memoHeader(quint32 nextBlock)
{
    QByteArray block(512, '\0');
    for (int i = 0; i < 4; ++i)
        block[i] = char(nextBlock >> (8 * i));
    return block;
}

// A table T.DBF (NAZIV C5, OPIS M10) of version 0x83 with one record, and its memo file
// t.dbt holding `memo` after the header.
class MemoTable : public testing::Test
{
protected:
    void writeFiles(const QByteArray& memo, quint32 nextBlock = 1)
    {
        writeBytes(homeFile("T.DBF"),
                   rawTable({{"NAZIV", 'C', 5}, {"OPIS", 'M', 10}}, {" abc           1"}, 0x83));
        writeBytes(homeFile("t.dbt"), memoHeader(nextBlock) + memo);
        table.SetFilename(homeFile("T.DBF"));
    }

    TXBase table;
};

} // namespace

TEST_F(MemoTable, MemosTakeWholeBlocksWithTheirEndMark)
{
    writeFiles({});
    table.Open();
    const QString fits(510, u'a');
    const QString over(511, u'b');
    const QString slovene = QString::fromUtf8("Čas\r\nkonec");
    table.UpdateMemoData(2, fits);
    EXPECT_EQ(table.GetFieldByName("OPIS"), "         1");
    table.UpdateMemoData(2, over);
    EXPECT_EQ(table.GetFieldByName("OPIS"), "         2");
    table.UpdateMemoData(2, slovene);
    EXPECT_EQ(table.GetFieldByName("OPIS"), "         4") << "511 bytes and the end mark take two blocks";

    EXPECT_EQ(table.GetMemoData(1), fits);
    EXPECT_EQ(table.GetMemoData(2), over) << "an end mark across two blocks";
    EXPECT_EQ(table.GetMemoData(4), slovene);

    const QByteArray dbt = readBytes(homeFile("t.dbt"));
    EXPECT_EQ(u32At(dbt, 0), 5u);
    EXPECT_EQ(dbt.mid(512, 512), QByteArray(510, 'a') + "\x1A\x1A");
    EXPECT_EQ(dbt.mid(2048), QByteArray("\xC8"
                                        "as\r\nkonec\x1A\x1A"));
}

TEST_F(MemoTable, NextMemoAfterReopeningFollowsTheLast)
{
    writeFiles({});
    table.Open();
    table.UpdateMemoData(2, QString(600, u'x'));
    table.Post();
    table.Close();
    table.Open();
    EXPECT_EQ(table.GetMemoData(table.GetFieldInt("OPIS")), QString(600, u'x'));
    table.UpdateMemoData(2, "next");
    EXPECT_EQ(table.GetFieldInt("OPIS"), 3);
}

TEST_F(MemoTable, ReadingRules)
{
    QByteArray noEnd(700, 'z');
    writeFiles(QByteArray("a\x8D\nb\x1A\x1A", 6) + QByteArray(506, '\0') + noEnd, 3);
    table.Open();
    EXPECT_EQ(table.GetMemoData(1), "a\r\nb") << "0x8D reads as a carriage return";
    EXPECT_EQ(table.GetMemoData(2), QString(700, u'z')) << "without end mark: up to the end of the file";
}

TEST_F(MemoTable, HeaderWithoutFreeBlockDoesNotOverwriteItself)
{
    writeFiles({}, 0);
    table.Open();
    table.UpdateMemoData(2, "first");
    EXPECT_EQ(table.GetFieldInt("OPIS"), 1);
    EXPECT_EQ(u32At(readBytes(homeFile("t.dbt")), 0), 2u);
}

TEST_F(MemoTable, ErrorsOfMemoAccess)
{
    writeFiles({});
    table.Open();
    ErrorRecorder errors;
    table.SetDebugErr(true);
    table.UpdateMemoData(0, "x");
    table.UpdateMemoData(3, "x");
    EXPECT_EQ(errors.codes(), (QList<int>{11, 11}));
    EXPECT_EQ(table.GetFieldInt("OPIS"), 1) << "nothing written";
    table.Close();

    QFile::remove(homeFile("t.dbt"));
    table.SetDebugErr(false);
    EXPECT_THROW(table.Open(), EFileError) << "a missing memo file";
    EXPECT_FALSE(table.Active());

    TXBase plain; // version 3: no memo file
    plain.SetFilename(createTable("plain.dbf", {"OPIS=M"}));
    plain.Open();
    plain.Insert();
    EXPECT_EQ(plain.GetMemoData(1), "");
    try {
        plain.UpdateMemoData(1, "text");
        FAIL() << "a memo stored without a memo file";
    } catch (const EXBaseException& e) {
        EXPECT_EQ(e.Code(), 59);
    }
}
