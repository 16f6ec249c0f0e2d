#include "FunctionTestSupport.h"

namespace {

std::string date(const std::string& text)
{
    return "ora_to_date('" + text + "', 'DD.MM.YYYY HH24:MI:SS')";
}

std::string shown(const std::string& expression)
{
    return "ora_to_char_date(" + expression + ", 'DD.MM.YYYY HH24:MI:SS')";
}

// Saturday 17 August 2024, afternoon.
const std::string kSaturday = date("17.08.2024 15:47:31");

std::string trunc(const std::string& model)
{
    return shown("ora_trunc_date(" + kSaturday + ", '" + model + "')");
}

std::string round(const std::string& model)
{
    return shown("ora_round_date(" + kSaturday + ", '" + model + "')");
}

} // namespace

TEST_F(FunctionsTest, AddMonthsKeepsTheEndOfTheMonth)
{
    expectTexts({
        {shown("ora_add_months(" + date("31.01.2024") + ", 1)"), "29.02.2024 00:00:00"},
        {shown("ora_add_months(" + date("29.02.2024") + ", 12)"), "28.02.2025 00:00:00"},
        {shown("ora_add_months(" + date("28.02.2023") + ", 1)"), "31.03.2023 00:00:00"},
        {shown("ora_add_months(" + date("31.03.2024") + ", -1)"), "29.02.2024 00:00:00"},
        {shown("ora_add_months(" + date("15.01.2024 10:30:00") + ", 1)"), "15.02.2024 10:30:00"},
        {shown("ora_add_months(" + date("15.01.2024") + ", 1.9)"), "15.02.2024 00:00:00"},
        {shown("ora_add_months(" + date("15.11.2024") + ", 14)"), "15.01.2026 00:00:00"},
        {shown("ora_add_months(" + date("15.01.2024") + ", -13)"), "15.12.2022 00:00:00"},
        {"ora_add_months(NULL, 1)", "NULL"},
    });
    expectErrors({{"ora_add_months(" + date("15.12.9999") + ", 1)",
                   "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"}});
}

TEST_F(FunctionsTest, MonthsBetweenUsesThirtyOneDayMonths)
{
    expectTexts({
        {"ora_months_between(" + date("31.03.2024") + ", " + date("29.02.2024") + ")", "1"},
        {"ora_months_between(" + date("15.03.2024") + ", " + date("15.01.2024") + ")", "2"},
        {"ora_months_between(" + date("01.01.2024") + ", " + date("01.02.2024") + ")", "-1"},
        // A NUMBER of the server's digits: 1/31 and 1.5/31 of a month.
        {"ora_to_char_num(ora_months_between(" + date("16.03.2024") + ", " + date("15.01.2024") + "))",
         "2.03225806451612903225806451612903225806"},
        {"ora_to_char_num(ora_months_between(" + date("02.02.2024 12:00:00") + ", " + date("01.01.2024") + "))",
         "1.0483870967741935483870967741935483871"},
    });
    EXPECT_EQ(eval("ora_months_between(" + date("15.03.2024") + ", " + date("15.01.2024") + ")").type,
              SQLITE_INTEGER);
}

TEST_F(FunctionsTest, LastDayAndNextDay)
{
    expectTexts({
        {shown("ora_last_day(" + date("15.02.2024 10:00:00") + ")"), "29.02.2024 10:00:00"},
        {shown("ora_last_day(" + date("15.02.2023") + ")"), "28.02.2023 00:00:00"},
        {shown("ora_next_day(" + date("05.03.2024") + ", 'FRIDAY')"), "08.03.2024 00:00:00"},
        {shown("ora_next_day(" + date("08.03.2024 09:00:00") + ", 'fri')"), "15.03.2024 09:00:00"},
    });
    session.settings.language = "SLOVENIAN";
    EXPECT_EQ(text(shown("ora_next_day(" + date("05.03.2024") + ", 'petek')")), "08.03.2024 00:00:00");
    expectErrors(
        {{"ora_next_day(" + date("05.03.2024") + ", 'FRIDAY')", "ORA-01846: not a valid day of the week"}});
}

