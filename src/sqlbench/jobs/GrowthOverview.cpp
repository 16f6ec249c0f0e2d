/*
 * Turns ordered measurements into grid rows in one pass, keeping just the current table's running
 * values. A table's row is written when the next table begins, so the last one needs finish.
 */
#include "GrowthOverview.h"

GrowthOverview::GrowthOverview(bool detail, std::int64_t threshold) : detail_(detail), threshold_(threshold) {}

void GrowthOverview::add(const QString& table, std::int64_t records, const QString& formatted)
{
    if (table != table_) {
        write(table_, measurements_, formatted_, growth_, !detail_);
        table_ = table;
        measurements_ = 0;
        growth_ = 0;
        first_ = records;
        previous_ = records;
        formatted_ = formatted;
    } else {
        // Growth counts from the table's first measurement: 100, 130, 160 gives 60, and the detail
        // rows show 30 and 30.
        growth_ = records - first_;
        formatted_ = formatted;
        if (detail_)
            write(measurements_ == 1 ? table_ : QString(), measurements_, formatted, records - previous_, false);
        previous_ = records;
    }
    ++measurements_;
}

void GrowthOverview::finish()
{
    if (detail_) blankPending_ = true;
    write(table_, measurements_, formatted_, growth_, true);
}

void GrowthOverview::write(const QString& name, std::int64_t measurements, const QString& formatted, std::int64_t growth,
                           bool withAverage)
{
    // The starting name "*" means that no table has been read yet.
    if (name == u"*") return;
    if (withAverage && growth < threshold_) return;
    if (blankPending_) rows_.emplace_back();
    blankPending_ = false;
    QStringList cells{name, formatted, QString::number(measurements), QString::number(growth)};
    // Integer division: a growth of 50 over 3 measurements gives 16.
    if (withAverage) cells << QString::number(growth / measurements);
    rows_.push_back(cells);
}
