// The performance monitor's routines that need no database: statistic list files, the
// SQL-area filters, the statement text from its pieces and the report lines.
#include "QtPrint.h"
#include "SqlAreaText.h"
#include "StatisticList.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives the full path of a file in the test home that holds exactly these bytes. WriteOnly
// truncates, so the table cases can reuse one name without remains of the longer case before. The
// local QFile closes on return, which flushes the bytes before a reader opens the path. A failed
// open is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(testing_support::testHome()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Ends with a slash because readStatistics gets the folder and the file name as two arguments.
QString homeFolder()
{
    return testing_support::testHome() + u'/';
}

TEST(StatisticListTest, ReadsTheCommentAndTheNumbersInFileOrder)
{
    struct Case
    {
        const char* bytes;
        const char* listText;
        const char* comment;
    };
    // The first line is the comment even when it looks like an item, so a lone " 12  CPU..." line
    // leaves the list at ",". Numbers follow in file order, not sorted: 12 before 9 gives
    // ",12,9,".
    const Case cases[] = {
        {" 12  CPU used by this session\r\n", ",", " 12  CPU used by this session"},
        {"reads\r\n 12  CPU used by this session\r\n  9  session logical reads\r\n", ",12,9,", "reads"},
        {"only a comment\r\n", ",", "only a comment"},
        {"unix ends\n  9  session logical reads\n", ",9,", "unix ends"},
        {"", ",", ""},
    };
    for (const Case& c : cases) {
        writeFile("list.sta", c.bytes);
        const StatisticList::Contents list = StatisticList::readStatistics(homeFolder(), "list.sta");
        EXPECT_EQ(list.listText, QString::fromLatin1(c.listText)) << c.bytes;
        EXPECT_EQ(list.comment, QString::fromLatin1(c.comment)) << c.bytes;
    }
    // Windows-1250 comments are read as such.
    writeFile("ansi.sta", "Statistika \x9a\xe8\r\n");
    // In Windows-1250 the bytes 9A and E8 are š and č; read as Latin-1, E8 would come out as è.
    EXPECT_EQ(StatisticList::readStatistics(homeFolder(), "ansi.sta").comment, QString::fromUtf8("Statistika šč"));
    // No name, or a file that is not there: an empty list without a message.
    EXPECT_EQ(StatisticList::readStatistics(homeFolder(), "").listText, ",");
    const StatisticList::Contents missing = StatisticList::readStatistics(homeFolder(), "missing.sta");
    EXPECT_EQ(missing.listText, ",");
    EXPECT_TRUE(missing.comment.isEmpty());
}

TEST(StatisticListTest, ItemsAndMembership)
{
    // The number is right-aligned to three places and followed by two blanks, so 9 gets two
    // leading blanks and 120 gets none.
    EXPECT_EQ(StatisticList::itemText(9, "session logical reads"), "  9  session logical reads");
    EXPECT_EQ(StatisticList::itemText(12, "CPU"), " 12  CPU");
    EXPECT_EQ(StatisticList::itemText(120, "x"), "120  x");
    EXPECT_EQ(StatisticList::itemNumber("  9  session logical reads"), 9);
    // Text without a number gives nullopt, which a caller can tell apart from a statistic numbered
    // 0.
    EXPECT_EQ(StatisticList::itemNumber(""), std::nullopt);
    EXPECT_TRUE(StatisticList::contains(",12,9,", 12));
    EXPECT_TRUE(StatisticList::contains(",12,9,", 9));
    // Membership compares whole numbers between commas: 1 and 2 are digits of 12 but not entries
    // of ",12,".
    EXPECT_FALSE(StatisticList::contains(",12,", 1));
    EXPECT_FALSE(StatisticList::contains(",12,", 2));
    // 999 is the largest number that fits the three places of an item.
    EXPECT_FALSE(StatisticList::fitsList(1000));
    EXPECT_TRUE(StatisticList::fitsList(999));
}

TEST(StatisticListTest, WritesWhatItReadsBack)
{
    const QString path = QDir(testing_support::testHome()).filePath("saved.sta");
    ASSERT_TRUE(StatisticList::writeStatistics(path, "Kopiranje š", {"  9  session logical reads", " 20  session pga memory"})
                    .isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comment goes out in the same encoding it is read in, š as the single byte 9A, and each
    // line ends with CR LF, the last one too.
    EXPECT_EQ(file.readAll(), QByteArray("Kopiranje \x9a\r\n  9  session logical reads\r\n 20  session pga memory\r\n"));
    EXPECT_EQ(StatisticList::readStatistics(homeFolder(), "saved.sta").listText, ",9,20,");
    // Nothing selected: the comment line only.
    ASSERT_TRUE(StatisticList::writeStatistics(path, "empty", {}).isEmpty());
    // The file is still open from the first comparison. Closing and reopening it drops what was
    // buffered, so readAll sees the result of the second write.
    file.seek(0);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("empty\r\n"));
}

