#include "OraError.h"

#include <gtest/gtest.h>

using inst::oraCodeOf;
using inst::oraError;

TEST(OraError, StandardTextsWithPlaceholdersFilledInOrder)
{
    const struct
    {
        int code;
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {942, {}, "ORA-00942: table or view does not exist"},
        {904, {"X"}, "ORA-00904: \"X\": invalid identifier"},
        {12899,
         {"\"ZARN\".\"T\".\"C\"", "12", "10"},
         "ORA-12899: value too large for column \"ZARN\".\"T\".\"C\" (actual: 12, maximum: 10)"},
        {1, {"ZARN", "PK_T"}, "ORA-00001: unique constraint (ZARN.PK_T) violated"},
        {1722, {}, "ORA-01722: invalid number"},
        {1830, {}, "ORA-01830: date format picture ends before converting entire input string"},
        {1428, {"-1"}, "ORA-01428: argument '-1' is out of range"},
        {2003, {}, "ORA-02003: invalid USERENV parameter"},
        {4068, {}, "ORA-04068: existing state of packages has been discarded"},
        {1555,
         {"7", "_SYSSMU7$"},
         "ORA-01555: snapshot too old: rollback segment number 7 with name \"_SYSSMU7$\" too small"},
        // Missing arguments leave their place empty rather than failing.
        {1918, {}, "ORA-01918: user '' does not exist"},
    };
    for (const auto& c : cases) {
        const inst::OraError e = oraError(c.code, c.args);
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_STREQ(e.what(), c.text);
    }
}

TEST(OraError, FormChosenByTheArgumentsGiven)
{
    EXPECT_EQ(oraError(6512, {"12"}).text(), "ORA-06512: at line 12");
    EXPECT_EQ(oraError(6512, {"ZARN.PCKLOG", "12"}).text(), "ORA-06512: at \"ZARN.PCKLOG\", line 12");
    EXPECT_EQ(oraError(6502).text(), "ORA-06502: PL/SQL: numeric or value error");
    EXPECT_EQ(oraError(6502, {"character string buffer too small"}).text(),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    EXPECT_EQ(oraError(6550, {"1", "7", "PLS-00201: identifier 'X' must be declared"}).text(),
              "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X' must be declared");
}

TEST(OraError, UserDefinedAndUnknownCodesTakeTheirTextFromTheArguments)
{
    EXPECT_EQ(oraError(20001, {"Uporabnik ni veljaven"}).text(), "ORA-20001: Uporabnik ni veljaven");
    EXPECT_EQ(oraError(20999).text(), "ORA-20999");
    EXPECT_EQ(oraError(99999, {"whatever"}).text(), "ORA-99999: whatever");
}

TEST(OraError, KeepsTheParseOffset)
{
    inst::OraError e = oraError(936, {}, 17);
    EXPECT_EQ(e.offset(), 17);
    e.setOffset(3);
    EXPECT_EQ(e.offset(), 3);
    EXPECT_EQ(oraError(936).offset(), -1);
}

TEST(OraError, CodeRecoveredFromAMessage)
{
    EXPECT_EQ(oraCodeOf("ORA-01722: invalid number"), 1722);
    EXPECT_EQ(oraCodeOf("ORA-20001: custom"), 20001);
    EXPECT_EQ(oraCodeOf("error in trigger: ORA-04088: error during execution of trigger 'A.B'"), 4088);
    EXPECT_EQ(oraCodeOf("ORA-123: short"), 0);
    EXPECT_EQ(oraCodeOf("no such function: foo"), 0);
    EXPECT_EQ(oraCodeOf(""), 0);
}
