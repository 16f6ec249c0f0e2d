#include "FunctionTestSupport.h"

TEST_F(FunctionsTest, SubstrPositionsAndLengths)
{
    expectTexts({
        {"ora_substr('abcdef', 2)", "bcdef"},
        {"ora_substr('abcdef', 2, 3)", "bcd"},
        {"ora_substr('abcdef', 0, 2)", "ab"},
        {"ora_substr('abcdef', 1, 2)", "ab"},
        {"ora_substr('abcdef', -3)", "def"},
        {"ora_substr('abcdef', -3, 2)", "de"},
        {"ora_substr('abcdef', -6)", "abcdef"},
        {"ora_substr('abcdef', -7)", "NULL"},
        {"ora_substr('abcdef', 7)", "NULL"},
        {"ora_substr('abcdef', 2, 0)", "NULL"},
        {"ora_substr('abcdef', 2, -1)", "NULL"},
        {"ora_substr('abcdef', 2, 100)", "bcdef"},
        {"ora_substr('abcdef', 2.9, 2.9)", "bc"},
        {"ora_substr('abc', NULL)", "NULL"},
        {"ora_substr('abc', 1, NULL)", "NULL"},
        {"ora_substr(123456, 1, 6)", "123456"},
        {"ora_substr(0.5, 1)", ".5"},
        {"ora_substr('\xC4\x8Drn\xC3\xBD', 1, 2)", "\xC4\x8Dr"},
        {"ora_substr('\xC4\x8Drn\xC3\xBD', -1)", "\xC3\xBD"},
        {"ora_substrb('\xC4\x8Drn', 1, 3)", "\xC4\x8Dr"},
        {"ora_substrb('\xC4\x8Drn', 2, 2)", " r"},
        {"ora_substrb('a\xC4\x8D', 1, 2)", "a "},
    });
    expectErrors({{"ora_substr('abc', 'x')", "ORA-01722: invalid number"}});
}

TEST_F(FunctionsTest, InstrForwardBackwardAndOccurrences)
{
    expectTexts({
        {"ora_instr('abcabc', 'c')", "3"},
        {"ora_instr('abcabc', 'c', 1, 2)", "6"},
        {"ora_instr('abcabc', 'c', 4)", "6"},
        {"ora_instr('abcabc', 'c', 1, 3)", "0"},
        {"ora_instr('abcabc', 'x')", "0"},
        {"ora_instr('abcabc', 'c', -1)", "6"},
        {"ora_instr('abcabc', 'c', -2)", "3"},
        {"ora_instr('abcabc', 'c', -1, 2)", "3"},
        {"ora_instr('abcabc', 'abc', -1)", "4"},
        {"ora_instr('abcabc', 'a', -7)", "0"},
        {"ora_instr('abcabc', 'a', 0)", "0"},
        {"ora_instr('abcabc', 'a', 10)", "0"},
        {"ora_instr('aaaa', 'aa', 1, 2)", "2"}, // overlapping matches count
        {"ora_instr('\xC4\x8D\xC5\xA1x', 'x')", "3"},
        {"ora_instrb('\xC4\x8D\xC5\xA1x', 'x')", "5"},
        {"ora_instr(',1,22,', ',' || 22 || ',')", "3"},
    });
    expectErrors({{"ora_instr('abc', 'b', 1, 0)", "ORA-01428: argument '0' is out of range"}});
}

TEST_F(FunctionsTest, LengthsCountCharacters)
{
    expectTexts({
        {"ora_length('abc')", "3"},
        {"ora_length('\xC4\x8D\xC5\xA1\xC5\xBE')", "3"},
        {"ora_lengthb('\xC4\x8D\xC5\xA1\xC5\xBE')", "6"},
        {"ora_length(0.5)", "2"},
        {"ora_length(NULL)", "NULL"},
        {"ora_length_lob(ora_empty_clob())", "0"},
        {"ora_length_lob(ora_empty_blob())", "0"},
        {"ora_length_lob(NULL)", "NULL"},
        {"ora_lengthb(x'0102')", "2"},
    });
}

TEST_F(FunctionsTest, CaseMappingIncludesCentralEuropeanLetters)
{
    expectTexts({
        {"ora_upper('abc \xC4\x8D\xC5\xA1\xC5\xBE\xC4\x87\xC4\x91 \xC3\xA4\xC3\xB6\xC3\xBC')",
         "ABC \xC4\x8C\xC5\xA0\xC5\xBD\xC4\x86\xC4\x90 \xC3\x84\xC3\x96\xC3\x9C"},
        {"ora_lower('ABC \xC4\x8C\xC5\xA0\xC5\xBD')", "abc \xC4\x8D\xC5\xA1\xC5\xBE"},
        {"ora_initcap('hello wORLD-foo_bar 2nd')", "Hello World-Foo_Bar 2nd"},
        {"ora_initcap('\xC4\x8D\xC3\xA1st')", "\xC4\x8C\xC3\xA1st"},
        {"ora_upper(12)", "12"},
    });
}

