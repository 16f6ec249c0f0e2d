#include "FunctionTestSupport.h"

namespace {

std::string toChar(const std::string& value, const std::string& model)
{
    return "ora_to_char_num(" + value + ", '" + model + "')";
}

std::string toNumber(const std::string& text, const std::string& model)
{
    return "ora_to_number('" + text + "', '" + model + "')";
}

} // namespace

TEST_F(FunctionsTest, ToCharNumberMasksOfThePrograms)
{
    // A leading blank holds the sign; values round to the mask; too wide is '#'.
    expectTexts({
        {toChar("12.34", "999.9"), "  12.3"},
        {toChar("99.95", "999.9"), " 100.0"},
        {toChar("0.05", "999.9"), "    .1"},
        {toChar("0", "999.9"), "    .0"},
        {toChar("-12.34", "999.9"), " -12.3"},
        {toChar("1234.5", "999.9"), "######"},
        {toChar("0.98765", "9.9999"), "  .9877"},
        {toChar("1", "9.9999"), " 1.0000"},
        {toChar("1234", "9999"), " 1234"},
        {toChar("12345", "9999"), "#####"},
        {toChar("0", "9999"), "    0"},
        {toChar("0.4", "9999"), "    0"},
        {toChar("-5", "9999"), "   -5"},
        {toChar("1234567", "99,999,999"), "  1,234,567"},
        {toChar("123", "99,999,999"), "        123"},
        {toChar("1234567890", "9,999,999,999"), " 1,234,567,890"},
        {toChar("5000000000", "999,999,999"), "############"},
        {toChar("1234.567", "999,999.99"), "   1,234.57"},
        {toChar("0.5", "999,999.99"), "        .50"},
        {toChar("-1234.5", "999,999.99"), "  -1,234.50"},
        {toChar("1234567890123", "9,999,999,999,999"), " 1,234,567,890,123"},
        {toChar("98765432109", "99,999,999,999"), " 98,765,432,109"},
    });
}

TEST_F(FunctionsTest, ToCharNumberRoundsAsADecimal)
{
    expectTexts({
        {toChar("2.675", "9.99"), " 2.68"}, // the double is 2.67499999...
        {toChar("1.005", "9.99"), " 1.01"},
        {toChar("-0.5", "9"), "-1"},
        {toChar("0.001", "9.99"), "  .00"},
        {toChar("-0.001", "9.99"), "  .00"},
        {toChar("9.999", "9.99"), "#####"},
        {toChar("0.1 + 0.2", "9.99999999999999999"), "  .30000000000000000"},
    });
}

TEST_F(FunctionsTest, ToCharNumberElements)
{
    expectTexts({
        // FM: no padding, no trailing zeros of 9-positions (the point stays).
        {toChar("1", "FM9.99"), "1."},
        {toChar("1.5", "FM9.99"), "1.5"},
        {toChar("0.5", "FM990.00"), "0.50"},
        {toChar("12", "FM9999"), "12"},
        {toChar("-12", "FM9999"), "-12"},
        {toChar("99999.09", "FM9.09"), "#####"},
        // 0: zeros from that position on.
        {toChar("5", "0999"), " 0005"},
        {toChar("0.5", "0.9"), " 0.5"},
        {toChar("0", "990.99"), "   0.00"},
        {toChar("12", "9990999.000999"), "    0012.000000"},
        // Signs.
        {toChar("3040", "S9999"), "+3040"},
        {toChar("-3040", "S9999"), "-3040"},
        {toChar("-3040", "9999S"), "3040-"},
        {toChar("-9876", "9999MI"), "9876-"},
        {toChar("9876", "9999MI"), "9876 "},
        {toChar("-87", "999PR"), " <87>"},
        {toChar("87", "999PR"), "  87 "},
        // Currency floats next to the digits.
        {toChar("9", "$099"), " $009"},
        {toChar("-1", "$9"), "-$1"},
        {toChar("123", "L999"), " $123"},
        // Scientific.
        {toChar("121.976", "99.99EEEE"), "  1.22E+02"},
        {toChar("12345", "9EEEE"), " 1E+04"},
        {toChar("0.00012", "9.9EEEE"), " 1.2E-04"},
        {toChar("-1.5e100", "9.9EEEE"), "-1.5E+100"},
        {toChar("9.96", "9.9EEEE"), " 1.0E+01"},
        // V multiplies by 10^n.
        {toChar("3040", "99999V99"), "  304000"},
        {toChar("12.345", "99V9"), " 123"},
        // Hexadecimal.
        {toChar("255", "XX"), " FF"},
        {toChar("255", "xx"), " ff"},
        {toChar("255", "0XXX"), "00FF"},
        {toChar("4567", "xxxx"), " 11d7"},
        {toChar("255", "FMXXXX"), "FF"},
        {toChar("256", "XX"), "###"},
        {toChar("-1", "XX"), "###"},
        // Blank for zero.
        {toChar("0", "B999"), "    "},
        {toChar("5", "B999"), "   5"},
        // Roman numerals.
        {toChar("1994", "RN"), "        MCMXCIV"},
        {toChar("1994", "FMrn"), "mcmxciv"},
        {toChar("4000", "RN"), "###############"},
        // Text minimum.
        {toChar("0.5", "TM"), ".5"},
        {toChar("1234.5", "TM9"), "1234.5"},
    });
}

