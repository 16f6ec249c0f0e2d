// The probe for the record at which reading a damaged table starts to fail.
#include "RepairProbe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(RepairProbeTest, FindsTheFirstBadRecordForAnyNumberOfGoodOnes)
{
    struct Case
    {
        long long records; // in the table
        long long good;    // readable before the bad block
        long long known;   // the count Retry found (0 when both counts failed)
    };
    const Case cases[] = {
        {0, 0, 0},      {1, 0, 0},     {1, 1, 0},     {2, 0, 0},       {2, 1, 0},      {2, 2, 2},
        {100, 33, 100}, {100, 0, 100}, {100, 100, 0}, {100, 100, 100}, {1000, 777, 0}, {1000, 999, 1000},
    };
    for (const Case& c : cases) {
        std::vector<long long> probed;
        const auto reads = [&](long long position) -> std::optional<long long> {
            probed.push_back(position);
            if (position > c.good && c.records > c.good) return std::nullopt; // reaches the bad block
            return std::min(position, c.records);
        };
        const long long bad = RepairProbe::firstBadRecord(c.known, reads);
        const std::string label = std::to_string(c.records) + " records, " + std::to_string(c.good) +
                                  " good, " + std::to_string(c.known);
        EXPECT_EQ(bad, c.good + 1) << label;
        EXPECT_LE(double(probed.size()), 2 * std::log2(double(c.records) + 2) + 2) << label;
    }
}
