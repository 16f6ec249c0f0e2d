#pragma once

#include <QString>
#include <cstdint>
#include <QStringList>
#include <vector>

// How the counted tables grew over a range of table-length measurements, as the rows of
// the overview grid: name, count (formatted), measurements, growth and, on table rows, the
// average growth per measurement. The summary gives one row per table that grew by at
// least the threshold; the detail gives, per table, a row for each measurement after the
// first with the growth since the previous one, then the table's row.
class GrowthOverview
{
public:
    GrowthOverview(bool detail, std::int64_t threshold);

    // The measurements come ordered by table and by measurement.
    void add(const QString& table, std::int64_t records, const QString& formatted);
    // Writes the last table's row; the rows are complete.
    void finish();

    // An empty row stands for a blank line of the grid.
    const std::vector<QStringList>& rows() const { return rows_; }

private:
    void write(const QString& name, std::int64_t measurements, const QString& formatted, std::int64_t growth, bool withAverage);

    bool detail_;
    std::int64_t threshold_;
    std::vector<QStringList> rows_;
    bool blankPending_ = false;
    QString table_ = QStringLiteral("*");
    std::int64_t measurements_ = 0;
    std::int64_t first_ = 0;
    std::int64_t previous_ = 0;
    std::int64_t growth_ = 0;
    QString formatted_;
};
