#include "FunctionTestSupport.h"

// NUMBER keeps 20 base-100 digits: 40 decimal digits, 39 when the point splits a pair.
class DecimalNumbersTest : public FunctionsTest
{
protected:
    // The server's text of a number expression (texts read as exact numbers).
    std::string digits(const std::string& expression) { return text("ora_to_char_num(" + expression + ")"); }
    void expectDigits(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(digits(c.expression), c.expected) << "for " << c.expression;
    }
};

TEST_F(DecimalNumbersTest, ArithmeticKeepsEveryDigitAndRoundsOnceToTheServersPrecision)
{
    expectDigits({
        {"ora_mul('1234567890123456.75', 2)", "2469135780246913.5"},
        {"ora_div(1, 3)", ".3333333333333333333333333333333333333333"},
        {"ora_div(2, 3)", ".6666666666666666666666666666666666666667"},
        {"ora_div(10, 3)", "3.33333333333333333333333333333333333333"},
        {"ora_div(1, 7)", ".1428571428571428571428571428571428571429"},
        {"ora_div(100, 7)", "14.28571428571428571428571428571428571429"},
        {"ora_div('1234567890123456789012345678901234567890', '1234567890123456789012345678901234567890')",
         "1"},
        {"ora_round_num(ora_div(2, 3), 20)", ".66666666666666666667"},
        {"ora_trunc_num(ora_div(2, 3), 20)", ".66666666666666666666"},
        {"ora_add('123456789.123456789', 0)", "123456789.123456789"},
        {"ora_add('123456789012345678', '0.1')", "123456789012345678.1"},
        {"ora_sub('100000000000000000000', '0.000000000000000001')",
         "99999999999999999999.999999999999999999"},
        {"ora_mul('12345678901234567890', '98765432109876543210')",
         "1219326311370217952237463801111263526900"},
        {"ora_mul('123456789012345.67', 10)", "1234567890123456.7"},
        {"ora_neg('123456789012345.67')", "-123456789012345.67"},
        {"ora_add('1e100', '1e-100')", "1.0E+100"},
        {"ora_add('1e30', '1e-8')", "1000000000000000000000000000000.00000001"},
        {"ora_add('1e30', '1e-9')", "1000000000000000000000000000000"},
        {"ora_mul(ora_div(1, 3), 3)", ".9999999999999999999999999999999999999999"},
        {"ora_add(ora_div(1, 3), ora_div(2, 3))", "1"},
        {"ora_mod('12345678901234567890.5', 7)", "1.5"},
        {"ora_mod('-12345678901234567890.5', 7)", "-1.5"},
        {"ora_remainder('12345678901234567890.5', 7)", "1.5"},
        {"ora_remainder('12345678901234567894.5', 7)", "-1.5"},
        {"ora_ceil('1234567890123456.25')", "1234567890123457"},
        {"ora_floor('-1234567890123456.25')", "-1234567890123457"},
        {"ora_abs('-123456789012345.678')", "123456789012345.678"},
        // Whole exponents multiply as the server does; fractional ones go through doubles.
        {"ora_power(2, 100)", "1267650600228229401496703205376"},
        {"ora_power(1.05, 10)", "1.62889462677744140625"},
        {"ora_power(ora_div(1, 3), 2)", ".1111111111111111111111111111111111111111"},
        {"ora_power(3, -2)", ".1111111111111111111111111111111111111111"},
        {"ora_power(-1.5, 3)", "-3.375"},
        {"ora_power(10, -200)", "0"},
        {"ora_power(0.5, 0)", "1"},
    });
    EXPECT_EQ(error("ora_power(0.1, -200)"), "ORA-01426: numeric overflow");
    EXPECT_EQ(error("ora_power(-10, 9223372036854775807)"), "ORA-01426: numeric overflow");
}

TEST_F(DecimalNumbersTest, TextsAreReadToTheDigitsANumberKeeps)
{
    expectDigits({
        // 40 digits when the exponent is even, 39 when it is odd; the next digit rounds.
        {"'1234567890123456789012345678901234567890.5'", "1234567890123456789012345678901234567891"},
        {"'12345678901234567890123456789012345678951'", "12345678901234567890123456789012345679000"},
        {"'.12345678901234567890123456789012345678901234'", ".123456789012345678901234567890123456789"},
        {"'12345678901234567890123456789012345678'", "12345678901234567890123456789012345678"},
        {"'.12345678901234567890123456789012345678'", ".12345678901234567890123456789012345678"},
    });
}