TEST_F(FunctionsTest, TruncOfDates)
{
    expectTexts({
        {shown("ora_trunc_date(" + kSaturday + ")"), "17.08.2024 00:00:00"},
        {trunc("DD"), "17.08.2024 00:00:00"},
        {trunc("MM"), "01.08.2024 00:00:00"},
        {trunc("mon"), "01.08.2024 00:00:00"},
        {trunc("YYYY"), "01.01.2024 00:00:00"},
        {trunc("YEAR"), "01.01.2024 00:00:00"},
        {trunc("Q"), "01.07.2024 00:00:00"},
        {trunc("HH"), "17.08.2024 15:00:00"},
        {trunc("HH24"), "17.08.2024 15:00:00"},
        {trunc("MI"), "17.08.2024 15:47:00"},
        {trunc("D"), "12.08.2024 00:00:00"},
        {trunc("DAY"), "12.08.2024 00:00:00"},
        {trunc("IW"), "12.08.2024 00:00:00"},
        {trunc("WW"), "12.08.2024 00:00:00"},
        {trunc("W"), "15.08.2024 00:00:00"},
        {trunc("CC"), "01.01.2001 00:00:00"},
        {trunc("IYYY"), "01.01.2024 00:00:00"},
        {shown("ora_trunc_date(ora_sysdate())"), "15.03.2024 00:00:00"},
        {shown("ora_trunc_date(" + date("01.01.2021") + ", 'IYYY')"), "30.12.2019 00:00:00"},
    });
    session.settings.firstDayOfWeek = 1; // the week starts on Sunday
    EXPECT_EQ(text(trunc("D")), "11.08.2024 00:00:00");
    expectErrors({{trunc("XX"), "ORA-01821: date format not recognized"}});
}

TEST_F(FunctionsTest, RoundOfDates)
{
    expectTexts({
        {shown("ora_round_date(" + kSaturday + ")"), "18.08.2024 00:00:00"},
        {round("MM"), "01.09.2024 00:00:00"},
        {round("YYYY"), "01.01.2025 00:00:00"},
        {round("Q"), "01.10.2024 00:00:00"},
        {round("HH"), "17.08.2024 16:00:00"},
        {round("MI"), "17.08.2024 15:48:00"},
        {round("D"), "19.08.2024 00:00:00"},
        {shown("ora_round_date(" + date("15.08.2024") + ", 'MM')"), "01.08.2024 00:00:00"},
        {shown("ora_round_date(" + date("16.08.2024") + ", 'MM')"), "01.09.2024 00:00:00"},
        {shown("ora_round_date(" + date("30.06.2024 23:59:59") + ", 'YYYY')"), "01.01.2024 00:00:00"},
        {shown("ora_round_date(" + date("17.08.2024 11:59:59") + ")"), "17.08.2024 00:00:00"},
    });
}

TEST_F(FunctionsTest, TruncAndRoundOfUnknownTypeDecideAtRunTime)
{
    expectTexts({
        {"ora_trunc_any(12.7)", "12"},
        {"ora_round_any('12.5')", "13"},
        {"ora_trunc_any(1234.5678, 2)", "1234.56"},
        {shown("ora_trunc_any(" + kSaturday + ", 'MM')"), "01.08.2024 00:00:00"},
        {shown("ora_round_any('17.08.24', 'YYYY')"), "01.01.2025 00:00:00"},
    });
}

TEST_F(FunctionsTest, DateArithmeticHelpersAndExtract)
{
    expectTexts({
        {shown("ora_date_add(" + kSaturday + ", 1.0 / 24)"), "17.08.2024 16:47:31"},
        {shown("ora_date_add(" + kSaturday + ", -0.5)"), "17.08.2024 03:47:31"},
        {shown("ora_date_add(" + kSaturday + ", 1.0 / 86400 / 3)"), "17.08.2024 15:47:31"},
        {shown("ora_date_add(ora_trunc_date(ora_sysdate()), 7.0 / 24)"), "15.03.2024 07:00:00"},
        {"ora_date_sub(" + date("18.08.2024 15:47:31") + ", " + kSaturday + ")", "1"},
        {"ora_date_sub(" + date("17.08.2024 03:47:31") + ", " + kSaturday + ")", "-0.5"},
        {"ora_to_char_num(ora_date_sub(" + date("18.08.2024 23:47:31") + ", " + kSaturday + "))",
         "1.33333333333333333333333333333333333333"},
        {"ora_extract('YEAR', " + kSaturday + ")", "2024"},
        {"ora_extract('month', " + kSaturday + ")", "8"},
        {"ora_extract('DAY', " + kSaturday + ")", "17"},
        {"ora_extract('HOUR', " + kSaturday + ")", "15"},
        {"ora_extract('SECOND', ora_to_timestamp('17.08.2024 15:47:31.5', 'DD.MM.YYYY HH24:MI:SS.FF'))",
         "31.5"},
    });
}
