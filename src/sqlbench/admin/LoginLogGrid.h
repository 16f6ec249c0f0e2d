#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The rows of the login log window's grid made from the log rows that the server hands
// out: one grid row per log row, or one per user or per station with the count, the last
// end date, and the duration and I/O statistics summed.
namespace LoginLogGrid {

enum class Mode
{
    Rows,       // "X"
    PerUser,    // "U"
    PerStation, // "P"
};

// The grid's columns.
enum Column
{
    Count,
    User,
    OsUser,
    Station,
    DateFrom,
    DateTo,
    Status,
    Module,
    Time,
    LoginFrom,
    BlockGets,
    BlockChanges,
    ConsistentGets,
    ConsistentChanges,
    PhysicalReads,
    Connection,
    Counter,
    ColumnCount
};

// One log row, as text.
struct LogRow
{
    QString zplUser, osUser, station, dateFrom, dateTo, terminate, module, version, time, loginFrom;
    std::array<QString, 5>
        statistics; // block gets, block changes, consistent gets and changes, physical reads
    QString conn, counter;
};

using GridRow = std::array<QString, ColumnCount>;

struct Grid
{
    QList<GridRow> rows;
    // The grid rows (counted from 1) whose sum met a cell that is not a whole number; the
    // rest of that log row's sums was left out.
    QList<int> unreadable;
};

// The status of a session that is still logged on.
inline const QString kLoggedOn = QStringLiteral("P");

Grid build(const QList<LogRow>& log, Mode mode);

} // namespace LoginLogGrid