TEST_F(DecimalNumbersTest, EachValueHasOneForm)
{
    const struct
    {
        const char* expression;
        int type;
    } cases[] = {
        {"ora_div(1, 4)", SQLITE_FLOAT},
        {"ora_div(6, 3)", SQLITE_INTEGER},
        {"ora_number_literal('123456789012345.6')", SQLITE_TEXT},
        {"ora_number_literal('12345678901234.5')", SQLITE_FLOAT},
        {"ora_div(1, 3)", SQLITE_TEXT},
        {"ora_mul(ora_div(1, 4), 4)", SQLITE_INTEGER},
        {"ora_sub(ora_number_literal('123456789012345.6'), '0.6')", SQLITE_INTEGER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression).type, c.type) << c.expression;
    // Equal values are equal in storage, however they were computed.
    EXPECT_EQ(text("ora_div(1, 3) = ora_div(2, 6)"), "1");
    EXPECT_EQ(text("ora_number_literal('123456789012345.6') = ora_add('123456789012345', 0.6)"), "1");
}

TEST_F(DecimalNumbersTest, ExactDecimalsWrittenBeforeReadBack)
{
    // Numbers of 2^63 and more were kept as texts of this form already.
    EXPECT_EQ(digits("char(31) || '020' || '18446744073709551616'"), "18446744073709551616");
    EXPECT_EQ(digits("char(30) || '979' || '81553255926290448383' || '~'"), "-18446744073709551616");
}

TEST_F(DecimalNumbersTest, FastBoundsOfExactDecimals)
{
    expectTexts({
        {"ora_num_floor('0.12345678901234567')", "0.123456789012345"},
        {"ora_num_ceil('0.12345678901234567')", "0.123456789012346"},
        {"ora_num_floor('-0.12345678901234567')", "-0.123456789012346"},
        {"ora_num_ceil('-0.12345678901234567')", "-0.123456789012345"},
        {"ora_num_floor('1234567890123456.5')", "1234567890123456"},
        {"ora_num_ceil('1234567890123456.5')", "1234567890123457"},
        {"ora_num_floor('0.10000000000000000001')", "0.1"},
        {"ora_num_ceil('0.10000000000000000001')", "0.100000000000001"},
        {"ora_num_floor('100000000000000000000')", "9223372036854775807"},
        {"ora_num_ceil('100000000000000000000')", "Inf"},
        {"ora_num_floor('-100000000000000000000')", "-Inf"},
        {"ora_num_ceil('-100000000000000000000')", "-9223372036854775808"},
        {"ora_num_floor(5)", "5"},
        {"ora_num_ceil(2.5)", "2.5"},
        {"ora_num_cmp(ora_div(1, 3), 0.333333333333333)", "1"},
        {"ora_num_cmp('-100000000000000000000', -5)", "-1"},
        {"ora_num_cmp(ora_div(2, 6), ora_div(1, 3))", "0"},
    });
}

TEST_F(DecimalNumbersTest, OrderKeysSortAllFormsByValue)
{
    exec("CREATE TABLE t(v)");
    for (const char* v :
         {"'-1e20'", "ora_div(-1, 3)", "-5", "0", "0.1", "ora_div(1, 3)", "2", "'0.10000000000000000001'",
          "'123456789012345.67'", "9223372036854775807", "'1e20'", "-0.5"})
        exec(std::string("INSERT INTO t VALUES (") + v + ")");
    EXPECT_EQ(
        text("(SELECT group_concat(ora_to_char_num(v), ' ') FROM (SELECT v FROM t ORDER BY ora_num_key(v)))"),
        "-100000000000000000000 -5 -.5 -.3333333333333333333333333333333333333333 0 .1 "
        ".10000000000000000001 .3333333333333333333333333333333333333333 2 123456789012345.67 "
        "9223372036854775807 100000000000000000000");
    EXPECT_EQ(digits("(SELECT ora_num_unkey(min(ora_num_key(v))) FROM t)"), "-100000000000000000000");
    EXPECT_EQ(digits("(SELECT ora_num_unkey(max(ora_num_key(v))) FROM t WHERE v < 3)"), "2");
    EXPECT_EQ(digits("ora_num_unkey(ora_num_key(0))"), "0");
}

TEST_F(DecimalNumbersTest, ConversionsAndFormatModelsKeepEveryDigit)
{
    expectDigits({
        {"ora_to_number('FFFFFFFFFFFFFFFF', 'XXXXXXXXXXXXXXXX')", "18446744073709551615"},
        {"ora_to_number('12345678901234567', '99999999999999999V99')", "123456789012345.67"},
        {"ora_to_number('123456789012345.67', '999999999999999.99')", "123456789012345.67"},
    });
    EXPECT_EQ(text("ora_to_char_num('123456789012345.67', '999G999G999G999G999D99')"),
              " 123,456,789,012,345.67");
    EXPECT_EQ(text("ora_to_char_num(ora_div(1, 3), 'TM9')"), ".3333333333333333333333333333333333333333");
}
