#include "ValueText.h"

#include "OraDateFormat.h"
#include "Variables.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ora::naiveDateTime(QDate(y, m, d), QTime(h, mi, s));
}

TEST(OracleDateFormat, FormatsTheMasksThePrograms)
{
    const QDateTime value = at(2024, 3, 7, 14, 5, 9);
    const std::vector<std::pair<QString, QString>> cases = {
        {"DD.MM.YYYY", "07.03.2024"},
        {"DD.MM.RR", "07.03.24"},
        {"DD-MON-RR", "07-MAR-24"},
        {"dd-Mon-yyyy", "07-Mar-2024"},
        {"DD.MM.YYYY HH24:MI:SS", "07.03.2024 14:05:09"},
        {"HH:MI AM", "02:05 PM"},
        {"FMDD. Month YYYY", "7. March 2024"},
        {"YYYY\"-Q\"MM", "2024-Q03"},
    };
    for (const auto& [mask, expected] : cases)
        EXPECT_EQ(ora::formatOracleDate(value, mask), expected) << mask.toStdString();
}

TEST(OracleDateFormat, ReadsTypedDatesAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(ora::parseOracleDate("07.03.2024 14:05:09", "DD.MM.YYYY HH24:MI:SS"), at(2024, 3, 7, 14, 5, 9));
    EXPECT_EQ(ora::parseOracleDate("7-mar-2024", "DD-MON-YYYY"), at(2024, 3, 7));
    // RR: two-digit years near now.
    EXPECT_EQ(ora::parseOracleDate("01.01.49", "DD.MM.RR")->date().year(), 2049);
    EXPECT_EQ(ora::parseOracleDate("01.01.51", "DD.MM.RR")->date().year(), 1951);
    EXPECT_FALSE(ora::parseOracleDate("31.02.2024", "DD.MM.YYYY"));
    EXPECT_FALSE(ora::parseOracleDate("07.03.2024 extra", "DD.MM.YYYY"));
    EXPECT_FALSE(ora::parseOracleDate("13:00 PM", "HH:MI AM"));
}

TEST(NumberText, PlainDigitsWithTheOneSeparator)
{
    EXPECT_EQ(ora::numberText(std::int64_t(4294967296)), "4294967296");
    EXPECT_EQ(ora::numberText(0.1), "0.1");
    EXPECT_EQ(ora::numberText(1e20), "100000000000000000000");
    EXPECT_EQ(ora::numberText(-2.5e-7), "-0.00000025");
    // Fifteen significant digits, as far as a double is exact.
    EXPECT_EQ(ora::numberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(ora::numberText(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(ora::numberText(-2100.0 / 7 * 1.0000001), "-300.00003");
    EXPECT_EQ(ora::numberText(123456.789012345), "123456.789012345");
    EXPECT_EQ(ora::numberText(-0.0), "0");
    ora::setDecimalSeparator(u',');
    EXPECT_EQ(ora::numberText(12.75), "12,75");
    EXPECT_EQ(*ora::parseNumberValue("12,75"), ora::Value(12.75));
    EXPECT_EQ(*ora::parseNumberValue("12.75"), ora::Value(12.75));
    ora::setDecimalSeparator(u'.');
}

TEST(NumberText, ReadsEveryDigitIntoTheFormOfTheValue)
{
    const struct
    {
        QString text;
        ora::Value value;
    } cases[] = {
        {"123456789012345.67", ora::DecimalText{"123456789012345.67"}},
        {" -123456789012345.675 ", ora::DecimalText{"-123456789012345.675"}},
        {"0.5", ora::Value(0.5)},
        {"-.5", ora::Value(-0.5)},
        {"100.00", ora::Value(100)},
        {"1e3", ora::Value(1000)},
        {"9223372036854775807", ora::Value(std::int64_t(9223372036854775807))},
        {"12345678901234567890", ora::DecimalText{"12345678901234567890"}},
        {"0.000000000000000012345678901234567", ora::DecimalText{".000000000000000012345678901234567"}},
        {"1.5E+100", ora::DecimalText{"1.5E+100"}},
        {"123456789012345", ora::Value(std::int64_t(123456789012345))},
    };
    for (const auto& c : cases) {
        const std::optional<ora::Value> read = ora::parseNumberValue(c.text);
        ASSERT_TRUE(read.has_value()) << c.text.toStdString();
        EXPECT_EQ(*read, c.value) << c.text.toStdString();
    }
    for (const QString text : {"", "abc", "1.2.3", "12x", "e5", "--1"})
        EXPECT_FALSE(ora::parseNumberValue(text).has_value()) << text.toStdString();

    EXPECT_EQ(ora::numberText(ora::Value(ora::DecimalText{"-.3333333333333333333333333333333333333333"})),
              "-0.3333333333333333333333333333333333333333");
    EXPECT_EQ(ora::numberText(ora::Value(ora::DecimalText{"1.5E+20"})), "150000000000000000000");
    ora::setDecimalSeparator(u',');
    EXPECT_EQ(ora::numberText(ora::Value(ora::DecimalText{"123456789012345.67"})), "123456789012345,67");
    EXPECT_EQ(*ora::parseNumberValue("123456789012345,67"),
              ora::Value(ora::DecimalText{"123456789012345.67"}));
    ora::setDecimalSeparator(u'.');
}

TEST(VariableCoercion, TurnsValuesIntoTheDeclaredType)
{
    EXPECT_EQ(ora::coerce(ora::Value("12"), otInteger, {}), ora::Value(12));
    EXPECT_EQ(ora::coerce(ora::Value(2.6), otInteger, {}), ora::Value(3));
    EXPECT_EQ(ora::coerce(ora::Value("0.05"), otFloat, {}), ora::Value(0.05));
    const ora::Value cents(ora::DecimalText{"123456789012345.67"});
    EXPECT_EQ(ora::coerce(ora::Value("123456789012345.67"), otFloat, {}), cents);
    EXPECT_EQ(ora::coerce(cents, otFloat, {}), cents);
    EXPECT_EQ(ora::coerce(cents, otString, {}), ora::Value("123456789012345.67"));
    EXPECT_EQ(ora::coerce(ora::Value(7), otString, {}), ora::Value("7"));
    EXPECT_EQ(ora::coerce(ora::Value("07.03.2024"), otDate, "DD.MM.YYYY"), ora::Value(at(2024, 3, 7)));
    EXPECT_EQ(ora::coerce(ora::Value(at(2024, 3, 7)), otString, "DD.MM.YYYY"), ora::Value("07.03.2024"));
    EXPECT_TRUE(ora::coerce(ora::Value(""), otInteger, {}).isNull());
    try {
        ora::coerce(ora::Value("abc"), otInteger, {});
        FAIL() << "a word is no number";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 1722);
    }
    EXPECT_THROW(ora::coerce(ora::Value("2024-03-07"), otDate, "DD.MM.YYYY"), EOracleError);
}

TEST(TrimRight, DropsOnlyTrailingBlanks)
{
    EXPECT_EQ(ora::trimRight("  TABLE     "), "  TABLE");
    EXPECT_EQ(ora::trimRight("   "), "");
    EXPECT_EQ(ora::trimRight("A\t"), "A\t");
}

} // namespace
