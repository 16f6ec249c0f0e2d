/*
 * Runs values through the parameter check and compares the message it returns, where an empty
 * message means the value is accepted. The type, the list of allowed values and the date format
 * are passed with each call, so the cases share no state.
 */
#include "ParameterValue.h"

#include <gtest/gtest.h>

TEST(ParameterValue, ChecksTypeAndAllowedValues)
{
    struct Case
    {
        const char* value;
        const char* type;
        const char* allowed;
        const char* error;
    };
    // Blanks after a comma in the allowed list do not count, but a value must equal one whole
    // item: neither D nor DA,NE passes for DA,NE. An empty value passes even for a number with a
    // list.
    const Case cases[] = {
        {"DA", "C", "DA,NE", ""},
        {"NE", "C", "DA, NE", ""},
        {"D", "C", "DA,NE", "Vrednost:  'D'  ni v definiranih vrednostih!"},
        {"DA,NE", "C", "DA,NE", "Vrednost:  'DA,NE'  ni v definiranih vrednostih!"},
        {"", "N", "1,2", ""},
        {"12", "N", "", ""},
        {"-3", "N", "", ""},
        {"12a", "N", "", "Vrednost:  '12a'   ni tipa N!"},
        {"3", "N", "1,2", "Vrednost:  '3'  ni v definiranih vrednostih!"},
        {"31.12.2025", "D", "", ""},
        {"1.2.26", "D", "", ""},
        {"31.02.2025", "D", "", "Vrednost:  '31.02.2025'   ni tipa D!"},
        {"2025-12-31", "D", "", "Vrednost:  '2025-12-31'   ni tipa D!"},
        {"anything", "C", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterValue::error(c.value, c.type, c.allowed, QStringLiteral("d.M.yyyy")), c.error) << c.value;
}

TEST(ParameterValue, DatesFollowTheFormatsOrderAndSeparator)
{
    // The month comes first in this format, so 31/12/2025 fails on month 31. The four-digit year
    // passes although the format has yy.
    EXPECT_EQ(ParameterValue::error("12/31/2025", "D", "", "M/d/yy"), "");
    EXPECT_NE(ParameterValue::error("31/12/2025", "D", "", "M/d/yy"), "");
    EXPECT_EQ(ParameterValue::error("2025-12-31", "D", "", "yyyy-MM-dd"), "");
}
