#include "FunctionTestSupport.h"

TEST_F(FunctionsTest, RawAndHex)
{
    expectTexts({
        {"ora_rawtohex(x'0aff')", "0AFF"},
        {"ora_rawtohex(ora_hextoraw('abc'))", "0ABC"},
        {"ora_rawtohex('0aff')", "0AFF"},
        {"ora_hextoraw('')", "NULL"},
        {"typeof(ora_hextoraw('00'))", "blob"},
    });
    expectErrors({
        {"ora_hextoraw('xyz')", "ORA-01465: invalid hex number"},
        {"ora_rawtohex('zz')", "ORA-01465: invalid hex number"},
    });
}

TEST_F(FunctionsTest, EmptyLobsAreNotNull)
{
    expectTexts({
        {"typeof(ora_empty_clob())", "text"},
        {"ora_empty_clob() IS NULL", "0"},
        {"length(ora_empty_clob())", "0"},
        {"typeof(ora_empty_blob())", "blob"},
        {"ora_empty_blob() IS NULL", "0"},
    });
}

TEST_F(FunctionsTest, VsizeAndDumpShowTheServersBytes)
{
    const std::string day = "ora_to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS')";
    std::string negativeThird = "Typ=2 Len=21: 63";
    for (int i = 0; i < 20; ++i)
        negativeThird += ",68";
    expectTexts({
        {"ora_vsize(123)", "3"},
        {"ora_vsize(0)", "1"},
        {"ora_vsize(-1)", "3"},
        {"ora_vsize('abc')", "3"},
        {"ora_vsize('\xC4\x8D\xC5\xA1')", "4"},
        {"ora_vsize_date(" + day + ")", "7"},
        {"ora_vsize(NULL)", "NULL"},
        {"ora_dump(1)", "Typ=2 Len=2: 193,2"},
        {"ora_dump(100)", "Typ=2 Len=2: 194,2"},
        {"ora_dump(123)", "Typ=2 Len=3: 194,2,24"},
        {"ora_dump(-1)", "Typ=2 Len=3: 62,100,102"},
        {"ora_dump(0.5)", "Typ=2 Len=2: 192,51"},
        {"ora_dump(0)", "Typ=2 Len=1: 128"},
        // An exact decimal of 40 digits fills the 20 digit bytes.
        {"ora_vsize(ora_div(1, 3))", "21"},
        {"ora_dump(ora_div(-1, 3))", negativeThird},
        {"ora_dump('abc')", "Typ=1 Len=3: 97,98,99"},
        {"ora_dump('abc', 16)", "Typ=1 Len=3: 61,62,63"},
        {"ora_dump('abc', 1016)", "Typ=1 Len=3 CharacterSet=AL32UTF8: 61,62,63"},
        {"ora_dump('abc', 17)", "Typ=1 Len=3: a,b,c"},
        {"ora_dump('abc', 8)", "Typ=1 Len=3: 141,142,143"},
        {"ora_dump('abcdef', 10, 2, 3)", "Typ=1 Len=6: 98,99,100"},
        {"ora_dump_date(" + day + ")", "Typ=12 Len=7: 120,124,3,5,15,8,10"},
        {"ora_dump(x'01ff', 16)", "Typ=23 Len=2: 1,ff"},
        {"ora_dump(NULL)", "NULL"},
    });
}