TEST_F(FunctionsTest, PaddingCutsOrFillsToTheLength)
{
    expectTexts({
        {"ora_lpad('abc', 6)", "   abc"},
        {"ora_lpad('abc', 6, 'xy')", "xyxabc"},
        {"ora_rpad('abc', 6, 'xy')", "abcxyx"},
        {"ora_lpad('abcdef', 3)", "abc"},
        {"ora_rpad('abcdef', 3)", "abc"},
        {"ora_lpad('abc', 0)", "NULL"},
        {"ora_lpad('abc', -1)", "NULL"},
        {"ora_lpad('\xC4\x8D', 3, '\xC5\xA1')", "\xC5\xA1\xC5\xA1\xC4\x8D"},
        {"ora_lpad(7, 3, 0)", "007"},
        {"ora_rpad('a', 3, NULL)", "NULL"},
    });
}

TEST_F(FunctionsTest, TrimFamily)
{
    expectTexts({
        {"ora_trim('  a b  ')", "a b"},
        {"ora_trim('xxaxx', 'x')", "a"},
        {"ora_trim('xxaxx', 'x', 'LEADING')", "axx"},
        {"ora_trim('xxaxx', 'x', 'trailing')", "xxa"},
        {"ora_trim('  a  ', ' ', 'BOTH')", "a"},
        {"ora_trim('xxx', 'x')", "NULL"},
        {"ora_trim('abc', NULL)", "NULL"},
        {"ora_ltrim('  abc  ')", "abc  "},
        {"ora_rtrim('  abc  ')", "  abc"},
        {"ora_ltrim('xyxzabc', 'xyz')", "abc"},
        {"ora_rtrim('abcxyxz', 'xyz')", "abc"},
        {"ora_rtrim('abc\xC4\x8D\xC4\x8D', '\xC4\x8D')", "abc"},
        {"ora_rtrim('KLJUC   ')", "KLJUC"},
    });
    expectErrors({
        {"ora_trim('xxa', 'xy')", "ORA-30001: trim set should have only one character"},
        {"ora_trim('xxa', 'x', 'MIDDLE')", "ORA-00905: missing keyword"},
    });
}

TEST_F(FunctionsTest, ReplaceTranslateChrAsciiConcat)
{
    expectTexts({
        {"ora_replace('a.b.c', '.', '::')", "a::b::c"},
        {"ora_replace('a.b.c', '.')", "abc"},
        {"ora_replace('a.b.c', '.', NULL)", "abc"},
        {"ora_replace('a.b.c', NULL, 'x')", "a.b.c"},
        {"ora_replace(NULL, 'a', 'b')", "NULL"},
        {"ora_translate('abcabc', 'abc', 'xy')", "xyxy"},
        {"ora_translate('\xC4\x8D\xC5\xA1\xC5\xBE', '\xC4\x8D\xC5\xA1\xC5\xBE', 'csz')", "csz"},
        {"ora_translate('abc', 'a', NULL)", "NULL"},
        {"ora_chr(65)", "A"},
        {"ora_chr(50316)", "\xC4\x8C"}, // the UTF-8 bytes of Č read as one number
        {"ora_chr(268)", "\xC4\x8C"},   // not a UTF-8 sequence: the code point
        {"ora_ascii('A')", "65"},
        {"ora_ascii('\xC4\x8C')", "50316"},
        {"ora_ascii('ABC')", "65"},
        {"ora_concat('a', NULL)", "a"},
        {"ora_concat(NULL, NULL)", "NULL"},
        {"ora_concat('?S', 12, '?U')", "?S12?U"},
        {"ora_concat('x', 0.5)", "x.5"},
    });
    EXPECT_EQ(text("ora_instr(ora_concat('line1', ora_chr(10), 'line2'), ora_chr(10))"), "6");
}

TEST_F(FunctionsTest, LikeIsCaseSensitiveWithWildcards)
{
    expectTexts({
        {"ora_like('ZORV_VERSION', '%ZORV_VERSION%')", "1"},
        {"ora_like('zorv_version', '%ZORV_VERSION%')", "0"},
        {"ora_like('AUDIT_X', 'AUDIT_%')", "1"},
        {"ora_like('AUDITX', 'AUDIT_%')", "1"},
        {"ora_like('AUDIT', 'AUDIT_%')", "0"},
        {"ora_like('abc', 'a_c')", "1"},
        {"ora_like('\xC4\x8D"
         "bc', '_bc')",
         "1"},
        {"ora_like('abc', '%')", "1"},
        {"ora_like('abc', '%%c')", "1"},
        {"ora_like('abcabd', '%ab_')", "1"},
        {"ora_like('abcab', 'a%b%c')", "0"},
        {"ora_like('a_c', 'a\\_c', '\\')", "1"},
        {"ora_like('abc', 'a\\_c', '\\')", "0"},
        {"ora_like('50%', '50\\%', '\\')", "1"},
        {"ora_like(NULL, '%')", "NULL"},
        {"ora_like('a', NULL)", "NULL"},
        {"ora_like(123, '12%')", "1"},
        {"ora_like('abc', 'abc')", "1"},
        {"ora_like('abc', 'ab')", "0"},
        {"ora_like('xabc', '%abc')", "1"},
        {"ora_like('abcx', '%abc')", "0"},
        {"ora_like('abcx', 'abc%')", "1"},
        {"ora_like('xabcx', '%abc%')", "1"},
        {"ora_like('xabx', '%abc%')", "0"},
    });
    expectErrors({
        {"ora_like('a', 'a\\x', '\\')",
         "ORA-01424: missing or illegal character following the escape character"},
        {"ora_like('a', 'a', 'xy')", "ORA-01425: escape character must be character string of length 1"},
    });
}
