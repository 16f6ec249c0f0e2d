// The login log's grid rows: row by row, and summed per user or per station.
#include "LoginLogGrid.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace LoginLogGrid;

namespace {

// The time also serves as the first statistic and as the counter, so the sums expected for Time
// and BlockGets are the same. The other four statistics are the same in every row.
LogRow logRow(const QString& user, const QString& station, const QString& status, const QString& time,
              const QString& dateTo = QString())
{
    LogRow row;
    row.zplUser = user;
    row.osUser = user + QStringLiteral("_DB");
    row.station = station;
    row.dateFrom = QStringLiteral("01.02.2024 08:00:00");
    row.dateTo = dateTo;
    row.terminate = status;
    row.module = QStringLiteral("ZARN.EXE");
    row.version = QStringLiteral("V7");
    row.time = time;
    row.statistics = {time, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("4")};
    row.conn = QStringLiteral("17");
    row.counter = time;
    return row;
}

// Reads one column down the grid, so that a test can compare it for all rows at once.
QStringList column(const Grid& grid, Column column)
{
    QStringList texts;
    for (const GridRow& row : grid.rows)
        texts << row[column];
    return texts;
}

} // namespace

TEST(LoginLogGridTest, RowByRowListsSessionsStillLoggedOnWithoutStatistics)
{
    // The second session has status P, the one that counts as still logged on; its row is listed
    // but its statistics stay empty.
    const Grid grid = build({logRow("ANA", "PC1", "O", "10"), logRow("ANA", "PC1", "P", "")}, Mode::Rows);
    ASSERT_EQ(grid.rows.size(), 2);
    const GridRow& ended = grid.rows[0];
    EXPECT_EQ(ended[Count], "1");
    EXPECT_EQ(ended[User], "ANA");
    EXPECT_EQ(ended[OsUser], "ANA_DB");
    EXPECT_EQ(ended[Station], "PC1");
    EXPECT_EQ(ended[Status], "O");
    // Module and version share one cell, with two blanks between them.
    EXPECT_EQ(ended[Module], "ZARN.EXE  V7");
    // BlockGets shows the first of the five statistics and PhysicalReads the last.
    EXPECT_EQ(ended[BlockGets], "10");
    EXPECT_EQ(ended[PhysicalReads], "4");
    EXPECT_EQ(ended[Counter], "10");
    EXPECT_EQ(grid.rows[1][Status], "P");
    EXPECT_TRUE(grid.rows[1][BlockGets].isEmpty() && grid.rows[1][PhysicalReads].isEmpty());
    EXPECT_TRUE(grid.unreadable.isEmpty());
}

TEST(LoginLogGridTest, SumsPerUserOrStationOverConsecutiveRowsLeavingOutSessionsStillOn)
{
    // The P row stands between ANA's other rows, which shows that a row left out does not split
    // the group.
    const QList<LogRow> log = {logRow("ANA", "PC1", "O", "10", "d1"), logRow("ANA", "PC2", "P", ""),
                               logRow("ANA", "PC2", "K", "20", "d2"), logRow("ANA", "PC2", "X", "30", "d3"),
                               logRow("BOR", "PC2", "O", "5", "d4")};
    const Grid perUser = build(log, Mode::PerUser);
    EXPECT_EQ(column(perUser, User), QStringList({"ANA", "BOR"}));
    // ANA has four rows, of which the P row is not counted.
    EXPECT_EQ(column(perUser, Count), QStringList({"3", "1"}));
    // 10 + 20 + 30 = 60 for ANA. DateTo is taken from the last row summed, d3.
    EXPECT_EQ(column(perUser, Time), QStringList({"60", "5"}));
    EXPECT_EQ(column(perUser, DateTo), QStringList({"d3", "d4"}));
    EXPECT_EQ(column(perUser, BlockGets), QStringList({"60", "5"}));
    // Each row brings 4, so ANA's three rows give 12.
    EXPECT_EQ(column(perUser, PhysicalReads), QStringList({"12", "4"}));
    // The columns that are not the grouping key stay empty in a sum row.
    EXPECT_EQ(column(perUser, Station), QStringList({"", ""}));
    EXPECT_EQ(column(perUser, Status), QStringList({"", ""}));

    const Grid perStation = build(log, Mode::PerStation);
    EXPECT_EQ(column(perStation, Station), QStringList({"PC1", "PC2"}));
    EXPECT_EQ(column(perStation, Count), QStringList({"1", "3"}));
    // PC2 sums over both users: 20 + 30 from ANA and 5 from BOR make 55.
    EXPECT_EQ(column(perStation, Time), QStringList({"10", "55"}));
    EXPECT_EQ(column(perStation, User), QStringList({"", ""}));
}

TEST(LoginLogGridTest, SumMeetingACellWithoutANumberNamesItsRowAndSkipsTheRest)
{
    // The empty time makes the group's first Time and BlockGets cells empty, so there is no number
    // to add to.
    LogRow open = logRow("ANA", "PC1", "O", "");
    const Grid grid = build({logRow("BOR", "PC1", "O", "7"), open, logRow("ANA", "PC1", "O", "20", "d2"),
                             logRow("ANA", "PC1", "O", "30", "d3")},
                            Mode::PerUser);
    // Rows are numbered from 1, so ANA's row, at index 1, is 2. It is named twice because the
    // additions of 20 and of 30 both fail.
    EXPECT_EQ(grid.unreadable, QList<int>({2, 2}));
    // The count and the end date still advance with each row; only the sums stop.
    EXPECT_EQ(grid.rows[1][Count], "3");
    EXPECT_EQ(grid.rows[1][DateTo], "d3");
    EXPECT_TRUE(grid.rows[1][Time].isEmpty());
    EXPECT_EQ(grid.rows[1][BlockGets], "") << "the sums after the failing one are left out";
    EXPECT_TRUE(build({}, Mode::Rows).rows.isEmpty());
}
