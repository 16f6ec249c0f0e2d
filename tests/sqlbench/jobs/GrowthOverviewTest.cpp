// How the table-length overview turns measurements into the rows of its grid.
#include "GrowthOverview.h"

#include <gtest/gtest.h>

namespace {

struct Measurement
{
    const char* table;
    std::int64_t records;
};

// Measurements of two tables: A grows by 1500 over four runs, B shrinks by 10 over two.
const Measurement kTwoTables[] = {{"A", 1000}, {"A", 1200}, {"A", 2000}, {"A", 2500}, {"B", 50}, {"B", 40}};

std::vector<QStringList> overview(bool detail, std::int64_t threshold, const std::vector<Measurement>& rows)
{
    GrowthOverview result(detail, threshold);
    for (const Measurement& m : rows)
        result.add(QString::fromLatin1(m.table), m.records, QStringLiteral("#") + QString::number(m.records));
    result.finish();
    return result.rows();
}

std::vector<QStringList> twoTables(bool detail, std::int64_t threshold)
{
    return overview(detail, threshold, {std::begin(kTwoTables), std::end(kTwoTables)});
}

} // namespace

TEST(GrowthOverview, SummaryListsTablesThatGrewByTheThresholdWithTheirAverage)
{
    EXPECT_EQ(twoTables(false, 0), (std::vector<QStringList>{{"A", "#2500", "4", "1500", "375"}}))
        << "a table whose count went down stays out even without a threshold";
    EXPECT_EQ(twoTables(false, 1500).size(), 1u);
    EXPECT_TRUE(twoTables(false, 1501).empty());
    EXPECT_EQ(twoTables(false, -100).size(), 2u);
}

TEST(GrowthOverview, DetailGivesEachMeasurementsGrowthThenABlankAndTheTableRow)
{
    const std::vector<QStringList> expected{
        {"A", "#1200", "1", "200"}, {"", "#2000", "2", "800"}, {"", "#2500", "3", "500"},
        {"A", "#2500", "4", "1500"}, {"B", "#40", "1", "-10"},  {},
        {"B", "#40", "2", "-10", "-5"},
    };
    EXPECT_EQ(twoTables(true, -1000), expected);
}

TEST(GrowthOverview, SingleMeasurementAndEmptyRange)
{
    EXPECT_EQ(overview(false, 0, {{"T", 7}}), (std::vector<QStringList>{{"T", "#7", "1", "0", "0"}}));
    EXPECT_TRUE(overview(false, 0, {}).empty());
    EXPECT_TRUE(overview(true, 0, {}).empty()) << "no blank line without a row after it";
}
