#include "FunctionTestSupport.h"

TEST_F(FunctionsTest, RoundAndTruncOfNumbersAsDecimals)
{
    expectTexts({
        {"ora_round_num(1234.5678, 2)", "1234.57"},
        {"ora_round_num(1234.5678, -2)", "1200"},
        {"ora_round_num(1250, -2)", "1300"},
        {"ora_round_num(-1250, -2)", "-1300"},
        {"ora_round_num(2.675, 2)", "2.68"},
        {"ora_round_num(1.005, 2)", "1.01"},
        {"ora_round_num(2.5)", "3"},
        {"ora_round_num(-2.5)", "-3"},
        {"ora_round_num(5, -1)", "10"},
        {"ora_round_num(0.1 + 0.2, 15)", "0.3"},
        {"ora_round_num(12.5, 2.9)", "12.5"},
        {"ora_round_num('12.5')", "13"},
        {"ora_trunc_num(1234.5678, 2)", "1234.56"},
        {"ora_trunc_num(-1234.5678)", "-1234"},
        {"ora_trunc_num(1234, -2)", "1200"},
        {"ora_trunc_num(15.79, 1)", "15.7"},
        {"ora_trunc_num(196608 / 65536.0)", "3"},
        {"ora_trunc_num(12, NULL)", "NULL"},
        {"ora_round_num(NULL)", "NULL"},
    });
    EXPECT_EQ(eval("ora_round_num(12.5)").type, SQLITE_INTEGER);
    expectErrors({{"ora_round_num('x')", "ORA-01722: invalid number"}});
}

TEST_F(FunctionsTest, ModTakesTheSignOfTheDividend)
{
    expectTexts({
        {"ora_mod(11, 4)", "3"},
        {"ora_mod(-11, 4)", "-3"},
        {"ora_mod(11, -4)", "3"},
        {"ora_mod(-11, -4)", "-3"},
        {"ora_mod(11, 0)", "11"},
        {"ora_mod(0.3, 0.1)", "0"},
        {"ora_mod(5.5, 2)", "1.5"},
        {"ora_mod(-5.5, 2)", "-1.5"},
        {"ora_mod(10, 3.3)", "0.1"},
        {"ora_mod(-9223372036854775808, -1)", "0"},
        {"ora_mod(NULL, 2)", "NULL"},
    });
}

TEST_F(FunctionsTest, RemainderRoundsTheQuotientToTheNearestEven)
{
    expectTexts({
        {"ora_remainder(11, 4)", "-1"},
        {"ora_remainder(10, 4)", "2"},
        {"ora_remainder(14, 4)", "-2"},
        {"ora_remainder(-11, 4)", "1"},
        {"ora_remainder(5.5, 2)", "-0.5"},
    });
    expectErrors({{"ora_remainder(1, 0)", "ORA-01476: divisor is equal to zero"}});
}

TEST_F(FunctionsTest, ElementaryFunctions)
{
    expectTexts({
        {"ora_abs(-5)", "5"},
        {"ora_abs(-2.5)", "2.5"},
        {"ora_sign(-3)", "-1"},
        {"ora_sign(0)", "0"},
        {"ora_sign(0.001)", "1"},
        {"ora_ceil(2.1)", "3"},
        {"ora_ceil(-2.1)", "-2"},
        {"ora_floor(-2.1)", "-3"},
        {"ora_ceil(0.1 * 3 * 10)", "3"},
        {"ora_floor(0.7 * 10 / 7 * 7)", "7"},
        {"ora_power(2, 10)", "1024"},
        {"ora_power(2, -1)", "0.5"},
        {"ora_power(2, 0.5)", "1.4142135623731"},
        {"ora_power(-2, 3)", "-8"},
        {"ora_sqrt(16)", "4"},
        {"ora_ln(1)", "0"},
        {"ora_log(10, 1000)", "3"},
        {"ora_exp(1)", "2.71828182845905"},
        {"ora_bitand(12, 10)", "8"},
        {"ora_bitand(1099511627777, 1)", "1"},
        {"ora_sin(0)", "0"},
        {"ora_atan2(1, 1)", "0.785398163397448"},
        {"ora_div(1, 4)", "0.25"},
        {"ora_div(6, 3)", "2"},
        {"ora_div(7, 2)", "3.5"},
        {"ora_div(0.3, 0.1)", "3"},
        {"ora_div('10', 4)", "2.5"},
    });
    EXPECT_EQ(eval("ora_power(2, 10)").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ora_div(0.3, 0.1)").type, SQLITE_INTEGER);
}

TEST_F(FunctionsTest, NumericErrors)
{
    expectErrors({
        {"ora_sqrt(-1)", "ORA-01428: argument '-1' is out of range"},
        {"ora_ln(0)", "ORA-01428: argument '0' is out of range"},
        {"ora_log(1, 5)", "ORA-01428: argument '1' is out of range"},
        {"ora_log(10, -5)", "ORA-01428: argument '-5' is out of range"},
        {"ora_power(-8, 1.0 / 3)", "ORA-01428: argument '-8' is out of range"},
        {"ora_asin(2)", "ORA-01428: argument '2' is out of range"},
        {"ora_power(10, 200)", "ORA-01426: numeric overflow"},
        {"ora_exp(1000)", "ORA-01426: numeric overflow"},
        {"ora_div(1, 0)", "ORA-01476: divisor is equal to zero"},
        {"ora_abs('abc')", "ORA-01722: invalid number"},
        {"ora_abs(x'01')", "ORA-00932: inconsistent datatypes: expected NUMBER got BINARY"},
    });
}
