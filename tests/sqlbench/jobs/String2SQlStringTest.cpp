// Typed lists turned into lists of SQL text literals.
#include "iZorvSQLUtils.h"

#include <gtest/gtest.h>

TEST(String2SQlString, ItemsBecomeQuotedLiterals)
{
    const struct
    {
        const char* typed;
        const char* literals;
    } cases[] = {
        {"LOCK1,LOCK2", "'LOCK1','LOCK2'"},
        {"A, B", "'A','B'"},
        {"a b", "'a','b'"},
        {"a,", "'a',''"},
        {"", ""},
        {"   ", ""},
        {"  x  ,  y  ", "'x','y'"},
        {"\"two words\",z", "'two words','z'"},
        {"\"say \"\"hi\"\"\"", "'say \"hi\"'"},
        {"O'Brien,x') or 1=1--", "'O''Brien','x'')','or','1=1--'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZorvSqlHelper::String2SQlString(QString::fromLatin1(c.typed), u',').toStdString(), c.literals)
            << c.typed;
}
