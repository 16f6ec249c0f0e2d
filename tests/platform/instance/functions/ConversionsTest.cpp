#include "OracleFunctions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace inst::fn;

namespace {

int codeOf(auto&& f)
{
    try {
        f();
    } catch (const inst::OraError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST(Conversions, DatesComeBackToTheExactSecondAcrossAllYears)
{
    for (int year = 1; year <= 9999; year += 7) {
        for (const DateParts& p : {DateParts{year, 1, 1, 0, 0, 0}, DateParts{year, 12, 31, 23, 59, 59},
                                   DateParts{year, 2, 28, 12, 0, 1}}) {
            const DateParts back = partsFromJulian(julianFromParts(p));
            ASSERT_EQ(back.year, p.year);
            ASSERT_EQ(back.month, p.month);
            ASSERT_EQ(back.day, p.day);
            ASSERT_EQ(back.hour, p.hour);
            ASSERT_EQ(back.minute, p.minute);
            ASSERT_EQ(back.second, p.second) << year;
            ASSERT_EQ(back.fraction, 0);
        }
    }
}

TEST(Conversions, JulianDaysMatchSQLitesAndTheCalendar)
{
    // SQLite's julianday('2024-01-01') is 2460310.5: the two agree, so SQLite's own
    // date functions read our values.
    EXPECT_EQ(julianFromParts({2024, 1, 1, 0, 0, 0}), 2460310.5);
    EXPECT_EQ(julianFromParts({2000, 1, 1, 12, 0, 0}), 2451545.0);
    EXPECT_EQ(julianFromParts({2024, 3, 1}) - julianFromParts({2024, 2, 28}), 2); // leap year
    EXPECT_EQ(julianFromParts({1900, 3, 1}) - julianFromParts({1900, 2, 28}), 1); // no leap year
    EXPECT_DOUBLE_EQ(julianFromParts({2024, 1, 1, 6, 0, 0}) - julianFromParts({2024, 1, 1}), 0.25);
}

TEST(Conversions, DatesRoundToTheWholeSecond)
{
    const double jd = julianFromParts({2024, 12, 31, 23, 59, 58});
    EXPECT_EQ(roundToSecond(jd + 0.4 / 86400), jd);
    EXPECT_EQ(roundToSecond(jd + 0.6 / 86400), julianFromParts({2024, 12, 31, 23, 59, 59}));
    EXPECT_EQ(roundToSecond(jd + 1.7 / 86400), julianFromParts({2025, 1, 1, 0, 0, 0}));
    // A sum of doubles that misses the second by a hair is the second.
    EXPECT_EQ(roundToSecond(julianFromParts({2024, 3, 15}) + 10.0 / 24),
              julianFromParts({2024, 3, 15, 10, 0, 0}));
}

TEST(Conversions, InvalidPartsRaiseTheServersDateErrors)
{
    EXPECT_EQ(codeOf([] { julianFromParts({0, 1, 1}); }), 1841);
    EXPECT_EQ(codeOf([] { julianFromParts({10000, 1, 1}); }), 1841);
    EXPECT_EQ(codeOf([] { julianFromParts({2024, 13, 1}); }), 1843);
    EXPECT_EQ(codeOf([] { julianFromParts({2024, 1, 32}); }), 1847);
    EXPECT_EQ(codeOf([] { julianFromParts({2023, 2, 29}); }), 1839);
    EXPECT_EQ(codeOf([] { julianFromParts({2024, 1, 1, 24, 0, 0}); }), 1850);
    EXPECT_EQ(codeOf([] { julianFromParts({2024, 1, 1, 0, 60, 0}); }), 1851);
    EXPECT_EQ(codeOf([] { julianFromParts({2024, 1, 1, 0, 0, 60}); }), 1852);
    EXPECT_EQ(codeOf([] { partsFromJulian(1.0); }), 1841);
    EXPECT_EQ(codeOf([] { partsFromJulian(std::numeric_limits<double>::quiet_NaN()); }), 1841);
}

TEST(Conversions, NumbersPrintInTheServersDefaultForm)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {0.5, ".5"},
        {-0.5, "-.5"},
        {0.1 + 0.2, ".3"}, // binary noise beyond 15 digits is not the number's
        {1.0 / 3, ".333333333333333"},
        {123.456, "123.456"},
        {-1234.5, "-1234.5"},
        {100, "100"},
        {1e20, "100000000000000000000"},
        {1e-10, ".0000000001"},
        {1.5e-30, ".0000000000000000000000000000015"},
        {1e39, "1000000000000000000000000000000000000000"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberToText(c.value), c.text) << c.value;
    EXPECT_EQ(numberToText(std::int64_t(9223372036854775807)), "9223372036854775807");
    EXPECT_EQ(numberToText(std::int64_t(-9223372036854775807 - 1)), "-9223372036854775808");
    EXPECT_EQ(numberToText(std::int64_t(-42)), "-42");
}

TEST(Conversions, TextToNumberAcceptsOnlyNumbers)
{
    const struct
    {
        const char* text;
        double value;
    } valid[] = {{"12", 12},    {" 12 ", 12},   {"+3", 3}, {"-.5", -0.5}, {"1.", 1},         {".5", 0.5},
                 {"1e3", 1000}, {"1E-2", 0.01}, {"-0", 0}, {"\t7\n", 7},  {"00012.50", 12.5}};
    for (const auto& c : valid)
        EXPECT_EQ(textToNumber(c.text), c.value) << c.text;
    for (const char* bad :
         {"", " ", ".", "1e", "1,5", "0x10", "1 2", "--1", "abc", "12a", "inf", "nan", "+", "e5"})
        EXPECT_EQ(codeOf([&] { textToNumber(bad); }), 1722) << '"' << bad << '"';
}

TEST(Conversions, FormatAndParseDatesWithAndWithoutAModel)
{
    Nls nls;
    const double jd = julianFromParts({2024, 3, 5, 14, 7, 9});
    EXPECT_EQ(formatDate(jd, "DD.MM.YYYY HH24:MI:SS", nls), "05.03.2024 14:07:09");
    EXPECT_EQ(formatDate(jd, "", nls), "05.03.24"); // NLS_DATE_FORMAT
    EXPECT_EQ(parseDate("05.03.2024 14:07:09", "DD.MM.YYYY HH24:MI:SS", nls), jd);
    EXPECT_EQ(parseDate("05.03.24", "", nls), julianFromParts({2024, 3, 5}));
    nls.dateFormat = "DD.MM.YYYY";
    EXPECT_EQ(formatDate(jd, "", nls), "05.03.2024");
    EXPECT_EQ(codeOf([&] { parseDate("05.03.2024 10", "", nls); }), 1830);
    EXPECT_EQ(codeOf([&] { formatDate(jd, "DD.MM.YYYY Q!Z", nls); }), 1821);
}

TEST(Conversions, FormatNumberWithAndWithoutAModel)
{
    Nls nls;
    EXPECT_EQ(formatNumber(1234.5, "", nls), "1234.5");
    EXPECT_EQ(formatNumber(1234.5, "9,999.99", nls), " 1,234.50");
    EXPECT_EQ(codeOf([&] { formatNumber(1, "9.9.9", nls); }), 1481);
}
