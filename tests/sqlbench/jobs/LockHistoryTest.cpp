// What the lock history page works out from lock log rows, without a database.
#include "LockHistory.h"

#include <gtest/gtest.h>

using namespace LockHistory;

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

LogRow row(int minute, const QString& message)
{
    const QDateTime at(QDate(2026, 12, 1), QTime(10, minute));
    return {at, at.toString("dd.MM.yyyy HH:mm:ss"), message};
}

} // namespace

TEST(LockHistory, MessageTailIsTheLastTwoFields)
{
    const struct
    {
        const char* message;
        const char* value;
        const char* type;
    } cases[] = {
        {"Z#LOCK1001#ANA#9101#KUPEC#10037#", "10037", "KUPEC"},
        {"Z#LOCK1001#ANA#9101#KUPEC#10037", "KUPEC", "9101"},
        {"F#LOCK1001#ADMIN#0###", "", ""},
        {"X#", "X", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const MessageTail tail = SplitLockMessage(c.message);
        EXPECT_EQ(text(tail.value), c.value) << c.message;
        EXPECT_EQ(text(tail.type), c.type) << c.message;
    }
}

TEST(LockHistory, DateFilterIsWrittenFromTheDatesRead)
{
    EXPECT_EQ(text(BuildDateFilter("1.2.2026", "9:05", "")),
              " trunc(lockdate)>=to_date('01.02.2026', 'DD.MM.YYYY') and  lockdate >= "
              "to_date('01.02.2026 09:05:00', 'DD.MM.YYYY HH24:MI:SS') and ");
    EXPECT_EQ(text(BuildDateFilter("17.12.2026", "14:30:15", "16:00")),
              " trunc(lockdate)>=to_date('17.12.2026', 'DD.MM.YYYY') and  lockdate >= "
              "to_date('17.12.2026 14:30:15', 'DD.MM.YYYY HH24:MI:SS') and "
              " trunc(lockdate) <= to_date('17.12.2026', 'DD.MM.YYYY') + 1 and lockdate <= "
              "to_date('17.12.2026 16:00:00', 'DD.MM.YYYY HH24:MI:SS') and ");

    const struct
    {
        const char* date;
        const char* from;
        const char* to;
        const char* error;
    } refused[] = {
        {"", "10:00", "", "Datum ne sme biti prazen!"},
        {"17.12.2026", " ", "", "Ura od ne sme biti prazna!"},
        {"31.02.2026", "10:00", "", "'31.02.2026T10:00' is not a valid date and time"},
        {"17.12.2026", "25:00", "", "'17.12.2026T25:00' is not a valid date and time"},
        {"17.12.2026", "10:00", "x') or 1=1--", "'17.12.2026Tx') or 1=1--' is not a valid date and time"},
    };
    for (const auto& c : refused) {
        try {
            BuildDateFilter(c.date, c.from, c.to);
            ADD_FAILURE() << c.date << " " << c.from << " " << c.to;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(LockHistory, OnlyRowsOfTheLastMonthAreOrdered)
{
    const QDate today(2026, 12, 17);
    EXPECT_EQ(text(orderLine("17.12.2026", today)), " order by LockDate desc, lockmess");
    EXPECT_EQ(text(orderLine("18.11.2026", today)), " order by LockDate desc, lockmess");
    EXPECT_EQ(text(orderLine("17.11.2026", today)), " and 1=1");
    EXPECT_EQ(text(orderLine("1.1.2020", today)), " and 1=1");
}

TEST(LockHistory, PrintLineNamesTheKindAndCutsTheConnectionWord)
{
    EXPECT_EQ(text(printLine("01.12.2026 10:00:00", "Z#LOCK1001#ANA#9101#KUPEC#10037#", "OK")),
              "01.12.2026 10:00:00\t\tLock  \t1001 \tANA \tKUPEC \t10037 \t \t\tOK");
    EXPECT_EQ(text(printLine("d", "AB#ALARM1002#PETRA#9102#RACUN#20011#", "OK")),
              "d\t\tNotify Delete \t1002 \tPETRA \tRACUN \t20011 \t \t\tOK");
    EXPECT_EQ(text(printLine("d", "Q#LOCK7", "BUSY")), "d\t\t \t \t \t \t \t \t\tBUSY");
}

TEST(LockHistory, OpenLocksAreTheLocksWithoutTheirUnlock)
{
    const QString a = "#LOCK1001#ANA#9101#KUPEC#";
    const QString b = "#LOCK1002#BO#9102#KUPEC#";
    // Unlocked by its own connection: nothing stays open, whatever order the rows came in.
    EXPECT_TRUE(openLocks({row(2, "O" + a + "500#"), row(1, "Z" + a + "500#")}).isEmpty());
    EXPECT_TRUE(openLocks({row(1, "Z" + a + "500#"), row(2, "D" + a + "500#")}).isEmpty());
    // Another connection's unlock does not free it.
    EXPECT_EQ(openLocks({row(1, "Z" + a + "500#"), row(2, "O" + b + "500#")}),
              QStringList{"01.12.2026 10:01:00 \tANA(1001)  \t500  \t()  "});
    // A second connection meets the lock: one open lock, the second as its competitor.
    EXPECT_EQ(openLocks({row(1, "Z" + a + "500#"), row(3, "Z" + b + "500#")}),
              QStringList{"01.12.2026 10:01:00 \tANA(1001)  \t500  \tBO(1002)  01.12.2026 10:03:00"});
    // A user that does not fit beside the connection in ten characters shows empty.
    EXPECT_EQ(openLocks({row(1, "Z#LOCK1001#PETRA#9101#KUPEC#7#")}),
              QStringList{"01.12.2026 10:01:00 \t(1001)  \t7  \t()  "});
    // Two values stay apart; the freed entry is used again.
    EXPECT_EQ(openLocks({row(1, "Z" + a + "1#"), row(2, "Z" + a + "2#"), row(3, "O" + a + "1#"),
                         row(4, "Z" + a + "3#")}),
              QStringList({"01.12.2026 10:04:00 \tANA(1001)  \t3  \t()  ", "01.12.2026 10:02:00 \tANA(1001)  \t2  \t()  "}));
}

TEST(LockHistory, OpenLocksGrowPastTwoThousand)
{
    std::vector<LogRow> rows;
    for (int i = 0; i < 2500; ++i)
        rows.push_back(row(0, QString("Z#LOCK1001#ANA#9101#KUPEC#%1#").arg(i)));
    const QStringList open = openLocks(rows);
    ASSERT_EQ(open.size(), 2500);
    EXPECT_TRUE(open.last().contains("\t2499  \t"));
}

TEST(LockHistory, StatisticHasABlankLineAfterEveryTenthMinuteAndTheSum)
{
    std::vector<std::pair<QString, qint64>> minutes;
    for (int i = 0; i < 11; ++i)
        minutes.emplace_back(QString("17.12.2026 14:%1").arg(30 + i), i + 1);
    const QStringList lines = statisticLines(minutes);
    ASSERT_EQ(lines.size(), 11 + 1 + 3);
    EXPECT_EQ(lines[0], "17.12.2026 14:30\t\t\t1");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "17.12.2026 14:40\t\t\t11");
    EXPECT_EQ(lines.mid(12), QStringList({"", QString(42, '_'), "  SKUPAJ : 66"}));
    EXPECT_EQ(statisticLines({}), QStringList({"", QString(42, '_'), "  SKUPAJ : 0"}));
}

TEST(LockHistory, WholeNumbers)
{
    EXPECT_EQ(wholeNumber(" 12 "), 12);
    for (const char* bad : {"", "abc", "1.5"}) {
        try {
            wholeNumber(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}