TEST_F(FunctionsTest, ToCharNumberUsesTheSessionsNumericCharacters)
{
    session.settings.decimalChar = ',';
    session.settings.groupChar = '.';
    session.settings.currency = "EUR";
    expectTexts({
        {toChar("1234.5", "9G999D99"), " 1.234,50"},
        {toChar("1234.5", "9,999.99"), " 1,234.50"}, // ',' and '.' stay literal
        {toChar("12", "L99"), " EUR12"},
        {"ora_to_char_num(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS = ''.,''')", " 1,234.50"},
    });
}

TEST_F(FunctionsTest, ImplicitNumberConversionsUseTheSessionsDecimalCharacter)
{
    session.settings.decimalChar = ',';
    session.settings.groupChar = '.';
    expectTexts({
        {"ora_to_char_num(1234.5)", "1234,5"},
        {"ora_to_char_num(-0.5)", "-,5"},
        {"ora_to_char_num(ora_div(1, 8), 'TM9')", ",125"},
        {"ora_to_number('3,25')", "3.25"},
        {"ora_to_number('-1,5E2')", "-150"},
        {"ora_abs('-2,5')", "2.5"},
        {"ora_concat(1.5, 'x')", "1,5x"},
        {"ora_substr(1234.5, 4)", "4,5"},
        {"ora_to_number('1,5', 'TM9')", "1.5"},
        // A literal of the statement keeps its point.
        {"ora_number_literal('1.5')", "1.5"},
        {"ora_to_char_num(1234.5, 'FM9999D9', 'NLS_NUMERIC_CHARACTERS = ''.,''')", "1234.5"},
    });
    expectErrors({{"ora_to_number('3.25')", "ORA-01722: invalid number"}});
}

TEST_F(FunctionsTest, InvalidNumberModelsAreRejected)
{
    const std::string message = "ORA-01481: invalid number format model";
    expectErrors({
        {toChar("1", "9.9.9"), message},
        {toChar("1", "99MI9"), message},
        {toChar("1", "S99S"), message},
        {toChar("1", ",999"), message},
        {toChar("1", "9.9,9"), message},
        {toChar("1", "9D9.9"), message},
        {toChar("1", "9G9.9"), message},
        {toChar("1", "XX9"), message},
        {toChar("1", "9X"), message},
        {toChar("1", "ABC"), message},
        {toChar("1", "9EEEE9"), message},
    });
}

TEST_F(FunctionsTest, ToCharWithoutModelGivesTheDefaultText)
{
    expectTexts({
        {"ora_to_char_num(0.5)", ".5"},
        {"ora_to_char_num(-0.5)", "-.5"},
        {"ora_to_char_num(0.1 + 0.2)", ".3"},
        {"ora_to_char_num(12)", "12"},
        {"ora_to_char_num('  12.50 ')", "12.5"},
        {"ora_to_char_num(NULL)", "NULL"},
    });
    expectErrors({{"ora_to_char_num('abc')", "ORA-01722: invalid number"}});
}

TEST_F(FunctionsTest, ToNumberReadsTextByModel)
{
    expectTexts({
        {toNumber("1,234.50", "9,999.99"), "1234.5"},
        {toNumber("$1,234", "$9,999"), "1234"},
        {toNumber("<87>", "999PR"), "-87"},
        {toNumber("87-", "99MI"), "-87"},
        {toNumber("-87", "999"), "-87"},
        {toNumber("FF", "XX"), "255"},
        {toNumber("1.5E+02", "9.9EEEE"), "150"},
        {toNumber(" 0012 ", "9999"), "12"},
        {"ora_to_number(' 12 ')", "12"},
        {"ora_to_number('1e3')", "1000"},
        {"ora_to_number('-.5')", "-0.5"},
        {"ora_to_number(42)", "42"},
        {"ora_to_number('')", "NULL"},
        {"ora_to_number('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = '',.''')", "1234.5"},
    });
    expectErrors({
        {toNumber("1234", "999"), "ORA-01722: invalid number"},
        {toNumber("1.234", "9.99"), "ORA-01722: invalid number"},
        {toNumber("12a", "999"), "ORA-01722: invalid number"},
        {toNumber("FFF", "XX"), "ORA-01722: invalid number"},
        {"ora_to_number('abc')", "ORA-01722: invalid number"},
        {"ora_to_number('1,5')", "ORA-01722: invalid number"},
    });
    EXPECT_EQ(eval("ora_to_number('12')").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ora_to_number('1.5')").type, SQLITE_FLOAT);
}
