#include "FunctionTestSupport.h"

TEST_F(FunctionsTest, EmptyStringIsNullEverywhere)
{
    expectTexts({
        {"ora_nvl('', 'x')", "x"},
        {"ora_upper('')", "NULL"},
        {"ora_length('')", "NULL"},
        {"ora_substr('', 1)", "NULL"},
        {"ora_instr('abc', '')", "NULL"},
        {"ora_lpad('a', 3, '')", "NULL"},
        {"ora_concat('', '')", "NULL"},
        {"ora_trim('   ')", "NULL"},
        {"ora_substr('abc', 5)", "NULL"},
        {"ora_replace('abc', 'abc')", "NULL"},
        {"ora_coalesce('', NULL, 'z')", "z"},
        {"ora_nullif('', 'a')", "NULL"},
    });
}

TEST_F(FunctionsTest, NvlFamily)
{
    expectTexts({
        {"ora_nvl(NULL, 'NO_TRANSACTION')", "NO_TRANSACTION"},
        {"ora_nvl('SCOTT', 'NO_TRANSACTION')", "SCOTT"},
        {"ora_nvl(NULL, NULL)", "NULL"},
        {"ora_nvl2('x', 'set', 'unset')", "set"},
        {"ora_nvl2(NULL, 'set', 'unset')", "unset"},
        {"ora_coalesce(NULL, NULL, 3, 4)", "3"},
        {"ora_coalesce(NULL, NULL)", "NULL"},
        {"ora_nullif(1, 1)", "NULL"},
        {"ora_nullif(1, 2)", "1"},
        {"ora_nullif('a', NULL)", "a"},
    });
    // The result takes the type of the first argument.
    EXPECT_EQ(eval("ora_nvl_num(NULL, '12')").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ora_nvl_text(NULL, 12)").type, SQLITE_TEXT);
    EXPECT_EQ(text("ora_nvl_text(NULL, 0.5)"), ".5");
    EXPECT_EQ(eval("ora_nvl2_num(1, '7', 0)").type, SQLITE_INTEGER);
    expectErrors({{"ora_nvl_num(NULL, 'x')", "ORA-01722: invalid number"}});
}

TEST_F(FunctionsTest, DecodeMatchesNullWithNullAndComparesByTheFirstSearch)
{
    expectTexts({
        {"ora_decode(2, 1, 'one', 2, 'two', 'other')", "two"},
        {"ora_decode(3, 1, 'one', 2, 'two', 'other')", "other"},
        {"ora_decode(3, 1, 'one', 2, 'two')", "NULL"},
        {"ora_decode(NULL, 1, 'one', NULL, 'null', 'other')", "null"},
        {"ora_decode('', NULL, 'empty is null')", "empty is null"},
        {"ora_decode(1, NULL, 'null', 'other')", "other"},
        // A number search compares numerically: '01' is 1.
        {"ora_decode('01', 1, 'numeric', 'text')", "numeric"},
        // A text search compares as text: 1 is not '01'.
        {"ora_decode(1, '01', 'numeric', 'text')", "text"},
        {"ora_decode('NUMBER', 'NUMBER', 22, 'VARCHAR2', 4000, 0)", "22"},
        // The first pair wins.
        {"ora_decode(1, 1, 'first', 1, 'second')", "first"},
        {"ora_decode(5, 1, 'a', 2, 'b', 3, 'c', 4, 'd', 5, 'e', 'z')", "e"},
    });
    EXPECT_EQ(eval("ora_decode_num('A', 'A', '12', 0)").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ora_decode_text(1, 1, 12, 'x')").type, SQLITE_TEXT);
    expectErrors({{"ora_decode('abc', 1, 'one', 'other')", "ORA-01722: invalid number"}});
}

TEST_F(FunctionsTest, GreatestAndLeast)
{
    expectTexts({
        {"ora_greatest(3, 10, 7)", "10"},
        {"ora_least(3, 10, 7)", "3"},
        {"ora_greatest(3, '10')", "10"},
        // The first argument decides: text compares as text.
        {"ora_greatest('3', 10)", "3"},
        {"ora_least('apple', 'Apple', 'banana')", "Apple"},
        {"ora_greatest(1, NULL, 3)", "NULL"},
        {"ora_greatest(1.5, 1)", "1.5"},
    });
    EXPECT_EQ(eval("ora_greatest(3, '10')").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ora_greatest('3', 10)").type, SQLITE_TEXT);
    expectErrors({{"ora_greatest(1, 'x')", "ORA-01722: invalid number"}});
}