TEST(SqlAreaTextTest, CorrectsTheExecutionsAndLoads)
{
    struct Case
    {
        const char* from;
        const char* to;
        qlonglong wantFrom;
        qlonglong wantTo;
    };
    // A lower bound below 1 or not a number becomes 1, and an upper bound that is not a positive
    // number becomes 99999999. An upper bound below the lower one is raised to it, so 9 to 5 turns
    // into 9 to 9.
    const Case cases[] = {
        {"9", "5", 9, 9}, {"0", "10", 1, 10}, {"3", "x", 3, 99999999}, {"-4", "0", 1, 99999999}, {"", "", 1, 99999999}};
    for (const Case& c : cases) {
        const SqlAreaText::ExecutionsRange range = SqlAreaText::executionsRange(c.from, c.to);
        EXPECT_EQ(range.from, c.wantFrom) << c.from << " " << c.to;
        EXPECT_EQ(range.to, c.wantTo) << c.from << " " << c.to;
    }
    EXPECT_EQ(SqlAreaText::loadsPercent("25"), 25);
    // Zero is a valid limit and stays; a negative value or text that is no number falls back to
    // 10.
    EXPECT_EQ(SqlAreaText::loadsPercent("0"), 0);
    EXPECT_EQ(SqlAreaText::loadsPercent("-1"), 10);
    EXPECT_EQ(SqlAreaText::loadsPercent("x"), 10);
}

TEST(SqlAreaTextTest, RebuildsTheStatementFromItsPieces)
{
    // Pieces of the same text: the ones with line breaks are joined as they are.
    EXPECT_EQ(SqlAreaText::rebuildText({"select a  from", " t where 1=1"}, {"select a\r\nfrom", " t where 1=1"}),
              "select a\r\nfrom t where 1=1");
    EXPECT_EQ(SqlAreaText::rebuildText({"select a from t"}, {"select a\nfrom t"}), "select a\nfrom t");
    // A piece with line breaks that the server cut short gets the rest of its plain twin,
    // padded with a blank for each line break it lacks.
    EXPECT_EQ(SqlAreaText::rebuildText({"select a  b from t"}, {"select a\r\nb"}), "select a\r\nb from t");
    // The cut piece has 8 characters and its twin 10, so " z" is appended; one blank of padding
    // stays at the end.
    EXPECT_EQ(SqlAreaText::rebuildText({"x\r\n\r\n\r\ny z"}, {"x\r\n\r\n\r\ny"}), "x\r\n\r\n\r\ny z ");
    // Without newline pieces the plain ones stand.
    EXPECT_EQ(SqlAreaText::rebuildText({"select 1", " from dual"}, {}), "select 1 from dual");
}

TEST(SqlAreaTextTest, ReportHasItsHeaderAndOneBlockPerStatement)
{
    const SqlAreaText::ReportHeader header{"SELECT", "1", "99999999", "0", "EXEC"};
    const QStringList empty = SqlAreaText::reportLines(header, {});
    // Without statements the report is still its full header: four filter lines, the titles
    // between two rules and a blank line.
    ASSERT_EQ(empty.size(), 8);
    EXPECT_EQ(empty[0], "Search in text    : SELECT");
    EXPECT_EQ(empty[1], "Executions between: 1 - 99999999");
    EXPECT_EQ(empty[2], "Loads >           : 0");
    EXPECT_EQ(empty[3], "Sort on           : EXEC");
    EXPECT_EQ(empty[4], QString(97, '#'));
    EXPECT_EQ(empty[5], "       EXEC R_PER_EXEC  DISK_READS        ROWS_PROC       BUFFER_GETS       PARSE_C         LOADS");
    EXPECT_EQ(empty[6], QString(97, '#'));
    EXPECT_EQ(empty[7], "");

    const QStringList lines = SqlAreaText::reportLines(
        header, {{{"          3", "1", "0", "3", "9", "3", "1"}, "select a\r\nfrom t"}, {{"1", "2", "3", "4", "5", "6", "7"}, "commit"}});
    // The first eight lines are the header checked above. Values are joined with " , " just as
    // they come, leading blanks included, and the statement is split at its line break, so the
    // first block takes four lines and the second three.
    EXPECT_EQ(lines.mid(8), QStringList({"          3 , 1 , 0 , 3 , 9 , 3 , 1", "select a", "from t", QString(84, '-'),
                                         "1 , 2 , 3 , 4 , 5 , 6 , 7", "commit", QString(84, '-')}));
}

} // namespace
