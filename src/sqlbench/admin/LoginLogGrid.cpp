/*
 * Condenses login log rows into grid rows in one pass. When grouping, build compares each row's
 * user or station with the one before: a change starts a new grid row through newRow, otherwise
 * addToGroup adds the figures to the last one. The log therefore has to arrive sorted by the
 * grouping value, or one user gets several rows, and by date within it, as the end date is taken
 * from the last row added.
 */
#include "LoginLogGrid.h"

namespace LoginLogGrid {

namespace {

// In the order of LogRow::statistics, as both are read with the same index.
constexpr Column kStatistics[] = {BlockGets, BlockChanges, ConsistentGets, ConsistentChanges, PhysicalReads};

GridRow newRow(const LogRow& log, Mode mode)
{
    GridRow row;
    row[Count] = QStringLiteral("1");
    row[DateFrom] = log.dateFrom;
    row[DateTo] = log.dateTo;
    row[Time] = log.time;
    row[LoginFrom] = log.loginFrom;
    row[Connection] = log.conn;
    row[Counter] = log.counter;
    switch (mode) {
    case Mode::Rows:
        row[Status] = log.terminate;
        row[User] = log.zplUser;
        row[OsUser] = log.osUser;
        row[Station] = log.station;
        row[Module] = log.module + QStringLiteral("  ") + log.version;
        break;
    case Mode::PerUser:
        row[User] = log.zplUser;
        row[OsUser] = log.osUser;
        break;
    case Mode::PerStation:
        row[Station] = log.station;
        break;
    }
    return row;
}

// Adds the value to the cell; false when the cell holds no whole number. An empty value
// adds nothing.
bool addTo(QString& cell, const QString& value)
{
    bool cellIsNumber = false;
    const qlonglong sum = cell.toLongLong(&cellIsNumber);
    if (!cellIsNumber) return false;
    cell = QString::number(sum + value.toLongLong());
    return true;
}

// Counts a further log row into its group's row; false when a sum could not be made.
bool addToGroup(GridRow& row, const LogRow& log)
{
    row[Count] = QString::number(row[Count].toLongLong() + 1);
    row[DateTo] = log.dateTo;
    // Count and end date are already updated when a sum fails here; sums made before the failure
    // stay too.
    if (!addTo(row[Time], log.time)) return false;
    for (int i = 0; i < 5; ++i)
        if (!addTo(row[kStatistics[i]], log.statistics[i])) return false;
    return true;
}

} // namespace

Grid build(const QList<LogRow>& log, Mode mode)
{
    Grid grid;
    // Stands for no previous value, so that the first row counted starts a group.
    const QString none = QStringLiteral("********");
    QString previousUser = none, previousStation = none;
    for (const LogRow& entry : log) {
        const bool loggedOn = entry.terminate == kLoggedOn;
        // Sessions still logged on are left out of groups, without ending the group they fall
        // into.
        if (mode != Mode::Rows && loggedOn) continue;
        const bool starts = mode == Mode::Rows || (mode == Mode::PerUser && entry.zplUser != previousUser) ||
                            (mode == Mode::PerStation && entry.station != previousStation);
        if (starts) {
            previousUser = entry.zplUser;
            previousStation = entry.station;
            grid.rows << newRow(entry, mode);
        }
        GridRow& row = grid.rows.last();
        if (loggedOn) {
            for (Column column : kStatistics)
                row[column].clear();
        } else if (starts) {
            for (int i = 0; i < 5; ++i)
                row[kStatistics[i]] = entry.statistics[i];
        } else if (!addToGroup(row, entry)) {
            // The size is the last row's number counted from 1; a row can be listed several times.
            grid.unreadable << int(grid.rows.size());
        }
    }
    return grid;
}

} // namespace LoginLogGrid
